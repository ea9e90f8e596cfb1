/*
 * Checks the number text helpers and the Value variant: general and fixed float text, strict and
 * lenient parsing, and conversions between the kinds a Value can hold.
 */
#include <gtest/gtest.h>

#include "base/errors.h"
#include "base/numtext.h"
#include "base/value.h"

namespace ks {
namespace {

TEST(NumText, FloatToStrGeneralForm) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{2.5, "2,5"},      {3.0, "3"},     {-0.125, "-0,125"},
               {1e20, "1E20"},    {1e-5, "1E-5"}, {123456789012345.0, "123456789012345"},
               {0.1 + 0.2, "0,3"}};
  // The general form keeps 15 significant digits, so 0.1 + 0.2, stored as 0.30000000000000004,
  // prints as 0,3.
  for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.value, ","), c.text);
}

TEST(NumText, FixedRoundsTheWrittenDecimal) {
  EXPECT_EQ(FloatToFixed(1.005, 2), "1.01");
  EXPECT_EQ(FloatToFixed(2.675, 2), "2.68");
  // A result that rounds to zero is written without a minus.
  EXPECT_EQ(FloatToFixed(-0.004, 2), "0.00");
  EXPECT_EQ(FloatToFixed(0.125, 2, ","), "0,13");
  EXPECT_DOUBLE_EQ(RoundHalfUp(-2.5, 0), -3);
}

TEST(NumText, StrictAndLenientParsing) {
  EXPECT_EQ(ParseFloat(" 12,5 "), 12.5);
  EXPECT_EQ(ParseFloat("+3.25"), 3.25);
  EXPECT_FALSE(ParseFloat("12.5.1"));
  EXPECT_FALSE(ParseFloat("abc"));
  EXPECT_EQ(ParseInt("-42"), -42);
  EXPECT_FALSE(ParseInt("4.2"));
  // Lenient reading keeps the sign, the digits and the first point and drops everything else: "-1
  // 2a3.5.6" becomes -123.56.
  EXPECT_EQ(LenientNumber("  -1 2a3.5.6"), -123.56);
  EXPECT_EQ(LenientNumber("x"), 0.0);
  EXPECT_EQ(LenientNumber("      1.500000"), 1.5);
}

TEST(Value, ConversionsBetweenKinds) {
  EXPECT_TRUE(Value().IsNull());
  EXPECT_TRUE(Value::Empty().IsNullOrEmpty());
  EXPECT_EQ(Value(2.5).AsString(), "2,5");
  // 2.5 gives 2 and 3.5 gives 4, so AsInt rounds half to even, unlike RoundHalfUp.
  EXPECT_EQ(Value(2.5).AsInt(), 2);  // half to even
  EXPECT_EQ(Value(3.5).AsInt(), 4);
  EXPECT_EQ(Value("17").AsInt(), 17);
  EXPECT_EQ(Value("1,5").AsFloat(), 1.5);
  EXPECT_EQ(Value::Date(38051).AsString(), "05.03.2004");
  EXPECT_EQ(Value("05.03.2004").AsDate(), 38051);
  EXPECT_EQ(Value(true).AsString(), "True");
  EXPECT_THROW(Value("abc").AsInt(), EConvertError);
  // Equality compares the kind as well, so an integer and a float of the same number differ.
  EXPECT_NE(Value(1), Value(1.0));
  EXPECT_EQ(Value("a"), Value(std::string("a")));
}

}  // namespace
}  // namespace ks
