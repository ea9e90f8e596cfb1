// Declension of positions and other short phrases by the built-in rule set.
//
// Cases are numbered 1 nominative, 2 genitive, 3 dative, 4 accusative,
// 5 instrumental, 6 prepositional. A phrase declines its adjectives and the
// noun they qualify (главной медицинской сестры, старшего научного
// сотрудника), or its first word alone (заместителя директора, заведующей
// складом); the words after stay. Words are recognised on the lower-cased
// text and come back in the letter case they were written in (ГЛАВНОГО
// БУХГАЛТЕРА), except that a phrase whose only capital is its first letter,
// as positions are kept in the dictionaries, comes back in lower case to
// stand inside a sentence. Blanks between words become single blanks; by
// the program's habit a phrase ending in a declined word usually keeps a
// trailing blank ("главного бухгалтера "). Case numbers outside 1..6 leave
// the words unchanged.
#pragma once

#include <string>
#include <string_view>

namespace ks {

// Marks of DeclineWord: masculine, or not masculine (an adjective or
// anything else).
inline constexpr std::string_view kMarkMasculine = "ч";
inline constexpr std::string_view kMarkAdjective = "1";
inline constexpr std::string_view kMarkOther = "*";

// One word in lower case; a hyphenated word declines each half, except a
// first half that never declines (шеф-повара, вице-президента). `kind` is 1
// for the first word of a phrase, 0 for the rest.
std::string DeclineWord(std::string_view word, int gcase, std::string_view mark, int kind);

// A phrase: texts of at most three characters come back unchanged. With
// `nested` set the first word is not taken for an adjective.
std::string DeclinePhrase(std::string_view text, int gcase, int nested = 0);

// The report function GETPADEGPROF: DeclinePhrase with nested 0.
std::string GETPADEGPROF(std::string_view position, int gcase);

}  // namespace ks
