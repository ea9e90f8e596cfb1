#include "money/declension/surname.h"

#include <algorithm>
#include <array>

#include "base/keytext.h"
#include "money/declension/nameword.h"
#include "money/letters.h"

namespace ks::declension {
namespace {

bool EndsWithAny(const Word& w, std::initializer_list<std::u32string_view> endings) {
  for (std::u32string_view e : endings)
    if (EndsWith(w, e) && w.size() > e.size()) return true;
  return false;
}

const std::initializer_list<std::u32string_view> kPossessiveMale = {U"ов", U"ев", U"ёв", U"ин", U"ын"};
const std::initializer_list<std::u32string_view> kPossessiveFemale = {U"ова", U"ева", U"ёва", U"ина", U"ына"};

// Adjectival masculine surnames: Достоевский, Горький, Синий, Толстой,
// Донской, Белый. Short words in -ой/-ий (Цой, Гурий) are nouns.
std::optional<Declension> AdjectiveMasculine(const Word& w) {
  if (w.size() < 5) return std::nullopt;
  const Word stem = CutEnd(w, 2);
  const char32_t last = stem.back();
  if (EndsWith(w, U"ый")) return Declension{stem, &kAdjectiveHard};
  if (EndsWith(w, U"ой"))
    return Declension{stem, IsVelar(last) || IsHushing(last) ? &kAdjectiveVelar : &kAdjectiveHard};
  if (EndsWith(w, U"ий") && IsConsonant(last))
    return Declension{stem, IsVelar(last) ? &kAdjectiveVelar : &kAdjectiveSoft};
  return std::nullopt;
}

std::optional<Declension> AdjectiveFeminine(const Word& w) {
  if (!EndsWithAny(w, {U"ая", U"яя"})) return std::nullopt;
  return Declension{CutEnd(w, 2), EndsWith(w, U"яя") ? &kAdjectiveFeminineSoft : &kAdjectiveFeminine};
}

// Foreign surnames stressed on their final -а or -я, which do not decline
// (Дюма, Золя); an unstressed -а declines (Неруда -> Неруды).
constexpr std::array<std::u32string_view, 6> kStressedFinalVowel = {U"дюма",   U"тома",  U"дега",
                                                                    U"петипа", U"ферма", U"золя"};

std::optional<Declension> SurnameRule(const Word& w, Sex sex) {
  if (w.empty() || EndsWithAny(w, {U"их", U"ых"}) ||
      (IsVowel(w.back()) && w.back() != U'а' && w.back() != U'я') ||
      std::find(kStressedFinalVowel.begin(), kStressedFinalVowel.end(), w) != kStressedFinalVowel.end())
    return std::nullopt;  // Черных, Шевченко, Руставели, Дюма
  if (auto adjective = AdjectiveFeminine(w)) return adjective;
  if (sex == Sex::Female) {
    if (EndsWithAny(w, kPossessiveFemale) && w.size() > 4)
      return Declension{CutEnd(w, 1), &kPossessiveFeminine};
    return FirstDeclension(w);  // consonant, -ь and -й stay for women
  }
  if (auto first = FirstDeclension(w)) return first;
  if (EndsWithAny(w, kPossessiveMale)) return Declension{w, &kPossessiveMasculine};
  if (auto adjective = AdjectiveMasculine(w)) return adjective;
  return MasculineNoun(w);
}

// Where the last word of a surname written in several words begins.
size_t LastWordStart(std::string_view text) {
  const size_t blank = text.rfind(' ');
  return blank == std::string_view::npos ? 0 : blank + 1;
}

}  // namespace

std::string DeclineSurname(std::string_view surname, Sex sex, int gcase) {
  const std::string text = Trim(surname);
  const size_t last = LastWordStart(text);
  return text.substr(0, last) + DeclineWritten(std::string_view(text).substr(last), gcase,
                                               [sex](const Word& w) { return SurnameRule(w, sex); });
}

Sex SexOfSurname(std::string_view surname) {
  const std::string text = Trim(surname);
  const Word word = LowerU32(ToU32(std::string_view(text).substr(LastWordStart(text))));
  // The first part of a double surname that shows a sex decides.
  for (const Word& w : HyphenParts(word)) {
    if (EndsWithAny(w, kPossessiveFemale) || EndsWithAny(w, {U"ая", U"яя"})) return Sex::Female;
    if (EndsWithAny(w, kPossessiveMale) || AdjectiveMasculine(w)) return Sex::Male;
  }
  return Sex::Unknown;
}

}  // namespace ks::declension
