#include <gtest/gtest.h>

#include "money/price4.h"

namespace ks {
namespace {

TEST(PriceWithFourDecimals, FourTexts) {
  struct Case {
    double price;
    const char *full, *extra, *short_text, *rounded;
  } cases[] = {
      // The picture's blanks are literals: those before the first digit stay.
      {1234.5678, "   1 234,5678", "78", "   1 234,56", "   1 234,57"},
      {12.5, "    12,5000", "", "    12,50", "    12,50"},
      {0.125, "    0,1250", "50", "    0,12", "    0,13"},
      {2.34499, "    2,3450", "50", "    2,34", "    2,35"},
      {9.995, "    9,9950", "50", "    9,99", "    10,00"},
      {1234567.1, "  1 234 567,1000", "", "  1 234 567,10", "  1 234 567,10"},
      {-1234.5, "-   1 234,5000", "", "-   1 234,50", "-   1 234,50"},
      {0, "    0,0000", "", "    0,00", "    0,00"},
  };
  for (const Case& c : cases) {
    const PriceTexts t = PriceWithFourDecimals(c.price);
    EXPECT_EQ(t.Full, c.full) << c.price;
    EXPECT_EQ(t.Extra, c.extra) << c.price;
    EXPECT_EQ(t.Short, c.short_text) << c.price;
    EXPECT_EQ(t.Rounded, c.rounded) << c.price;
  }
}

}  // namespace
}  // namespace ks
