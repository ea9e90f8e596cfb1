// Random amounts read back from their words and figures: every text form
// must give the rounded sum.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <sstream>

#include "base/numtext.h"
#include "base/rucase.h"
#include "money/roundmoney.h"
#include "money/words.h"

namespace ks {
namespace {

// A small reader of Russian amounts in words, independent of the speller.
class AmountReader {
 public:
  // "Сто двадцать три рубля 45 копеек" -> 12345 kopecks; nothing when the
  // text is not a well-formed amount (wrong word form or gender included).
  std::optional<int64_t> Read(const std::string& text) const {
    std::istringstream in(RuLower(text));
    std::string word;
    int64_t sign = 1, total = 0, group = 0;
    int lastDigit = -1;  // the units word of the current group
    bool feminineUnit = false;
    if (!(in >> word)) return std::nullopt;
    if (word == "минус") {
      sign = -1;
      if (!(in >> word)) return std::nullopt;
    }
    while (true) {
      if (word == "ноль") {
        // "ноль" stands alone before the unit word.
      } else if (auto n = kNumbers.find(word); n != kNumbers.end()) {
        group += n->second.value;
        if (n->second.value < 10) {
          lastDigit = static_cast<int>(n->second.value);
          feminineUnit = n->second.feminine;
        }
      } else if (auto s = kScales.find(word); s != kScales.end()) {
        const bool thousands = s->second.scale == 1000;
        if (group == 0 || !FormFits(group, s->second.form) || !GenderFits(lastDigit, feminineUnit, thousands))
          return std::nullopt;
        total += group * s->second.scale;
        group = 0;
        lastDigit = -1;
      } else if (auto r = kRoubles.find(word); r != kRoubles.end()) {
        const int64_t whole = total + group;
        if (!FormFits(whole, r->second) || !GenderFits(lastDigit, feminineUnit, false)) return std::nullopt;
        std::string digits, kopeckWord;
        if (!(in >> digits >> kopeckWord) || digits.size() != 2) return std::nullopt;
        const int kopecks = std::stoi(digits);
        auto k = kKopecks.find(kopeckWord);
        if (k == kKopecks.end() || !FormFits(kopecks, k->second)) return std::nullopt;
        if (in >> word) return std::nullopt;  // trailing words
        return sign * (whole * 100 + kopecks);
      } else {
        return std::nullopt;
      }
      if (!(in >> word)) return std::nullopt;
    }
  }

 private:
  struct Number {
    int64_t value;
    bool feminine;
  };
  struct Scale {
    int64_t scale;
    char form;
  };
  // 'A' after 1, 'C' after 2-4, 'B' otherwise (and after 11-14).
  static char FormOf(int64_t n) {
    if (n % 100 / 10 == 1) return 'B';
    return n % 10 == 1 ? 'A' : (n % 10 >= 2 && n % 10 <= 4) ? 'C' : 'B';
  }
  static bool FormFits(int64_t n, char form) { return FormOf(n) == form; }
  // One and two agree with the gender of what they count.
  static bool GenderFits(int lastDigit, bool feminine, bool wantFeminine) {
    return (lastDigit != 1 && lastDigit != 2) || feminine == wantFeminine;
  }

  const std::map<std::string, Number> kNumbers = {
      {"один", {1, false}},          {"одна", {1, true}},
      {"два", {2, false}},           {"две", {2, true}},
      {"три", {3, false}},           {"четыре", {4, false}},
      {"пять", {5, false}},          {"шесть", {6, false}},
      {"семь", {7, false}},          {"восемь", {8, false}},
      {"девять", {9, false}},        {"десять", {10, false}},
      {"одиннадцать", {11, false}},  {"двенадцать", {12, false}},
      {"тринадцать", {13, false}},   {"четырнадцать", {14, false}},
      {"пятнадцать", {15, false}},   {"шестнадцать", {16, false}},
      {"семнадцать", {17, false}},   {"восемнадцать", {18, false}},
      {"девятнадцать", {19, false}}, {"двадцать", {20, false}},
      {"тридцать", {30, false}},     {"сорок", {40, false}},
      {"пятьдесят", {50, false}},    {"шестьдесят", {60, false}},
      {"семьдесят", {70, false}},    {"восемьдесят", {80, false}},
      {"девяносто", {90, false}},    {"сто", {100, false}},
      {"двести", {200, false}},      {"триста", {300, false}},
      {"четыреста", {400, false}},   {"пятьсот", {500, false}},
      {"шестьсот", {600, false}},    {"семьсот", {700, false}},
      {"восемьсот", {800, false}},   {"девятьсот", {900, false}},
  };
  const std::map<std::string, Scale> kScales = {
      {"тысяча", {1000, 'A'}},
      {"тысячи", {1000, 'C'}},
      {"тысяч", {1000, 'B'}},
      {"миллион", {1000000, 'A'}},
      {"миллиона", {1000000, 'C'}},
      {"миллионов", {1000000, 'B'}},
      {"миллиард", {1000000000, 'A'}},
      {"миллиарда", {1000000000, 'C'}},
      {"миллиардов", {1000000000, 'B'}},
      {"триллион", {1000000000000, 'A'}},
      {"триллиона", {1000000000000, 'C'}},
      {"триллионов", {1000000000000, 'B'}},
  };
  const std::map<std::string, char> kRoubles = {{"рубль", 'A'}, {"рубля", 'C'}, {"рублей", 'B'}};
  const std::map<std::string, char> kKopecks = {{"копейка", 'A'}, {"копейки", 'C'}, {"копеек", 'B'}};
};

// "-1 234 руб. 05 коп." -> -123405.
std::optional<int64_t> ReadFigures(const std::string& text) {
  const std::string roublesMark = " руб. ", kopecksMark = " коп.";
  const size_t rub = text.find(roublesMark);
  if (rub == std::string::npos || text.size() != rub + roublesMark.size() + 2 + kopecksMark.size() ||
      text.compare(text.size() - kopecksMark.size(), kopecksMark.size(), kopecksMark) != 0)
    return std::nullopt;
  std::string whole;
  for (char c : text.substr(0, rub))
    if (c != ' ') whole += c;
  const std::optional<int64_t> roubles = ParseInt(whole);
  const std::optional<int64_t> kopecks = ParseInt(text.substr(rub + roublesMark.size(), 2));
  if (!roubles || !kopecks) return std::nullopt;
  return (whole[0] == '-' ? -1 : 1) * (std::llabs(*roubles) * 100 + *kopecks);
}

TEST(AmountReader, ReadsWhatItShouldAndRefusesBadForms) {
  AmountReader reader;
  EXPECT_EQ(reader.Read("Сто двадцать три рубля 45 копеек"), 12345);
  EXPECT_EQ(reader.Read("Двадцать одна тысяча один рубль 01 копейка"), 2100101);
  EXPECT_EQ(reader.Read("Ноль рублей 00 копеек"), 0);
  EXPECT_EQ(reader.Read("Минус два рубля 02 копейки"), -202);
  EXPECT_EQ(reader.Read("Двадцать один тысяча рублей 00 копеек"), std::nullopt);
  EXPECT_EQ(reader.Read("Две рубля 00 копеек"), std::nullopt);
  EXPECT_EQ(reader.Read("Пять рубля 00 копеек"), std::nullopt);
  EXPECT_EQ(reader.Read("Пять рублей 11 копейка"), std::nullopt);
  EXPECT_EQ(reader.Read("Пять рублей 100 копеек"), std::nullopt);
  EXPECT_EQ(ReadFigures("1 234 руб. 05 коп."), 123405);
  EXPECT_EQ(ReadFigures("-18 руб. 00 коп."), -1800);
}

// Amounts of every size, with up to four decimals and the awkward endings
// (.005, .125, .995, .99995) made likely.
double RandomAmount(std::mt19937_64& random) {
  std::uniform_int_distribution<int> digits(0, 12), decimals(0, 4), kind(0, 9);
  const int64_t limit = static_cast<int64_t>(std::pow(10.0, digits(random)));
  const int64_t whole = std::uniform_int_distribution<int64_t>(0, limit)(random);
  double fraction;
  switch (kind(random)) {
    case 0: fraction = 0.995; break;
    case 1: fraction = 0.125; break;
    case 2: fraction = 0.005; break;
    case 3: fraction = 0.99995; break;
    default: {
      const int places = decimals(random);
      const auto scale = static_cast<int64_t>(std::pow(10.0, places));
      fraction = static_cast<double>(std::uniform_int_distribution<int64_t>(0, scale - 1)(random)) /
                 static_cast<double>(scale);
    }
  }
  const double amount = static_cast<double>(whole) + fraction;
  return std::uniform_int_distribution<int>(0, 4)(random) == 0 ? -amount : amount;
}

TEST(AmountProperty, WordsFiguresAndKopecksAllGiveTheRoundedSum) {
  SystemFormat() = FormatSettings{};
  const AmountReader reader;
  const UnitWords rouble{{"рубль", "рубля", "рублей"}, "руб."};
  const UnitWords kopeck{{"копейка", "копейки", "копеек"}, "коп."};
  std::mt19937_64 random(20240521);
  for (int i = 0; i < 20000; ++i) {
    const double amount = RandomAmount(random);
    const double rounded = RoundMoney(amount);
    SCOPED_TRACE(FloatToStr(amount, "."));

    const std::string words = RoublesInWords(amount);
    const std::optional<int64_t> fromWords = reader.Read(words);
    ASSERT_TRUE(fromWords) << words;
    EXPECT_EQ(static_cast<double>(*fromWords) / 100, rounded) << words;

    const std::string figures = RoublesInFigures(amount);
    const std::optional<int64_t> fromFigures = ReadFigures(figures);
    ASSERT_TRUE(fromFigures) << figures;
    EXPECT_EQ(static_cast<double>(*fromFigures) / 100, rounded) << figures;

    EXPECT_EQ(static_cast<double>(ToKopecks(amount)) / 100, rounded);

    // The general speller spells the magnitude.
    const std::string general = SpellAmount("", rouble, kopeck, ToTenThousandths(amount), Gender::Masculine);
    const std::optional<int64_t> fromGeneral = reader.Read(general);
    ASSERT_TRUE(fromGeneral) << general;
    EXPECT_EQ(static_cast<double>(*fromGeneral) / 100, std::fabs(rounded)) << general;
  }
}

}  // namespace
}  // namespace ks
