#include "money/numerals.h"

#include <array>

#include "base/errors.h"

namespace ks {
namespace {

constexpr std::array<const char*, 10> kUnitsMasculine = {"",     "один",  "два",  "три",    "четыре",
                                                         "пять", "шесть", "семь", "восемь", "девять"};
constexpr std::array<const char*, 10> kUnitsFeminine = {"",     "одна",  "две",  "три",    "четыре",
                                                        "пять", "шесть", "семь", "восемь", "девять"};
constexpr std::array<const char*, 10> kTeens = {"десять",       "одиннадцать", "двенадцать",  "тринадцать",
                                                "четырнадцать", "пятнадцать",  "шестнадцать", "семнадцать",
                                                "восемнадцать", "девятнадцать"};
constexpr std::array<const char*, 10> kTens = {
    "",          "",           "двадцать",  "тридцать",    "сорок",
    "пятьдесят", "шестьдесят", "семьдесят", "восемьдесят", "девяносто"};
constexpr std::array<const char*, 10> kHundreds = {
    "", "сто", "двести", "триста", "четыреста", "пятьсот", "шестьсот", "семьсот", "восемьсот", "девятьсот"};

struct Group {
  uint64_t scale;
  Gender gender;
  WordForms word;  // empty for the units group
};

void AppendWord(std::string& out, std::string_view word) {
  if (word.empty()) return;
  if (!out.empty()) out += ' ';
  out += word;
}

// The words of one group of three digits (1..999).
void AppendGroup(std::string& out, unsigned value, Gender gender) {
  AppendWord(out, kHundreds[value / 100]);
  const unsigned tens = value / 10 % 10, units = value % 10;
  if (tens == 1) {
    AppendWord(out, kTeens[units]);
    return;
  }
  AppendWord(out, kTens[tens]);
  AppendWord(out, gender == Gender::Feminine ? kUnitsFeminine[units] : kUnitsMasculine[units]);
}

}  // namespace

PluralForm PluralFormOf(uint64_t n) {
  const uint64_t lastTwo = n % 100, last = n % 10;
  if (lastTwo >= 10 && lastTwo <= 19) return PluralForm::B;
  if (last == 1) return PluralForm::A;
  if (last >= 2 && last <= 4) return PluralForm::C;
  return PluralForm::B;
}

const std::string& WordForms::For(uint64_t n) const {
  switch (PluralFormOf(n)) {
    case PluralForm::A: return a;
    case PluralForm::C: return c;
    case PluralForm::B: break;
  }
  return b;
}

std::string SpellInteger(uint64_t n, Gender unitsGender) {
  if (n > kMaxSpelledNumber)
    throw Exception("Число " + std::to_string(n) + " слишком велико для записи прописью");
  if (n == 0) return "ноль";
  const std::array<Group, 5> groups = {{
      {1'000'000'000'000, Gender::Masculine, {"триллион", "триллиона", "триллионов"}},
      {1'000'000'000, Gender::Masculine, {"миллиард", "миллиарда", "миллиардов"}},
      {1'000'000, Gender::Masculine, {"миллион", "миллиона", "миллионов"}},
      {1'000, Gender::Feminine, {"тысяча", "тысячи", "тысяч"}},
      {1, unitsGender, {}},
  }};
  std::string out;
  for (const Group& group : groups) {
    const auto value = static_cast<unsigned>(n / group.scale % 1000);
    if (value == 0) continue;
    AppendGroup(out, value, group.gender);
    AppendWord(out, group.word.For(value));
  }
  return out;
}

}  // namespace ks
