// Document numbers: INTNUM of a number text and the number that follows
// the last stored one.
#include <gtest/gtest.h>

#include "frames/docnumber.h"

namespace ks {
namespace {

TEST(DocNumber, IntNumIsTheFirstDigitRunAndSaturates) {
  const struct {
    const char* text;
    int32_t number;
  } kCases[] = {
      {"А-15/2", 15},
      {"Счет 9", 9},
      {"без номера", 0},
      {"", 0},
      {"007", 7},
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},
      {"№ 99999999999999999999/1", 2147483647},
      {"12А", 12},
      {"А1Б2", 1},
  };
  for (const auto& c : kCases) EXPECT_EQ(NumberOfText(c.text), c.number) << c.text;
}

TEST(DocNumber, NextNumberAddsOneToTheDigitRunAsText) {
  const struct {
    const char* current;
    const char* last_stored;
    const char* next;
  } kCases[] = {
      {"", "", "1"},  // no documents yet
      {"1", "", "1"},
      {"Счет 00", "Счет 9", "Счет 10"},  // padded to the run's length, grown past it
      {"А-007/24", "12", "А-013/24"},    // text around the run kept
      {"", "А-15/2", "16"},
      {"без номера", "5", "без номера"},  // no digits: left as it is
      {"0001", "0999", "1000"},
      {"x9y", "Б-0041", "x42y"},
      {"", "99999999999999999999", "100000000000000000000"},  // beyond INTNUM: counts on as text
      {"5", "2147483647", "2147483648"},
      {"", "нет цифр", "1"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(NextNumberText(c.current, c.last_stored), c.next) << c.current << " after " << c.last_stored;
}

}  // namespace
}  // namespace ks
