#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "base/codepage.h"
#include "base/date.h"
#include "base/xml/lmxml_convert.h"
#include "base/xml/lmxml_errors.h"

namespace ks {
namespace {

TEST(XmlConvert, EscapeTurnsControlsAndMarkupSignsIntoCodes) {
  struct Case {
    std::string text, escaped;
  } cases[] = {
      {"a,b", "a&#x2C;b"},
      {"\"&'<>[]", "&#x22;&#x26;&#x27;&#x3C;&#x3E;&#x5B;&#x5D;"},
      {"line1\r\nline2\t.", "line1&#x0D;&#x0A;line2&#x09;."},
      {std::string("\x01\x1F ", 3), "&#x01;&#x1F; "},
      {"ООО «Ромашка» №5 ;#=%", "ООО «Ромашка» №5 ;#=%"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LmxEscape(c.text), c.escaped) << c.text;
    EXPECT_EQ(LmxUnescape(c.escaped), c.text) << c.escaped;
  }
}

TEST(XmlConvert, EveryCodeNamesAWindows1251Byte) {
  for (int b = 1; b < 256; ++b) {
    const std::string utf8 = Cp1251ToUtf8(std::string(1, static_cast<char>(b)));
    char upper[8], lower[8];
    std::snprintf(upper, sizeof upper, "&#x%02X;", b);
    std::snprintf(lower, sizeof lower, "&#x%x;", b);
    EXPECT_EQ(LmxUnescape(upper), utf8) << upper;
    EXPECT_EQ(LmxUnescape(lower), utf8) << lower;
    EXPECT_EQ(LmxUnescape(LmxEscape(utf8)), utf8) << b;
  }
  EXPECT_EQ(LmxUnescape("&#xAB;&#xC0;&#xBB; &#xB9;"), "«А» №");
}

TEST(XmlConvert, MalformedEscapesFail) {
  const char* bad[] = {"&",        "a & b",  "&amp;",  "&#x;",  "&#x00;", "&#x0;",    "&#x100;",
                       "&#x0100;", "&#xZZ;", "&#x4G;", "&#x41", "&#41;",  "x&#x-1;y", "&#x 41;"};
  for (const char* text : bad) EXPECT_THROW(LmxUnescape(text), ElmxTagParseException) << text;
  try {
    LmxUnescape("ok &#x100; tail");
    FAIL();
  } catch (const ElmxTagParseException& e) {
    EXPECT_STREQ(e.what(), "Неверный код символа \"&#x100;\" в тексте XML");
  }
}

TEST(XmlConvert, ValuesToText) {
  struct Case {
    Value value;
    std::string text;
  } cases[] = {
      {Value(), ""},
      {Value::Empty(), ""},
      {Value(42), "42"},
      {Value(int64_t{-9000000000}), "-9000000000"},
      {Value(2.5), "2.5"},
      {Value(3.0), "3"},
      {Value(12.50), "12.5"},
      {Value(7.0), "7"},
      {Value(-0.0), "0"},
      {Value(0.1 + 0.2), "0.3"},
      {Value(-1234567.125), "-1234567.125"},
      {Value(0.123456789), "0.12345679"},
      {Value(1e-9), "0"},
      {Value(100.0), "100"},
      {Value(true), "1"},
      {Value(false), "0"},
      {Value::Date(EncodeDate(2004, 3, 5)), "2004.03.05"},
      {Value::Date(EncodeDate(2004, 3, 5) + 0.75), "2004.03.05"},
      {Value::Date(EncodeDate(1, 1, 1)), "0001.01.01"},
      {Value("a,b"), "a&#x2C;b"},
      {Value("Сумма <100>"), "Сумма &#x3C;100&#x3E;"},
  };
  for (const Case& c : cases) EXPECT_EQ(LmxValueToText(c.value), c.text) << c.text;
}

TEST(XmlConvert, ValuesTheTextCannotHoldFail) {
  const Value bad[] = {Value(std::nan("")), Value(std::numeric_limits<double>::infinity()), Value::Date(1e12),
                       Value::Date(-1e12), Value::Date(std::nan(""))};
  for (const Value& v : bad) {
    try {
      LmxValueToText(v);
      ADD_FAILURE() << "no exception";
    } catch (const ElmxTagException& e) {
      EXPECT_STREQ(e.what(), "Unsupported variant type");
    }
  }
}

TEST(XmlConvert, TextToNumbers) {
  EXPECT_EQ(LmxTextToInt("42"), 42);
  EXPECT_EQ(LmxTextToInt("-3"), -3);
  EXPECT_EQ(LmxTextToInt(""), 0);
  EXPECT_EQ(LmxTextToInt("abc"), 0);
  EXPECT_EQ(LmxTextToInt("12.5"), 0);
  EXPECT_EQ(LmxTextToInt("99999999999999999999"), 0);

  EXPECT_EQ(LmxTextToFloat("12.5"), 12.5);
  EXPECT_EQ(LmxTextToFloat("-0.125"), -0.125);
  EXPECT_EQ(LmxTextToFloat("7"), 7.0);
  EXPECT_EQ(LmxTextToFloat(""), 0.0);
  for (const char* bad : {"1,5", "abc", "1.2.3", "nan", "inf", "1e999"})
    EXPECT_THROW(LmxTextToFloat(bad), EConvertError) << bad;
}

TEST(XmlConvert, TextToDateAndBoolean) {
  EXPECT_EQ(LmxTextToDate("2004.03.05"), EncodeDate(2004, 3, 5));
  EXPECT_EQ(LmxTextToDate("2004-03-05"), EncodeDate(2004, 3, 5));  // separators are not read
  EXPECT_EQ(LmxTextToDate(""), std::nullopt);
  EXPECT_EQ(LmxTextToDate("  "), std::nullopt);
  for (const char* bad : {"2004.02.30", "2004.3.5", "abcd.ef.gh", "2004.03", "-004.03.05"})
    EXPECT_THROW(LmxTextToDate(bad), EConvertError) << bad;

  const double serial = EncodeDate(2024, 2, 29);
  EXPECT_EQ(LmxTextToDate(LmxValueToText(Value::Date(serial))), serial);

  EXPECT_TRUE(LmxTextToBool("1"));
  EXPECT_TRUE(LmxTextToBool("10"));
  EXPECT_FALSE(LmxTextToBool("0"));
  EXPECT_FALSE(LmxTextToBool(""));
  EXPECT_FALSE(LmxTextToBool("true"));
}

TEST(XmlConvert, SplitKeepsEmptyParts) {
  using V = std::vector<std::string>;
  EXPECT_EQ(LmxSplit("datapacket/dictionaries", "/"), (V{"datapacket", "dictionaries"}));
  EXPECT_EQ(LmxSplit("a//b", "/"), (V{"a", "", "b"}));
  EXPECT_EQ(LmxSplit("/a/", "/"), (V{"", "a", ""}));
  EXPECT_EQ(LmxSplit("", "/"), (V{""}));
  EXPECT_EQ(LmxSplit("1000;Иванов", ";"), (V{"1000", "Иванов"}));
  EXPECT_EQ(LmxSplit("a::b", "::"), (V{"a", "b"}));
}

}  // namespace
}  // namespace ks
