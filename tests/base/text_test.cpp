/*
 * Checks text helpers that know Cyrillic: upper and lower case for Cyrillic and Latin letters,
 * case-insensitive comparison, and a Str that right-aligns a number in a fixed width. Padding and
 * cutting count UTF-8 characters, and sort keys are upper-cased CP1251 bytes. DTOS and SplitText
 * are checked last.
 */
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

#include "base/keytext.h"
#include "base/rucase.h"

namespace ks {
namespace {

TEST(RuCase, UpperAndLowerOfRussianText) {
  struct Case {
    const char* lower;
    const char* upper;
  } cases[] = {{"ёлка", "ЁЛКА"},
               {"щука и ягода", "ЩУКА И ЯГОДА"},
               {"abc-xyz 123", "ABC-XYZ 123"},
               {"їжак ґанок", "ЇЖАК ҐАНОК"},
               {"日本", "日本"}};
  // Lowering must invert raising for every case, Ukrainian letters included, and caseless
  // characters pass through unchanged.
  for (const Case& c : cases) {
    EXPECT_EQ(RuUpper(c.lower), c.upper);
    EXPECT_EQ(RuLower(c.upper), c.lower);
  }
  EXPECT_TRUE(SameText("Договор", "ДОГОВОР"));
  EXPECT_FALSE(SameText("Договор", "Договоры"));
  // Latin names compare without regard to case; a Latin and a Cyrillic
  // letter that look alike stay different.
  for (const auto& [x, y, same] :
       std::vector<std::tuple<const char*, const char*, bool>>{{"Firm.dbf", "FIRM.DBF", true},
                                                               {"firm.cdx", "FIRM.DBF", false},
                                                               {"a", "ab", false},
                                                               {"DOC", "DOС", false},
                                                               {"_x1", "_X1", true},
                                                               {"", "", true}})
    EXPECT_EQ(SameText(x, y), same) << x << " " << y;
}

TEST(KeyText, StrRightAlignsAndRoundsHalfAwayFromZero) {
  struct Case {
    double value;
    int width, decimals;
    const char* text;
  } cases[] = {{1000, 10, 0, "      1000"},
               {-5, 10, 0, "        -5"},
               {2.5, 10, 0, "         3"},
               {-2.5, 5, 0, "   -3"},
               {1.005, 8, 2, "    1.01"},
               {12345, 4, 0, "****"},
               {0, 3, 0, "  0"},
               {1.5, 11, 6, "   1.500000"}};
  // Str writes '.' as the decimal point, unlike the comma settings in the other tests.
  for (const Case& c : cases) EXPECT_EQ(Str(c.value, c.width, c.decimals), c.text) << c.value;
}

TEST(KeyText, PadAndCutCountCharactersNotBytes) {
  EXPECT_EQ(PadRight("Ёж", 4), "Ёж  ");
  EXPECT_EQ(CutChars("Привет", 3), "При");
  // PadRight also cuts a longer text down to the width, counting characters.
  EXPECT_EQ(PadRight("Привет", 3), "При");
  EXPECT_EQ(PadLeft("я", 3), "  я");
  EXPECT_EQ(CharCount("щука"), 4u);
  EXPECT_EQ(TrimRight("абв  \t"), "абв");
  EXPECT_EQ(Trim("  а б  "), "а б");
}

TEST(KeyText, KeyBytesAreUpperCasedCp1251InCyrillicOrder) {
  // ё is raised to Ё, each letter becomes one CP1251 byte, and one space pads the two letters to
  // width 3.
  EXPECT_EQ(KeyBytes("ёж", 3), "\xA8\xC6 ");
  // Upper-cased CP1251 bytes order А < Б < ... < Я, with Latin before them.
  EXPECT_LT(KeyBytes("abc"), KeyBytes("абв"));
  EXPECT_LT(KeyBytes("аист"), KeyBytes("Бобр"));
  EXPECT_LT(KeyBytes("юла"), KeyBytes("Яма"));
}

TEST(KeyText, DtosOfNullIsBlank) {
  EXPECT_EQ(DTOS(std::nullopt), "        ");
  // Serial 0 is 30 December 1899, written as yyyymmdd.
  EXPECT_EQ(DTOS(0.0), "18991230");
}

TEST(KeyText, SplitTextKeepsEveryPartAsItStands) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"", {""}},        {"a", {"a"}},    {"a;b", {"a", "b"}}, {" а ;;б; ", {" а ", "", "б", " "}},
      {"a;", {"a", ""}}, {";", {"", ""}},
  };
  // n separators give n+1 parts; empty parts and spaces are kept, and an empty text gives one
  // empty part.
  for (const auto& [text, parts] : cases) EXPECT_EQ(SplitText(text, ";"), parts) << text;
}

}  // namespace
}  // namespace ks
