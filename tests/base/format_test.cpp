/*
 * Checks two formatters. Format and TryFormat fill a printf-like pattern from a list of Value
 * arguments; a specifier may carry an argument index, '-' for left alignment, a width and a
 * precision, each of which may come from an argument through '*'. TryFormat returns ok with the
 * text, or not ok with an error message, while Format throws EConvertError instead. FormatFloat
 * renders one number by a picture of digit places, grouping, literals and exponents, with up to
 * three sections for positive, negative and zero values. Both take the decimal and thousands
 * separators from a FormatSettings, or from the global SystemFormat when none is given.
 */
#include "base/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "base/errors.h"

namespace ks {
namespace {

// Decimal comma and thousands space; every case below that names no other settings uses these.
const FormatSettings kRussian{",", " "};

struct FormatCase {
  const char* fmt;
  std::vector<Value> args;
  const char* text;
};

// The ok check prints the error text in place of a result when a case fails.
void ExpectFormats(const std::vector<FormatCase>& cases) {
  for (const FormatCase& c : cases) {
    const FormatResult r = TryFormat(c.fmt, c.args, kRussian);
    EXPECT_TRUE(r.ok) << c.fmt << ": " << r.text;
    EXPECT_EQ(r.text, c.text) << c.fmt;
  }
}

TEST(Format, IntegerTypesWithWidthAndPrecision) {
  // This value needs more than 32 bits, so its hex form has ten digits.
  const int64_t big = int64_t{0x1234567890};
  // Precision on d counts digits with the sign outside, so -12 at .5 gives -00012. A 64-bit
  // negative under u wraps modulo 2^64: 18446744073709551616 − 5000000000 = 18446744068709551616.
  ExpectFormats({
      {"%d", {42}, "42"},
      {"%5d|", {42}, "   42|"},
      {"%-5d|", {42}, "42   |"},
      {"%.5d", {-12}, "-00012"},
      {"%8.3d", {7}, "     007"},
      {"%05d", {42}, "   42"},  // a leading zero is part of the width, not a flag
      {"%D", {-7}, "-7"},
      {"%d", {std::numeric_limits<int64_t>::min()}, "-9223372036854775808"},
      {"%u", {42}, "42"},
      {"%u", {-1}, "4294967295"},  // a 32-bit number reads as 32-bit unsigned
      {"%u", {int64_t{-5000000000}}, "18446744068709551616"},
      {"%x", {255}, "FF"},
      {"%.4X", {255}, "00FF"},
      {"%x", {-1}, "FFFFFFFF"},
      {"%x", {big}, "1234567890"},
      {"%6x|", {big}, "1234567890|"},
      {"%p", {255}, "000000FF"},
      {"%12p", {255}, "    000000FF"},
  });
}

TEST(Format, FloatTypes) {
  // The e type writes 15 significant digits by default, or as many as the precision asks, with an
  // exponent of at least three digits; 9.96 at one digit rounds to 10 and is written 1E+001. Fixed
  // forms round the decimal text half away from zero, so 2.675 gives 2,68.
  ExpectFormats({
      {"%e", {1234.5}, "1,23450000000000E+003"},
      {"%.3e", {1234.5}, "1,23E+003"},
      {"%.3e", {-0.00012345}, "-1,23E-004"},
      {"%.1e", {9.96}, "1E+001"},
      {"%E", {0.0}, "0,00000000000000E+000"},
      {"%f", {1234.5}, "1234,50"},
      {"%f", {7}, "7,00"},  // integers are accepted wherever numbers are
      {"%.0f", {2.5}, "3"},
      {"%.0f", {-2.5}, "-3"},
      {"%.2f", {2.675}, "2,68"},
      {"%.2f", {1.005}, "1,01"},
      {"%.2f", {-0.001}, "0,00"},  // no "-0,00"
      {"%.3f", {-0.0005}, "-0,001"},
      {"%.30f", {1.5}, "1,500000000000000000"},  // at most 18 decimals
      {"%f", {1e20}, "1E20"},                    // too long for fixed form
      {"%10.1f|", {-3.14159}, "      -3,1|"},
      {"%-10.1F|", {3.14159}, "3,1       |"},
      {"%f", {Value::Date(45000.5)}, "45000,50"},
      {"%g", {1234.5}, "1234,5"},
      {"%g", {0.00001}, "0,00001"},
      {"%g", {0.000001}, "1E-006"},
      {"%g", {1e20}, "1E020"},
      {"%.3g", {1234.5}, "1,23E003"},
      {"%.3g", {0.0012345}, "0,00123"},
      {"%g", {0.0}, "0"},
      {"%g", {-2}, "-2"},
      {"%n", {1234567.891}, "1 234 567,89"},
      {"%.0n", {-1234.5}, "-1 235"},
      {"%n", {999.999}, "1 000,00"},
      {"%N", {12}, "12,00"},
      {"%m", {1234.5}, "1 234,50 р."},
      {"%m", {-5}, "-5,00 р."},
      {"%.0M", {1000}, "1 000 р."},
      {"%f", {std::nan("")}, "NAN"},
      {"%n", {-std::numeric_limits<double>::infinity()}, "-INF"},
  });
}

// Width and precision count UTF-8 characters: "Ёж" is two characters in four bytes, so width 5
// adds three spaces.
TEST(Format, StringsCountCharactersNotBytes) {
  ExpectFormats({
      {"%s", {"abc"}, "abc"},
      {"%5s|", {"Ёж"}, "   Ёж|"},
      {"%-5s|", {"Ёж"}, "Ёж   |"},
      {"%.3s", {"Привет"}, "При"},
      {"%6.2s|", {"Привет"}, "    Пр|"},
      {"%.0s|", {"Привет"}, "|"},
      {"%.s|", {"Привет"}, "|"},
      {"%2s", {"Привет"}, "Привет"},  // width never cuts
      {"Итого: %8.2f руб.", {1234.5}, "Итого:  1234,50 руб."},
      {"«%-4s»", {"щи"}, "«щи  »"},
      // Any other value in %s is its text, as a variant argument is.
      {"%s", {5}, "5"},
      {"%s", {2.5}, "2,5"},
      {"[%s]", {Value()}, "[]"},
      {"[%s]", {Value::Empty()}, "[]"},
      {"%s", {true}, "True"},
      {"%s", {Value::Date(45000)}, "15.03.2023"},
  });
}

// An index n: picks argument n, and the next unindexed specifier takes n+1, so "%1:s %0:s %s"
// reads arguments 1, 0 and then 1 again. A '*' takes the next argument as the width, precision or
// index.
TEST(Format, PercentIndexAndStar) {
  ExpectFormats({
      {"100%%", {}, "100%"},
      {"%%%s%%", {"x"}, "%x%"},
      {"без аргументов", {}, "без аргументов"},
      {"%s и %s", {"a", "b"}, "a и b"},
      {"%1:s %0:s %s", {"a", "b"}, "b a b"},  // after an index the next one follows it
      {"%1:s %s", {"a", "b", "c"}, "b c"},
      {"%0:s-%0:s", {"a"}, "a-a"},
      {"%:s", {"a"}, "a"},  // an empty index is 0
      {"%0:-4s|", {"a"}, "a   |"},
      {"%1:5.1f|", {"x", 2.25}, "  2,3|"},
      {"%*d", {5, 42}, "   42"},
      {"%-*d|", {4, 7}, "7   |"},
      {"%.*f", {1, 2.25}, "2,3"},
      {"%*.*f", {8, 3, 3.14159}, "   3,142"},
      {"%*:s", {1, "x"}, "x"},
      {"%*d|", {-5, 42}, "42|"},  // a negative width from "*" counts as none
      {"%.*s|", {-1, "abc"}, "abc|"},
      {"%0:s %2:s", {"a", "b", "c"}, "a c"},
      {"%4:s %5:s %2:s %6:s", {"", "", "05", "", "1 234", "руб.", "коп."}, "1 234 руб. 05 коп."},
  });
}

// Each case must fail with one of the two messages through TryFormat and throw through Format. The
// d type refuses 1.0, numeric text, dates and booleans, and f refuses text even when it reads as a
// number. Oversized widths, precisions and indexes are refused whether they come from the pattern
// or from '*'. A negative index from '*' is refused, although a negative width is not.
TEST(Format, BadFormatsAndArgumentsGiveTheErrorNeverACrash) {
  const std::string kInvalid = "invalid or incompatible with argument";
  const std::string kMissing = "No argument for format";
  struct Case {
    const char* fmt;
    std::vector<Value> args;
    const std::string& error;
  } cases[] = {
      {"%", {1}, kInvalid},
      {"abc %", {}, kInvalid},
      {"%5", {1}, kInvalid},
      {"%-", {1}, kInvalid},
      {"%.", {1}, kInvalid},
      {"%k", {1}, kInvalid},
      {"%ы", {1}, kInvalid},
      {"%5-d", {1}, kInvalid},
      {"%d", {"12"}, kInvalid},
      {"%d", {1.0}, kInvalid},
      {"%d", {Value()}, kInvalid},
      {"%d", {true}, kInvalid},
      {"%d", {Value::Date(1)}, kInvalid},
      {"%x", {2.5}, kInvalid},
      {"%p", {"x"}, kInvalid},
      {"%f", {"1,5"}, kInvalid},
      {"%f", {true}, kInvalid},
      {"%m", {Value::Empty()}, kInvalid},
      {"%999999999d", {1}, kInvalid},
      {"%99999999999999999999999d", {1}, kInvalid},
      {"%.99999s", {"a"}, kInvalid},
      {"%99999:s", {"a"}, kInvalid},
      {"%*d", {100000, 1}, kInvalid},
      {"%*d", {"5", 1}, kInvalid},
      {"%*:d", {-1, 1}, kInvalid},
      {"%s", {}, kMissing},
      {"%s %s", {"a"}, kMissing},
      {"%3:s", {"a"}, kMissing},
      {"%*d", {}, kMissing},
      {"%*d", {5}, kMissing},
  };
  for (const Case& c : cases) {
    const FormatResult r = TryFormat(c.fmt, c.args);
    EXPECT_FALSE(r.ok) << c.fmt;
    EXPECT_NE(r.text.find(c.error), std::string::npos) << c.fmt << ": " << r.text;
    // Format throws EConvertError in exactly the cases where TryFormat reports failure.
    EXPECT_THROW(Format(c.fmt, c.args), EConvertError) << c.fmt;
  }
}

TEST(Format, ErrorMessagesQuoteTheWholeFormat) {
  // The message quotes the whole pattern, not just the failing specifier.
  EXPECT_EQ(TryFormat("Сумма %k", {1}).text, "Format 'Сумма %k' invalid or incompatible with argument");
  EXPECT_EQ(TryFormat("%s и %s", {"a"}).text, "No argument for format '%s и %s'");
  try {
    Format("%d", {"x"});
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Format '%d' invalid or incompatible with argument");
  }
}

TEST(Format, SeparatorsComeFromTheSettings) {
  const FormatSettings english{".", ","};
  EXPECT_EQ(Format("%n|%f|%s", {1234.5, 0.5, 2.5}, english), "1,234.50|0.50|2.5");
  // SystemFormat() hands out shared settings by reference, so the old value is saved here and put
  // back at the end of the test.
  const FormatSettings saved = SystemFormat();
  SystemFormat() = FormatSettings{",", " "};
  // With no settings argument, Format and FormatFloat use the settings just stored in
  // SystemFormat.
  EXPECT_EQ(Format("%n", {1234.5}), "1 234,50");
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1 234,50");
  SystemFormat() = saved;
}

struct FloatCase {
  const char* picture;
  double value;
  const char* text;
};

// Pictures default to the comma-and-space settings unless a case passes others.
void ExpectPictures(const std::vector<FloatCase>& cases, const FormatSettings& settings = kRussian) {
  for (const FloatCase& c : cases)
    EXPECT_EQ(FormatFloat(c.picture, c.value, settings), c.text) << "'" << c.picture << "' " << c.value;
}

// A ',' anywhere in the picture turns on grouping. A '0' always prints a digit, while a '#' prints
// nothing for a zero, so "#.##" of 0 is empty. Decimals are kept up to the last '0' place and
// beyond it only while nonzero, so "0.#0#" of 1.5 shows 1,50.
TEST(FormatFloat, DigitPlacesAndGrouping) {
  ExpectPictures({
      {"#,##0", 1234.5, "1 235"},
      {"#,##0.00", 1234567.891, "1 234 567,89"},
      {"#,##0.00", -0.5, "-0,50"},
      {"#,##0", 999.5, "1 000"},
      {"#,##0", 12, "12"},
      {"0,000", 5, "0 005"},
      {"0.00,", 1234.5, "1 234,50"},  // "," anywhere asks for grouping
      {"#,##0", 1e17, "100 000 000 000 000 000"},
      {"00000", 42, "00042"},
      {"#0", 0, "0"},
      {"##0.00", 0.5, "0,50"},
      {"#.##", 0, ""},
      {"#", 0.4, ""},
      {"0.###", 1.5, "1,5"},
      {"0.###", 2, "2"},
      {"0.#0#", 1.5, "1,50"},
      {"0.#0#", 1.505, "1,505"},
      {".00", 0.5, ",50"},
      {".00", 12.5, "12,50"},
      {"0.0.0", 1.25, "1,25"},  // only the first point counts
      {"#0.00", 12345.678, "12345,68"},
  });
}

// Rounding follows the decimal value that prints, not the binary one: 1.005 is stored slightly
// below 1.005 yet still gives 1,01.
TEST(FormatFloat, RoundsHalfAwayFromZeroOnTheDecimalValue) {
  ExpectPictures({
      {"0.00", 0.125, "0,13"},
      {"0.00", 2.675, "2,68"},
      {"0.00", -2.675, "-2,68"},
      {"0.00", 1.005, "1,01"},
      {"#0.00", -1.005, "-1,01"},
      {"0.00", 9.995, "10,00"},
      {"0", 0.5, "1"},
      {"0", -0.5, "-1"},
      {"0", 2.5, "3"},
      {"0.0", 0.05, "0,1"},
      {"0.00", 0.1 + 0.2, "0,30"},
      {"0.000000", 1.0000005, "1,000001"},
  });
}

// A result that rounds to zero loses its sign and, with no zero section, uses the positive
// picture.
TEST(FormatFloat, NegativeZeroHasNoSign) {
  ExpectPictures({
      {"0.00", -0.0, "0,00"},
      {"0.00", -0.001, "0,00"},
      {"#,##0", -0.4, "0"},
      {"0.0;(0.0)", -0.01, "0,0"},
  });
}

TEST(FormatFloat, Sections) {
  ExpectPictures({
      {"0.00;(0.00)", -2, "(2,00)"},
      {"0.00;(0.00)", 2, "2,00"},
      {"0.00;(0.00)", 0, "0,00"},
      {"0.00;-0.00;\"ноль\"", 0, "ноль"},
      {"0.00;-0.00;\"ноль\"", 0.004, "ноль"},  // rounds to zero
      {"0.0;(0.0);'—'", -0.01, "—"},           // under the negative picture
      {"0.00;;\"ноль\"", -3, "-3,00"},         // empty negative section
      {"0.00;;\"ноль\"", 0, "ноль"},
      {"0.00;(0.00);", 0, "0,00"},    // empty zero section
      {"0;(0);\"z\";\"w\"", 0, "z"},  // a fourth section is ignored
      {"\"a;b\"0;(0)", 5, "a;b5"},    // ";" in quotes is text
      {"\"a;b\"0;(0)", -5, "(5)"},
      {";(0)", 5, "5"},  // empty positive section: general form
      {";(0)", -5, "(5)"},
      {";;", 2.5, "2,5"},
      {"##############;;0", 0, "0"},
      {"##############;;0", 12, "12"},
  });
}

// Literals keep their place among the digits. Extra integer digits go before the leftmost digit
// place, so "000-00" of 1234567 gives 12345-67. The minus comes ahead of everything, even a
// literal '('.
TEST(FormatFloat, LiteralsStandAmongTheDigits) {
  ExpectPictures({
      {"000-00", 12345, "123-45"},
      {"000-00", 1234567, "12345-67"},
      {"000-00", 12, "000-12"},
      {"##-##", 5, "-5"},
      {"0-0", -12, "-1-2"},
      {"\"№ \"0", 7, "№ 7"},
      {"'руб. '0.00", 5, "руб. 5,00"},
      {"0.00 руб.", 5, "5,00 руб"},  // a second "." is ignored, as in every picture
      {"0.00 \"руб.\"", 5, "5,00 руб."},
      {"(0)", -5, "-(5)"},
      {"\"E+\"0", 5, "E+5"},
      {"abc", 5, "abc"},
      {"\"ноль\"", 5, "ноль"},
      {"\"abc", 5, "abc"},  // an unterminated quote runs to the end
      {"0%", 50, "50%"},
  });
}

// After E or e, '+' always shows the exponent sign and '-' only when it is negative. The zeros
// after the sign set the least number of exponent digits, so "0E+0000" of 1e100 gives 0100. The
// digit places before the point shape the mantissa: "00.0E+0" of 1234 gives 12,3E+2.
TEST(FormatFloat, Scientific) {
  ExpectPictures({
      {"0.00E+00", 1234, "1,23E+03"},
      {"0.00E+00", 0.000123, "1,23E-04"},
      {"0.00E-00", 1234, "1,23E03"},
      {"0.00E-00", 0.000123, "1,23E-04"},
      {"0.00e+0", 1234, "1,23e+3"},
      {"00.0E+0", 1234, "12,3E+2"},
      {"0.00E+00", 0, "0,00E+00"},
      {"0.00E+00", -9.999, "-1,00E+01"},
      {"#.###E-0", 0.5, "5E-1"},
      {"0E+0000", 1e100, "1E+0100"},
      {"0.00E+00", 1e300, "1,00E+300"},
      {"0E+", 5, "5E+0"},
  });
}

// An empty picture, NaN, the infinities and numbers too long for plain digits fall back to the
// general form. 1e17 prints in full under "#,##0", while 1e18 under "0" is written 1E18.
TEST(FormatFloat, GeneralFormForEmptyPictureHugeValuesAndNonNumbers) {
  ExpectPictures({
      {"", 2.5, "2,5"},
      {"", 1e20, "1E20"},
      {"#,##0.00", 1e300, "1E300"},
      {"0", 1e18, "1E18"},
      {"0", -1e19, "-1E19"},
      {"0", 999999999999999, "999999999999999"},
      {"0.00", std::nan(""), "NAN"},
      {"0.00", std::numeric_limits<double>::infinity(), "INF"},
      {"0.00", -std::numeric_limits<double>::infinity(), "-INF"},
      {"0.00", std::numeric_limits<double>::max(), "1,79769313486232E308"},
      {"0.00", std::numeric_limits<double>::denorm_min(), "0,00"},
  });
}

TEST(FormatFloat, ExplicitSeparators) {
  // The picture keeps '.' for the decimal point and ',' for grouping; only the characters written
  // out change.
  ExpectPictures({{"0.00", 12.5, "12.50"}, {"#,##0.00", 1234.5, "1,234.50"}}, {".", ","});
  // Any string may serve as the decimal separator, here '-'.
  ExpectPictures({{"0.00", 12.5, "12-50"}}, {"-", " "});
}

// Every picture, including one of 5000 zeros, must return for each value and give a text below
// 6000 bytes.
TEST(FormatFloat, StrangePicturesNeverCrash) {
  const std::string pictures[] = {
      "E+",   "e-",   ".",   ",",   ";",    "';'",  "\"",   "0E+0E+0", "#E-",       "0.#E+00",
      "'0'0", "...0", "0;;", ";;;", "E+00", ".E+0", "0,,,", "#.#.#",   "\"\";\"\"", std::string(5000, '0')};
  const double values[] = {0, -0.0, 1, -1, 0.5, 1e-300, 1e300, -123456.789};
  for (const std::string& p : pictures)
    for (double v : values) {
      const std::string text = FormatFloat(p, v, kRussian);
      EXPECT_LT(text.size(), 6000u) << p;
    }
}

}  // namespace
}  // namespace ks
