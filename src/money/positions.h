// Declension of positions and other short phrases by the built-in rule set.
//
// Cases are numbered 1 nominative, 2 genitive, 3 dative, 4 accusative,
// 5 instrumental, 6 prepositional. The rules are the program's own and are
// kept exactly, with their known quirks: a phrase usually comes back with a
// trailing blank ("главного бухгалтера "), only the first word and the text
// after an adjective or a word in -а are declined, and the endings are
// recognised in lower case only. Case numbers outside 1..6 leave the words
// unchanged (lower-cased).
#pragma once

#include <string>
#include <string_view>

namespace ks {

// Marks of DeclineWord: masculine, or not masculine (an adjective or
// anything else).
inline constexpr std::string_view kMarkMasculine = "ч";
inline constexpr std::string_view kMarkAdjective = "1";
inline constexpr std::string_view kMarkOther = "*";

// One word (a hyphenated word declines each half) in lower case. `kind` is
// 1 for the first word of a phrase, 0 for the rest.
std::string DeclineWord(std::string_view word, int gcase, std::string_view mark, int kind);

// A phrase: texts of at most three characters come back unchanged; others
// decline their first word and, after an adjective, the next one.
std::string DeclinePhrase(std::string_view text, int gcase, int nested = 0);

// The report function GETPADEGPROF: DeclinePhrase with nested 0.
std::string GETPADEGPROF(std::string_view position, int gcase);

}  // namespace ks
