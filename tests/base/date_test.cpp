/*
 * Checks date serials, counted in days from 30 December 1899, in both directions. Also checks that
 * impossible dates are refused, and the day.month.year and yyyymmdd text forms.
 */
#include <gtest/gtest.h>

#include "base/date.h"
#include "base/errors.h"

namespace ks {
namespace {

TEST(Date, SerialsOnThe1899Epoch) {
  struct Case {
    int y, m, d, serial;
  } cases[] = {{1899, 12, 30, 0},   {1899, 12, 31, 1},   {1900, 1, 1, 2},    {1900, 3, 1, 61},
               {2000, 1, 1, 36526}, {2004, 3, 5, 38051}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465}};
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial);
    // Decoding must invert encoding for every case, including years 1 and 9999 at the ends of the
    // range.
    EXPECT_EQ(DecodeDate(c.serial), (YMD{c.y, c.m, c.d}));
  }
}

TEST(Date, ImpossibleDatesAreRefused) {
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29));
  EXPECT_TRUE(TryEncodeDate(2024, 2, 29));
  // 1900 is not a leap year, which matches serial 61 for 1 March 1900 above.
  EXPECT_FALSE(TryEncodeDate(1900, 2, 29));
  EXPECT_FALSE(TryEncodeDate(10000, 1, 1));
  EXPECT_FALSE(TryEncodeDate(2024, 13, 1));
  EXPECT_THROW(EncodeDate(2024, 4, 31), EConvertError);
}

TEST(Date, TextForms) {
  EXPECT_EQ(DateToDMY(38051), "05.03.2004");
  // The time fraction .75 is dropped; only the day is written.
  EXPECT_EQ(DateToYMD(38051.75), "20040305");
  EXPECT_EQ(ParseDMY("05.03.2004"), 38051);
  // One-digit day and month and a two-digit year are accepted.
  EXPECT_EQ(ParseDMY("5.3.04"), 38051);
  EXPECT_EQ(ParseYMD("20040305"), 38051);
  for (const char* bad : {"", "31.02.2004", "05-03-2004", "5.3.2004x", "5.3.200"})
    EXPECT_FALSE(ParseDMY(bad)) << bad;
  // Exactly eight digits forming a real date are required.
  for (const char* bad : {"2004035", "20041305", "2004030a"}) EXPECT_FALSE(ParseYMD(bad)) << bad;
}

}  // namespace
}  // namespace ks
