#include <gtest/gtest.h>

#include "base/errors.h"
#include "base/numtext.h"
#include "money/roundmoney.h"
#include "money/words.h"

namespace ks {
namespace {

// The system separators as a Russian desktop has them, restored after each
// test that changes them.
class SystemSeparators : public ::testing::Test {
 protected:
  void TearDown() override { SystemFormat() = FormatSettings{}; }
};

TEST(SpellNumber, EveryGroupAndPluralFormOfRoubles) {
  struct Case {
    const char* digits;
    const char* words;
  } cases[] = {
      {"1", "один рубль"},
      {"2", "два рубля"},
      {"4", "четыре рубля"},
      {"5", "пять рублей"},
      {"10", "десять рублей"},
      {"11", "одиннадцать рублей"},
      {"12", "двенадцать рублей"},
      {"14", "четырнадцать рублей"},
      {"19", "девятнадцать рублей"},
      {"20", "двадцать рублей"},
      {"21", "двадцать один рубль"},
      {"22", "двадцать два рубля"},
      {"40", "сорок рублей"},
      {"99", "девяносто девять рублей"},
      {"100", "сто рублей"},
      {"111", "сто одиннадцать рублей"},
      {"112", "сто двенадцать рублей"},
      {"123", "сто двадцать три рубля"},
      {"200", "двести рублей"},
      {"345", "триста сорок пять рублей"},
      {"470", "четыреста семьдесят рублей"},
      {"501", "пятьсот один рубль"},
      {"666", "шестьсот шестьдесят шесть рублей"},
      {"777", "семьсот семьдесят семь рублей"},
      {"818", "восемьсот восемнадцать рублей"},
      {"903", "девятьсот три рубля"},
      {"1000", "одна тысяча рублей"},
      {"1001", "одна тысяча один рубль"},
      {"2000", "две тысячи рублей"},
      {"5000", "пять тысяч рублей"},
      {"11000", "одиннадцать тысяч рублей"},
      {"21000", "двадцать одна тысяча рублей"},
      {"22000", "двадцать две тысячи рублей"},
      {"25000", "двадцать пять тысяч рублей"},
      {"112000", "сто двенадцать тысяч рублей"},
      {"1000000", "один миллион рублей"},
      {"1001000", "один миллион одна тысяча рублей"},
      {"2000000", "два миллиона рублей"},
      {"3000001", "три миллиона один рубль"},
      {"15000000", "пятнадцать миллионов рублей"},
      {"1000000000", "один миллиард рублей"},
      {"2000000000", "два миллиарда рублей"},
      {"11000000002", "одиннадцать миллиардов два рубля"},
      {"1000000000000", "один триллион рублей"},
      {"5000000000000", "пять триллионов рублей"},
      {"22000000000000", "двадцать два триллиона рублей"},
      {"000000000000042", "сорок два рубля"},
      {" 7 ", "семь рублей"},
      {"999999999999999",
       "девятьсот девяносто девять триллионов девятьсот девяносто девять миллиардов девятьсот "
       "девяносто девять миллионов девятьсот девяносто девять тысяч девятьсот девяносто девять "
       "рублей"},
      {"121212121212121",
       "сто двадцать один триллион двести двенадцать миллиардов сто двадцать один миллион двести "
       "двенадцать тысяч сто двадцать один рубль"},
  };
  for (const Case& c : cases) EXPECT_EQ(SpellNumber(c.digits, UnitVariant::Roubles), c.words);
}

TEST(SpellNumber, VariantsGiveTheGenderAndTheCountedWord) {
  struct Case {
    const char* digits;
    int variant;
    const char* words;
  } cases[] = {
      {"1", 2, "одна единица"},
      {"2", 2, "две единицы"},
      {"5", 2, "пять единиц"},
      {"21", 2, "двадцать одна единица"},
      {"1", 3, "одна"},
      {"2", 3, "две"},
      {"1001", 3, "одна тысяча одна"},
      {"1", 4, "один"},
      {"2", 4, "два"},
      {"2002", 4, "две тысячи два"},
      {"1000000", 4, "один миллион"},
      {"2000", 3, "две тысячи"},
  };
  for (const Case& c : cases) EXPECT_EQ(SpellNumber(c.digits, c.variant), c.words) << c.digits;
}

// Mended: zero reads "ноль" with the unit word, and whole thousands of
// units keep their counted word.
TEST(SpellNumber, ZeroAndWholeThousandsKeepTheCountedWord) {
  EXPECT_EQ(SpellNumber("0", 1), "ноль рублей");
  EXPECT_EQ(SpellNumber("000", 2), "ноль единиц");
  EXPECT_EQ(SpellNumber("0", 3), "ноль");
  EXPECT_EQ(SpellNumber("0", 4), "ноль");
  EXPECT_EQ(SpellNumber("1000", 2), "одна тысяча единиц");
  EXPECT_EQ(SpellNumber("3000000", 2), "три миллиона единиц");
}

TEST(SpellNumber, BadInputIsRefused) {
  EXPECT_THROW(SpellNumber("", 1), EConvertError);
  EXPECT_THROW(SpellNumber("12a", 1), EConvertError);
  EXPECT_THROW(SpellNumber("-5", 1), EConvertError);
  EXPECT_THROW(SpellNumber("1000000000000000", 1), Exception);  // sixteen digits
  EXPECT_THROW(SpellNumber("5", 0), Exception);
  EXPECT_THROW(SpellNumber("5", 5), Exception);
}

TEST(RoublesInWords, WorkedExamples) {
  struct Case {
    double amount;
    const char* words;
  } cases[] = {
      {123.45, "Сто двадцать три рубля 45 копеек"},
      {1000, "Одна тысяча рублей 00 копеек"},
      {2001.01, "Две тысячи один рубль 01 копейка"},
      {0, "Ноль рублей 00 копеек"},
      {11, "Одиннадцать рублей 00 копеек"},
      {12, "Двенадцать рублей 00 копеек"},
      {111, "Сто одиннадцать рублей 00 копеек"},
      {1000000, "Один миллион рублей 00 копеек"},
      {21000, "Двадцать одна тысяча рублей 00 копеек"},
      {22000, "Двадцать две тысячи рублей 00 копеек"},
      {25000, "Двадцать пять тысяч рублей 00 копеек"},
      {0.999, "Один рубль 00 копеек"},
      {0.02, "Ноль рублей 02 копейки"},
      {3.11, "Три рубля 11 копеек"},
      {4.14, "Четыре рубля 14 копеек"},
      {5.21, "Пять рублей 21 копейка"},
      {6.24, "Шесть рублей 24 копейки"},
      {7.5, "Семь рублей 50 копеек"},
      {-5.5, "Минус пять рублей 50 копеек"},
  };
  for (const Case& c : cases) EXPECT_EQ(RoublesInWords(c.amount), c.words) << c.amount;
}

TEST(RoublesInWords, ZeroKopecksCanBeLeftOut) {
  EXPECT_EQ(RoublesInWords(1000, false), "Одна тысяча рублей");
  EXPECT_EQ(RoublesInWords(0, false), "Ноль рублей");
  EXPECT_EQ(RoublesInWords(1000.01, false), "Одна тысяча рублей 01 копейка");
}

// Hundredths never read 100 and never differ from the rounded sum.
TEST(RoublesInWords, KopecksComeFromTheRoundedSum) {
  EXPECT_EQ(RoublesInWords(0.125), "Ноль рублей 13 копеек");
  EXPECT_EQ(RoublesInWords(1.995), "Два рубля 00 копеек");
  EXPECT_EQ(RoublesInWords(99.9951), "Сто рублей 00 копеек");
  EXPECT_EQ(RoublesInWords(2.34499), "Два рубля 35 копеек");
}

TEST(RoublesInWords, LargeWholeAmountsGainNoKopecks) {
  EXPECT_EQ(RoublesInWords(999999999999999),
            "Девятьсот девяносто девять триллионов девятьсот девяносто девять миллиардов девятьсот "
            "девяносто девять миллионов девятьсот девяносто девять тысяч девятьсот девяносто девять "
            "рублей 00 копеек");
  EXPECT_EQ(RoublesInWords(66767636736796, false),
            "Шестьдесят шесть триллионов семьсот шестьдесят семь миллиардов шестьсот тридцать шесть "
            "миллионов семьсот тридцать шесть тысяч семьсот девяносто шесть рублей");
  EXPECT_EQ(RoublesInWords(45000000000000.01), "Сорок пять триллионов рублей 01 копейка");
  // Every power of ten and every run of nines keeps 00 kopecks.
  double whole = 1;
  for (int digits = 1; digits <= 15; ++digits, whole *= 10) {
    for (double x : {whole, whole * 10 - 1}) {
      const std::string text = RoublesInWords(x);
      EXPECT_EQ(text.substr(text.size() - std::string(" 00 копеек").size()), " 00 копеек") << std::fixed << x;
    }
  }
}

TEST(WholeRoublesInWords, KopecksRoundIntoTheRoubles) {
  EXPECT_EQ(WholeRoublesInWords(123.45), "Сто двадцать три рубля");
  EXPECT_EQ(WholeRoublesInWords(0.999), "Один рубль");
  EXPECT_EQ(WholeRoublesInWords(1000), "Одна тысяча рублей");
  EXPECT_EQ(WholeRoublesInWords(0), "Ноль рублей");
  EXPECT_EQ(WholeRoublesInWords(0.4), "Ноль рублей");
}

TEST(CountInWords, MasculineCapitalisedWithoutUnit) {
  EXPECT_EQ(CountInWords(12), "Двенадцать");
  EXPECT_EQ(CountInWords(21), "Двадцать один");
  EXPECT_EQ(CountInWords(2002), "Две тысячи два");
  EXPECT_EQ(CountInWords(0), "Ноль");
  EXPECT_EQ(CountInWords(2.5), "Три");
  EXPECT_EQ(CountInWords(0.4), "Ноль");
  EXPECT_EQ(CountInWords(-3), "Минус три");
  EXPECT_THROW(CountInWords(1e15), Exception);
}

TEST_F(SystemSeparators, RoublesInFiguresUseTheSystemSeparators) {
  EXPECT_EQ(RoublesInFigures(1234.05), "1 234 руб. 05 коп.");
  EXPECT_EQ(RoublesInFigures(0), "0 руб. 00 коп.");
  EXPECT_EQ(RoublesInFigures(1234567.999), "1 234 568 руб. 00 коп.");
  EXPECT_EQ(RoublesInFigures(0.125), "0 руб. 13 коп.");
  EXPECT_EQ(RoublesInFigures(-18), "-18 руб. 00 коп.");
  EXPECT_EQ(RoublesInFigures(1234.5, "шт."), "1234,50\u00A0шт.");
  SystemFormat().thousand_separator = "'";
  SystemFormat().decimal_separator = ".";
  EXPECT_EQ(RoublesInFigures(1234567.05), "1'234'567 руб. 05 коп.");
  EXPECT_EQ(RoublesInFigures(-0.5, "кг"), "-0.50\u00A0кг");
}

const UnitWords kRouble{{"рубль", "рубля", "рублей"}, "руб."};
const UnitWords kKopeck{{"копейка", "копейки", "копеек"}, "коп."};

TEST_F(SystemSeparators, SpellAmountFillsTheFormat) {
  EXPECT_EQ(SpellAmount("", kRouble, kKopeck, 0), "Ноль рублей 00 копеек");
  EXPECT_EQ(SpellAmount("", kRouble, kKopeck, 1234500), "Сто двадцать три рубля 45 копеек");
  EXPECT_EQ(SpellAmount("%0:s %1:s", kRouble, kKopeck, 10000000), "Одна тысяча рублей");
  EXPECT_EQ(SpellAmount(kAmountInFiguresFormat, kRouble, kKopeck, 12340500), "1 234 руб. 05 коп.");
  EXPECT_EQ(SpellAmount("%4:s %5:s %2:s %6:s", kRouble, kKopeck, 210000), "21 руб. 00 коп.");
  EXPECT_EQ(SpellAmount("(%0:s)", kRouble, kKopeck, 110000), "(Одиннадцать)");
  EXPECT_EQ(SpellAmount("", kRouble, kKopeck, -50000), "Пять рублей 00 копеек");
  EXPECT_EQ(SpellAmount("", kRouble, kKopeck, 210100), "Двадцать один рубль 01 копейка");
  EXPECT_EQ(SpellAmount("", kRouble, kKopeck, 20200), "Два рубля 02 копейки");
  EXPECT_EQ(SpellAmount("", kRouble, kKopeck, 51100), "Пять рублей 11 копеек");
  EXPECT_EQ(SpellAmount("", kRouble, kKopeck, INT64_MAX),  // 922337203685477.5807
            "Девятьсот двадцать два триллиона триста тридцать семь миллиардов двести три "
            "миллиона шестьсот восемьдесят пять тысяч четыреста семьдесят семь рублей 58 копеек");
  EXPECT_THROW(SpellAmount("%7:s", kRouble, kKopeck, 0), EConvertError);
}

// Mended: the hundredths are the rounded kopecks, so 0.995 is one rouble
// (not 99 hundredths) and 0.9999 never reads "100".
TEST(SpellAmount, HundredthsCarryIntoTheWholePart) {
  EXPECT_EQ(SpellAmount("", kRouble, kKopeck, 9950), "Один рубль 00 копеек");
  EXPECT_EQ(SpellAmount("", kRouble, kKopeck, 9949), "Ноль рублей 99 копеек");
  EXPECT_EQ(SpellAmount("", kRouble, kKopeck, 9999), "Один рубль 00 копеек");
  EXPECT_EQ(SpellAmount("", kRouble, kKopeck, 1250), "Ноль рублей 13 копеек");
  EXPECT_EQ(SpellAmount("", kRouble, kKopeck, ToTenThousandths(1.995)), "Два рубля 00 копеек");
}

CurrencyWords Dollar() {
  return {"USD", "доллар", "долларов", "доллара", "дол.", "цент", "центов", "цента", "ц.", ""};
}
CurrencyWords Hryvnia() {
  return {"UAH", "гривна", "гривен", "гривны", "грн.", "копейка", "копеек", "копейки", "коп.", "Ж"};
}

TEST_F(SystemSeparators, AmountTextUsesTheCurrencyWords) {
  EXPECT_EQ(AmountText(RoubleWords(), "", false, 10000), "Один рубль 00 копеек");
  EXPECT_EQ(AmountText(Dollar(), "", false, 10000), "Один доллар 00 центов");
  EXPECT_EQ(AmountText(Dollar(), "", false, 220100), "Двадцать два доллара 01 цент");
  EXPECT_EQ(AmountText(Dollar(), "", false, 1000000), "Сто долларов 00 центов");
  EXPECT_EQ(AmountText(Dollar(), kAmountInFiguresFormat, false, 12340500), "1 234 дол. 05 ц.");
  EXPECT_EQ(AmountText(RoubleWords(), kWholeAmountInWordsFormat, false, 20000), "Два рубля");
}

// Mended: a feminine unit agrees with its number.
TEST(AmountText, FeminineUnitAgrees) {
  EXPECT_EQ(AmountText(Hryvnia(), "", false, 10000), "Одна гривна 00 копеек");
  EXPECT_EQ(AmountText(Hryvnia(), "", false, 20000), "Две гривны 00 копеек");
  EXPECT_EQ(AmountText(Hryvnia(), "", false, 50000), "Пять гривен 00 копеек");
  EXPECT_EQ(AmountText(Hryvnia(), "", false, 210000), "Двадцать одна гривна 00 копеек");
  EXPECT_EQ(AmountText(Hryvnia(), "", false, 10020000), "Одна тысяча две гривны 00 копеек");
  EXPECT_EQ(AmountText(Hryvnia(), "", false, 120000), "Двенадцать гривен 00 копеек");
  CurrencyWords lower = Hryvnia();
  lower.LEX_S = "ж";
  EXPECT_EQ(AmountText(lower, "", false, 20000), "Две гривны 00 копеек");
  CurrencyWords other = Hryvnia();
  other.LEX_S = "М";
  EXPECT_EQ(AmountText(other, "", false, 20000), "Два гривны 00 копеек");
}

// Mended: a blank gender mark leaves the gender to the unit's ending.
TEST(AmountText, BlankMarkTakesTheGenderFromTheEnding) {
  const struct {
    const char *a, *b, *c;
    int64_t amount;
    const char* text;
  } kCases[] = {
      {"гривна", "гривен", "гривны", 20000, "Две гривны 00 копеек"},
      {"крона", "крон", "кроны", 210000, "Двадцать одна крона 00 копеек"},
      {"рупия", "рупий", "рупии", 10000, "Одна рупия 00 копеек"},
      {"Лира", "лир", "лиры", 20000, "Две лиры 00 копеек"},
      {"доллар", "долларов", "доллара", 20000, "Два доллара 00 копеек"},
      {"юань", "юаней", "юаня", 210000, "Двадцать один юань 00 копеек"},
  };
  for (const auto& c : kCases) {
    CurrencyWords unit{"X", c.a, c.b, c.c, "", "копейка", "копеек", "копейки", "коп.", " "};
    EXPECT_EQ(AmountText(unit, "", false, c.amount), c.text) << c.a;
  }
  EXPECT_TRUE(LooksFeminine(" гривна "));
  EXPECT_FALSE(LooksFeminine("доллар"));
  EXPECT_FALSE(LooksFeminine(""));
}

TEST_F(SystemSeparators, CurrencyWithoutWordsPrintsFigures) {
  CurrencyWords bare{"EUR", "", "", "", "", "", "", "", "", ""};
  EXPECT_EQ(AmountText(bare, "", false, 125000), "12,50 EUR");
  EXPECT_EQ(AmountText(bare, "", false, -125049), "-12,50 EUR");
  EXPECT_EQ(AmountText(bare, "", false, 9999), "1,00 EUR");
  // Seven characters together are not words yet; eight are.
  CurrencyWords seven{"EUR", "евро", "", "", "", "цен", "", "", "", ""};
  EXPECT_EQ(AmountText(seven, "", false, 125000), "12,50 EUR");
  CurrencyWords eight{"EUR", "евро", "евро", "", "", "", "", "", "", ""};
  EXPECT_EQ(AmountText(eight, "", false, 10000), "Один евро 00 ");  // no hundredths word
  // Forced: the words are used even when empty.
  EXPECT_EQ(AmountText(bare, "%0:s|%1:s|%2:s|%3:s", true, 125000), "Двенадцать||50|");
  SystemFormat().decimal_separator = ".";
  EXPECT_EQ(AmountText(bare, "", false, 125000), "12.50 EUR");
}

}  // namespace
}  // namespace ks
