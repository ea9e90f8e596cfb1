#include "money/declension/nameword.h"

#include "base/rucase.h"
#include "money/letters.h"

namespace ks::declension {

const Endings kHardMasculine = {U"а", U"у", U"а", U"ом", U"е"};
const Endings kHushingMasculine = {U"а", U"у", U"а", U"ем", U"е"};
const Endings kSoftMasculine = {U"я", U"ю", U"я", U"ем", U"е"};
const Endings kMasculineIy = {U"я", U"ю", U"я", U"ем", U"и"};
const Endings kFirstHard = {U"ы", U"е", U"у", U"ой", U"е"};
const Endings kFirstVelar = {U"и", U"е", U"у", U"ой", U"е"};
const Endings kFirstHushing = {U"и", U"е", U"у", U"ей", U"е"};
const Endings kFirstTse = {U"ы", U"е", U"у", U"ей", U"е"};
const Endings kFirstSoft = {U"и", U"е", U"ю", U"ей", U"е"};
const Endings kFirstSoftStressed = {U"и", U"е", U"ю", U"ёй", U"е"};
const Endings kFirstIya = {U"и", U"и", U"ю", U"ей", U"и"};
const Endings kThird = {U"и", U"и", U"ь", U"ью", U"и"};
const Endings kPossessiveMasculine = {U"а", U"у", U"а", U"ым", U"е"};
const Endings kPossessiveFeminine = {U"ой", U"ой", U"у", U"ой", U"ой"};
const Endings kAdjectiveHard = {U"ого", U"ому", U"ого", U"ым", U"ом"};
const Endings kAdjectiveVelar = {U"ого", U"ому", U"ого", U"им", U"ом"};
const Endings kAdjectiveSoft = {U"его", U"ему", U"его", U"им", U"ем"};
const Endings kAdjectiveFeminine = {U"ой", U"ой", U"ую", U"ой", U"ой"};
const Endings kAdjectiveFeminineSoft = {U"ей", U"ей", U"юю", U"ей", U"ей"};

bool IsVowel(char32_t c) { return OneOf(c, U"аеёиоуыэюя"); }
bool IsVelar(char32_t c) { return OneOf(c, U"гкх"); }
bool IsHushing(char32_t c) { return OneOf(c, U"жшчщ"); }
bool IsConsonant(char32_t c) { return OneOf(c, U"бвгджзклмнпрстфхцчшщ"); }

Word CutEnd(const Word& word, size_t count) {
  return word.substr(0, word.size() > count ? word.size() - count : 0);
}

std::optional<Declension> FirstDeclension(const Word& w) {
  if (w.size() < 2) return std::nullopt;
  const char32_t before = w[w.size() - 2];
  if (EndsWith(w, U"ия")) return Declension{CutEnd(w, 1), &kFirstIya};
  if (EndsWith(w, U"я")) return Declension{CutEnd(w, 1), &kFirstSoft};
  if (!EndsWith(w, U"а") || IsVowel(before) || before == U'ь' || before == U'ъ')
    return std::nullopt;
  const Endings* endings = IsVelar(before)     ? &kFirstVelar
                           : IsHushing(before) ? &kFirstHushing
                           : before == U'ц'    ? &kFirstTse
                                               : &kFirstHard;
  return Declension{CutEnd(w, 1), endings};
}

std::optional<Declension> MasculineNoun(const Word& w) {
  if (w.empty()) return std::nullopt;
  const char32_t last = w.back();
  if (EndsWith(w, U"ий")) return Declension{CutEnd(w, 1), &kMasculineIy};
  if (last == U'й' || last == U'ь') return Declension{CutEnd(w, 1), &kSoftMasculine};
  if (!IsConsonant(last)) return std::nullopt;
  const bool hushing = IsHushing(last) || last == U'ц';
  return Declension{w, hushing ? &kHushingMasculine : &kHardMasculine};
}

namespace {

// The declined lower-case form spelled with the letter case of the written
// word: letter by letter, and the added letters in capitals when the whole
// word is written in capitals.
Word KeepLetterCase(const Word& written, Word declined) {
  size_t letters = 0, capitals = 0;
  for (char32_t c : written) {
    if (LowerChar(c) != UpperChar(c)) ++letters;
    if (IsUpperLetter(c)) ++capitals;
  }
  const bool allCapitals = letters > 1 && capitals == letters;
  for (size_t i = 0; i < declined.size(); ++i) {
    const bool capital = i < written.size() ? IsUpperLetter(written[i]) : allCapitals;
    if (capital) declined[i] = UpperChar(declined[i]);
  }
  return declined;
}

Word DeclinePart(const Word& part, int gcase, const Rule& rule) {
  const std::optional<Declension> declension = rule(LowerU32(part));
  if (!declension) return part;
  return KeepLetterCase(part, declension->stem + Word((*declension->endings)[gcase - 2]));
}

}  // namespace

std::vector<Word> HyphenParts(const Word& word) {
  std::vector<Word> parts;
  size_t start = 0;
  while (true) {
    const size_t hyphen = word.find(U'-', start);
    parts.push_back(word.substr(start, hyphen == Word::npos ? Word::npos : hyphen - start));
    if (hyphen == Word::npos) return parts;
    start = hyphen + 1;
  }
}

std::string DeclineWritten(std::string_view word, int gcase, const Rule& rule) {
  if (gcase < 2 || gcase > 6) return std::string(word);
  Word out;
  for (const Word& part : HyphenParts(ToU32(word))) {
    out += part.empty() ? part : DeclinePart(part, gcase, rule);
    out += U'-';
  }
  out.pop_back();
  return ToUtf8(out);
}

}  // namespace ks::declension
