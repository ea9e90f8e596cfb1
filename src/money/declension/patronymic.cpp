#include "money/declension/patronymic.h"

#include <algorithm>
#include <array>

#include "base/keytext.h"
#include "money/declension/nameword.h"
#include "money/letters.h"

namespace ks::declension {
namespace {

// The words that follow a father's name in Turkic patronymics.
constexpr std::array<std::u32string_view, 3> kSonOf = {U"оглы", U"улы", U"уулу"};
constexpr std::array<std::u32string_view, 2> kDaughterOf = {U"кызы", U"гызы"};
// Patronymics stressed on the ending (Кузьми́ч): instrumental in -ом.
constexpr std::array<std::u32string_view, 4> kStressedIch = {U"ильич", U"кузьмич", U"лукич", U"фомич"};

template <size_t N>
bool HasWordOf(const std::array<std::u32string_view, N>& list, const Word& text) {
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find_first_of(U" -", start), text.size());
    const Word word = text.substr(start, end - start);
    if (!word.empty() && std::find(list.begin(), list.end(), word) != list.end()) return true;
    start = end + 1;
  }
  return false;
}

std::optional<Declension> PatronymicRule(const Word& w) {
  if (EndsWith(w, U"ич") && w.size() > 3) {
    const bool stressed = std::find(kStressedIch.begin(), kStressedIch.end(), w) != kStressedIch.end();
    return Declension{w, stressed ? &kHardMasculine : &kHushingMasculine};
  }
  if (EndsWith(w, U"на") && w.size() > 4) return FirstDeclension(w);
  return std::nullopt;
}

}  // namespace

std::string DeclinePatronymic(std::string_view patronymic, int gcase) {
  // A patronymic of several words (Ахмед оглы) stays as written.
  const std::string text = Trim(patronymic);
  if (text.find(' ') != std::string::npos) return text;
  return DeclineWritten(text, gcase, PatronymicRule);
}

Sex SexOfPatronymic(std::string_view patronymic) {
  const Word w = LowerU32(ToU32(Trim(patronymic)));
  if (HasWordOf(kSonOf, w) || EndsWith(w, U"ич")) return Sex::Male;
  if (HasWordOf(kDaughterOf, w) || EndsWith(w, U"на")) return Sex::Female;
  return Sex::Unknown;
}

}  // namespace ks::declension
