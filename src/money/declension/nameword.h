// The word-level machinery of the name decliner: how a declined form is
// built from a stem and an ending, the ending sets of Russian nouns and
// adjectives used by names, and the letter case of the written word.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ks::declension {

using Word = std::u32string;

// Endings of cases 2 to 6 (genitive, dative, accusative, instrumental,
// prepositional); case 1 is the word as written.
using Endings = std::array<std::u32string_view, 5>;

// A declinable word: its stem and the endings appended to it.
struct Declension {
  Word stem;
  const Endings* endings;
};
// What a rule gives for a lower-case word; nothing means indeclinable.
using Rule = std::function<std::optional<Declension>(const Word& lower)>;

// Masculine nouns.
extern const Endings kHardMasculine;     // Иван, Кузьмич: -а -у -а -ом -е
extern const Endings kHushingMasculine;  // Бабич, Кац: -а -у -а -ем -е
extern const Endings kSoftMasculine;     // Андрей, Игорь: -я -ю -я -ем -е
extern const Endings kMasculineIy;       // Юрий: -я -ю -я -ем -и
// Nouns in -а/-я of either sex.
extern const Endings kFirstHard;          // Анна: -ы -е -у -ой -е
extern const Endings kFirstVelar;         // Ольга: -и -е -у -ой -е
extern const Endings kFirstHushing;       // Олеша: -и -е -у -ей -е
extern const Endings kFirstTse;           // Птица: -ы -е -у -ей -е
extern const Endings kFirstSoft;          // Наталья: -и -е -ю -ей -е
extern const Endings kFirstSoftStressed;  // Илья: -и -е -ю -ёй -е
extern const Endings kFirstIya;           // Мария: -и -и -ю -ей -и
// Feminine nouns in -ь.
extern const Endings kThird;  // Любовь: -и -и -ь -ью -и
// Possessive surnames.
extern const Endings kPossessiveMasculine;  // Иванов: -а -у -а -ым -е
extern const Endings kPossessiveFeminine;   // Иванова (stem Иванов): -ой -ой -у -ой -ой
// Adjectival surnames.
extern const Endings kAdjectiveHard;   // Толстой, Белый: -ого -ому -ого -ым -ом
extern const Endings kAdjectiveVelar;  // Горький, Донской: -ого -ому -ого -им -ом
extern const Endings kAdjectiveSoft;   // Синий, Хороший: -его -ему -его -им -ем
extern const Endings kAdjectiveFeminine;      // Толстая: -ой -ой -ую -ой -ой
extern const Endings kAdjectiveFeminineSoft;  // Синяя: -ей -ей -юю -ей -ей

bool IsVowel(char32_t c);
bool IsVelar(char32_t c);      // г к х
bool IsHushing(char32_t c);    // ж ш ч щ
bool IsConsonant(char32_t c);  // a Russian consonant letter other than й

// The word without its last `count` letters.
Word CutEnd(const Word& word, size_t count);

// A noun in -а, -я or -ия (Анна, Ольга, Илья, Мария); nothing for other
// endings and for -а after a vowel (Моруа, Гарсиа), which do not decline.
std::optional<Declension> FirstDeclension(const Word& lower);
// A masculine noun ending in a consonant, -й or -ь; nothing otherwise.
std::optional<Declension> MasculineNoun(const Word& lower);

// The parts of a hyphenated word (one part when there is no hyphen).
std::vector<Word> HyphenParts(const Word& word);

// Whether a part of a hyphenated name stays as written before the part
// that declines: Тер-, Бонч-, Сен-, Жан-, Мак-, Ван-, де- and the like
// (Тер-Петросяна, Бонч-Бруевичу, Жан-Жаком).
bool IsFixedLeadingPart(const Word& lower);

// The written word in case `gcase` (2..6; 1 returns it unchanged): each
// part of a hyphenated word is declined by `rule` except the leading fixed
// parts, and the letter case of the written word is kept (Иванов ->
// Иванову, ИВАНОВ -> ИВАНОВУ).
std::string DeclineWritten(std::string_view word, int gcase, const Rule& rule);

}  // namespace ks::declension
