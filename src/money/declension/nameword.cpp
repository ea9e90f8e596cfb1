#include "money/declension/nameword.h"

#include <algorithm>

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
  if (!EndsWith(w, U"а") || IsVowel(before) || before == U'ь' || before == U'ъ') return std::nullopt;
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

// First parts of double names that do not decline: Armenian Тер-, the
// Polish Бонч-, and the particles of French, Scottish, Dutch, German,
// Italian and Arabic names.
constexpr std::array<std::u32string_view, 22> kFixedLeadingParts = {
    U"тер", U"бонч", U"сен", U"сент", U"жан", U"мак", U"ван", U"фон", U"де",  U"дю",  U"ле",
    U"ла",  U"дель", U"ди",  U"да",   U"дос", U"дер", U"ибн", U"бен", U"абу", U"аль", U"эль"};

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

bool IsFixedLeadingPart(const Word& lower) {
  return std::find(kFixedLeadingParts.begin(), kFixedLeadingParts.end(), lower) != kFixedLeadingParts.end();
}

std::string DeclineWritten(std::string_view word, int gcase, const Rule& rule) {
  if (gcase < 2 || gcase > 6) return std::string(word);
  const std::vector<Word> parts = HyphenParts(ToU32(word));
  Word out;
  bool leading = true;  // still in the fixed parts at the front
  for (size_t i = 0; i < parts.size(); ++i) {
    const Word& part = parts[i];
    leading = leading && i + 1 < parts.size() && IsFixedLeadingPart(LowerU32(part));
    out += part.empty() || leading ? part : DeclinePart(part, gcase, rule);
    out += U'-';
  }
  out.pop_back();
  return ToUtf8(out);
}

}  // namespace ks::declension
