#include "money/declension/firstname.h"

#include <algorithm>
#include <array>

#include "base/keytext.h"
#include "money/declension/nameword.h"
#include "money/letters.h"

namespace ks::declension {
namespace {

// Names whose stem changes: a fleeting vowel, or ё that loses its stress.
struct IrregularStem {
  std::u32string_view name, stem;
};
constexpr std::array<IrregularStem, 3> kIrregularStems = {{
    {U"павел", U"павл"},
    {U"лев", U"льв"},
    {U"пётр", U"петр"},
}};

// Men's names in -а and -я (full names and the usual short ones), written
// with е for ё.
constexpr std::array<std::u32string_view, 40> kMenInA = {
    U"никита", U"илья", U"фома",   U"кузьма", U"лука",  U"савва",   U"данила",  U"гаврила",
    U"фока",   U"иона", U"мина",   U"никола", U"илия",  U"захария", U"иеремия", U"исайя",
    U"миша",   U"паша", U"гриша",  U"леша",   U"алеша", U"лева",    U"вова",    U"дима",
    U"коля",   U"ваня", U"петя",   U"вася",   U"федя",  U"костя",   U"митя",    U"гоша",
    U"юра",    U"толя", U"сережа", U"боря",   U"гена",  U"сеня",    U"степа",   U"леня"};
// Men's names stressed on the ending -ья: instrumental in -ёй.
constexpr std::array<std::u32string_view, 1> kStressedSoft = {U"илья"};
// Women's names in -ь.
constexpr std::array<std::u32string_view, 10> kWomenInSoftSign = {
    U"любовь", U"нинель", U"адель", U"эсфирь", U"рахиль", U"юдифь", U"руфь", U"ассоль", U"жизель", U"агарь"};

// A name as the lists spell it: ё written as е.
Word WithoutYo(Word w) {
  std::replace(w.begin(), w.end(), U'ё', U'е');
  return w;
}

template <size_t N>
bool Listed(const std::array<std::u32string_view, N>& list, const Word& w) {
  return std::find(list.begin(), list.end(), w) != list.end();
}

std::optional<Declension> MaleName(const Word& w) {
  for (const IrregularStem& irregular : kIrregularStems)
    if (w == irregular.name) return Declension{Word(irregular.stem), &kHardMasculine};
  if (Listed(kStressedSoft, w)) return Declension{CutEnd(w, 1), &kFirstSoftStressed};
  if (auto first = FirstDeclension(w)) return first;
  return MasculineNoun(w);
}

std::optional<Declension> FemaleName(const Word& w) {
  if (EndsWith(w, U"ь") && w.size() > 1) return Declension{CutEnd(w, 1), &kThird};
  return FirstDeclension(w);
}

}  // namespace

std::string DeclineFirstName(std::string_view name, Sex sex, int gcase) {
  std::string out;
  const std::string text = Trim(name);
  size_t start = 0;
  while (true) {  // every word of the name
    const size_t blank = text.find(' ', start);
    const std::string_view word = std::string_view(text).substr(start, blank - start);
    out += DeclineWritten(word, gcase, sex == Sex::Female ? FemaleName : MaleName);
    if (blank == std::string::npos) return out;
    out += ' ';
    start = blank + 1;
  }
}

Sex SexOfFirstName(std::string_view name) {
  const std::string text = Trim(name);
  const Word w = LowerU32(ToU32(std::string_view(text).substr(0, text.find_first_of(" -"))));
  if (w.empty()) return Sex::Unknown;
  if (Listed(kMenInA, WithoutYo(w))) return Sex::Male;
  if (Listed(kWomenInSoftSign, w)) return Sex::Female;
  const char32_t last = w.back();
  if (last == U'а' || last == U'я') return Sex::Female;
  if (IsConsonant(last) || last == U'й' || last == U'ь') return Sex::Male;
  return Sex::Unknown;
}

}  // namespace ks::declension
