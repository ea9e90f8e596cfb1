// Index keys of expressions: widths and key lengths of the schema's tag
// expressions, key bytes, key order and the sortable numeric form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/keytext.h"
#include "storage/engine/expr.h"
#include "storage/engine/expr_functions.h"
#include "storage/expr_fixture.h"

namespace ks::engine {
namespace {

using testing::Layout;
using testing::Records;
using testing::Schema;

// The fields the schema's tags use, in one record.
const Layout& Table() {
  // Uses the same field widths the tag expressions below assume, with PRICE as a numeric field of
  // 19 digits and 6 decimals.
  static const Layout layout({
      {"UID", 'N', 11},      {"FNAME", 'C', 50},     {"FDATE", 'D', 8},     {"FSELF", 'L', 1},
      {"SHRTNAME", 'C', 30}, {"FULLNAME", 'C', 250}, {"FIRM", 'N', 11},     {"DOCFTYPE", 'N', 11},
      {"REPFIELD", 'C', 50}, {"FDUTCAPT", 'C', 200}, {"PEOPLE", 'N', 11},   {"FTYPE", 'N', 11},
      {"INTNUM", 'N', 11},   {"STRNUM", 'C', 200},   {"FOLDER", 'N', 11},   {"PARTNER", 'N', 11},
      {"FINDENT", 'N', 11},  {"VKEY_B", 'C', 16},    {"FLDNAME", 'C', 16},  {"DOCTYPE", 'N', 11},
      {"FTABLE", 'C', 8},    {"FUID", 'N', 11},      {"PRICE", 'N', 19, 6},
  });
  return layout;
}

std::unique_ptr<Expression> Compile(std::string_view source) {
  // Built once over the static layout, so every compiled expression resolves fields with source 0.
  static const Schema schema(Table());
  return Expression::Compile(source, schema);
}

// Starts from a blank record and writes each named field in its stored form.
std::string Record(std::initializer_list<std::pair<const char*, const char*>> values) {
  std::string rec = Table().Blank();
  for (const auto& [name, value] : values) Table().Set(rec, name, value);
  return rec;
}

std::string Key(std::string_view source, const std::string& rec) {
  return Compile(source)->EvaluateKey(Records(rec));
}

// A key's length is the sum of its parts' widths. Str(n, 10) gives 10, DTOS gives 8 and Left(x,
// 100) gives 100. So the document tag Str×3 + Left 100 + DTOS + Str comes to 10+10+10+100+8+10 =
// 148. Descend does not change a width, and a numeric or date key such as "1" or FDATE takes 8
// bytes.
TEST(ExprKeys, TagExpressionsHaveTheirKeyLengths) {
  struct Tag {
    const char* expression;
    int length;
  } tags[] = {
      {"Str(UID, 10)", 10},
      {"Upper(FNAME)+Str(UID, 10)", 60},
      {"Str(FIRM, 10)+Str(DOCFTYPE, 10)+Upper(Left(REPFIELD, 50))", 70},
      {"DTOS(FDATE)+Str(UID,10)", 18},
      {"IIF(FSELF, \"T\", \"F\")+Upper(SHRTNAME)", 31},
      {"Upper(Left(FullName, 200))", 200},
      {"Str(fType, 10)+Str(Firm, 10)+Str(IntNum, 10)+Upper(Left(StrNum, 100))+DTOS(fDate)+"
       "Str(UID, 10)",
       148},
      {"Str(Folder, 10)+Str(fType, 10)+Str(Firm, 10)+Str(Partner, 10)+Str(IntNum, 10)+"
       "Upper(Left(StrNum, 100))+DTOS(fDate)+Str(UID, 10)",
       168},
      {"Str(Folder, 10)+Str(fType, 10)+Descend(Str(IntNum, 10)+Upper(Left(StrNum, 100)))+"
       "DTOS(fDate)+Str(UID, 10)",
       148},
      {"Str(Folder, 10)+Str(fType, 10)+Str(Firm, 10)+Descend(DTOS(fDate))+Str(IntNum, 10)+"
       "Upper(Left(StrNum, 100))+Str(UID, 10)",
       158},
      {"Str(Folder, 10)+Str(fType, 10)+Upper(Left(StrNum, 100))+Str(fIndent, 10)", 130},
      {"Str(FIRM, 10)+Str(DOCFTYPE, 10)+Upper(REPFIELD)+Upper(Left(FDUTCAPT, 50))+Str(PEOPLE, 10)", 130},
      {"Str(DOCTYPE, 10)+FLDNAME+Str(UID, 10)", 36},
      {"FTABLE+Str(FUID, 10)+FNAME", 68},
      {"VKEY_B", 16},
      {"1", 8},
      {"FDATE", 8},
      {"FSELF", 1},
  };
  for (const Tag& t : tags) {
    const auto e = Compile(t.expression);
    EXPECT_EQ(e->KeyLength(), t.length) << t.expression;
    // The checked length agrees with KeyLength for every key that fits the limit.
    EXPECT_EQ(CheckedKeyLength(*e), t.length) << t.expression;
    // Every key has exactly that length, even on a blank record.
    EXPECT_EQ(e->EvaluateKey(Records(Table().Blank())).size(), static_cast<size_t>(t.length));
  }
  EXPECT_EQ(Compile(".NOT. DELETED()")->type(), ExprType::Logical);
}

// 240 bytes are accepted, but 250, and 230 + 11 = 241, are refused. A key of width 0, such as
// Trim(''), is refused too.
TEST(ExprKeys, KeysLongerThanTheLimitOrEmptyAreRefused) {
  EXPECT_THROW(CheckedKeyLength(*Compile("Upper(FULLNAME)")), ExprError);  // 250
  EXPECT_EQ(CheckedKeyLength(*Compile("Left(FULLNAME, 240)")), 240);
  EXPECT_THROW(CheckedKeyLength(*Compile("Left(FULLNAME, 230) + Str(UID, 11)")), ExprError);
  EXPECT_THROW(CheckedKeyLength(*Compile("Trim('')")), ExprError);
}

// Left clamps to the field width, so Left(FNAME, 100) gives 50. Substr(FNAME, 3) keeps 50 − 3 + 1
// = 48, and Substr(FNAME, 48, 5) is cut to 3. When a length argument is not constant, the width
// falls back to the field's width for Left and Str, or to the given length for Substr. Arithmetic
// results and Descend of a date are numeric with width 0.
TEST(ExprKeys, WidthsFollowXbase) {
  struct WidthCase {
    const char* source;
    ExprType type;
    int width;
  } cases[] = {
      {"Upper(FNAME)", ExprType::Character, 50},
      {"Left(FNAME, 10)", ExprType::Character, 10},
      {"Left(FNAME, 100)", ExprType::Character, 50},
      {"Right(FNAME, 5)", ExprType::Character, 5},
      {"Substr(FNAME, 3)", ExprType::Character, 48},
      {"Substr(FNAME, 3, 4)", ExprType::Character, 4},
      {"Substr(FNAME, 48, 5)", ExprType::Character, 3},
      {"Substr(FNAME, UID, 5)", ExprType::Character, 5},
      {"Trim(FNAME)", ExprType::Character, 50},
      {"Alltrim(FNAME) + 'x'", ExprType::Character, 51},
      {"FNAME - SHRTNAME", ExprType::Character, 80},
      {"Str(UID)", ExprType::Character, 10},
      {"Str(UID, 5, 2)", ExprType::Character, 5},
      {"IIF(FSELF, 'ab', 'abcd')", ExprType::Character, 4},
      {"DTOS(FDATE)", ExprType::Character, 8},
      {"DTOC(FDATE)", ExprType::Character, 10},
      {"Space(7)", ExprType::Character, 7},
      {"Replicate('ab', 3)", ExprType::Character, 6},
      {"Descend(FNAME)", ExprType::Character, 50},
      {"'abc'", ExprType::Character, 3},
      {"'ёлка'", ExprType::Character, 4},
      {"Left(FNAME, UID)", ExprType::Character, 50},
      {"Str(UID, UID)", ExprType::Character, 10},
      {"UID", ExprType::Numeric, 11},
      {"PRICE", ExprType::Numeric, 19},
      {"UID + 1", ExprType::Numeric, 0},
      {"Descend(FDATE)", ExprType::Numeric, 0},
      {"FDATE", ExprType::Date, 8},
      {"FSELF", ExprType::Logical, 1},
  };
  for (const WidthCase& c : cases) {
    const auto e = Compile(c.source);
    EXPECT_EQ(e->type(), c.type) << c.source;
    EXPECT_EQ(e->width(), c.width) << c.source;
  }
}

TEST(ExprKeys, CharacterKeysAreUpperCasedCp1251) {
  const std::string rec = Record({{"FNAME", "ёлка"}, {"UID", "1005"}});
  const std::string key = Key("Upper(FNAME)+Str(UID, 10)", rec);
  EXPECT_EQ(key, "\xA8\xCB\xCA\xC0" + std::string(46, ' ') + "      1005");
  // The same key built from the helpers: the upper-cased name padded to 50 bytes, then the uid
  // right-aligned in 10.
  EXPECT_EQ(key, KeyBytes("ёлка", 50) + Str(1005, 10));

  const std::string doc = Record({{"FTYPE", "10"},
                                  {"FIRM", "7"},
                                  {"INTNUM", "15"},
                                  {"STRNUM", "15-а"},
                                  {"FDATE", "05.03.2024"},
                                  {"UID", "1005"}});
  EXPECT_EQ(Key("Str(fType, 10)+Str(Firm, 10)+Str(IntNum, 10)+Upper(Left(StrNum, 100))+"
                "DTOS(fDate)+Str(UID, 10)",
                doc),
            Str(10) + Str(7) + Str(15) + KeyBytes("15-а", 100) + "20240305" + Str(1005));
  // A blank date keys as blanks inside a character key.
  EXPECT_EQ(Key("DTOS(FDATE)+Str(UID,10)", Record({{"UID", "-1"}})), std::string(8, ' ') + "        -1");
}

TEST(ExprKeys, OtherKeyTypes) {
  const std::string rec = Record({{"FDATE", "01.01.2000"}, {"FSELF", "T"}, {"PRICE", "1.5"}});
  // A date key is the NumericKey of its Julian day, and a blank date keys as 0.
  EXPECT_EQ(JulianDay(EncodeDate(2000, 1, 1)), 2451545);
  EXPECT_EQ(Key("FDATE", rec), NumericKey(2451545));
  EXPECT_EQ(Key("FDATE", Table().Blank()), NumericKey(0));
  EXPECT_EQ(Key("PRICE", rec), NumericKey(1.5));
  EXPECT_EQ(Key("1", rec), NumericKey(1));
  EXPECT_EQ(Key("FSELF", rec), "T");
  // A logical key is one byte, and a blank field counts as false.
  EXPECT_EQ(Key("FSELF", Table().Blank()), "F");
}

TEST(ExprKeys, KeyIntoABufferMatchesAndReusesIt) {
  const auto e = Compile("Upper(FNAME)+Str(UID, 10)");
  const std::string a = Record({{"FNAME", "Петров"}, {"UID", "1"}});
  const std::string b = Record({{"FNAME", "Ан"}, {"UID", "22"}});
  // The buffer's old contents must not leak into the result, including when the second key follows
  // a longer name.
  std::string buffer = "left over";
  e->EvaluateKey(Records(a), buffer);
  EXPECT_EQ(buffer, e->EvaluateKey(Records(a)));
  e->EvaluateKey(Records(b), buffer);
  EXPECT_EQ(buffer, e->EvaluateKey(Records(b)));
}

// Records sorted by the key of `source`, as the values they were built from.
std::vector<std::string> SortedBy(std::string_view source, const char* field,
                                  const std::vector<std::string>& values) {
  // Each value goes into its own one-field record. The records are stable-sorted by raw key bytes
  // and returned as the original values.
  const auto e = Compile(source);
  std::vector<std::pair<std::string, std::string>> keyed;
  for (const std::string& v : values)
    keyed.emplace_back(e->EvaluateKey(Records(Record({{field, v.c_str()}}))), v);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<std::string> out;
  for (const auto& k : keyed) out.push_back(k.second);
  return out;
}

std::vector<std::string> Reversed(std::vector<std::string> v) {
  std::reverse(v.begin(), v.end());
  return v;
}

TEST(ExprKeys, KeyOrderAndDescend) {
  // std::string compares as unsigned bytes, as the index does.
  const std::vector<std::string> names = {"яков", "Борис", "abc", "ёлка", "Zed", "борисов"};
  // Latin sorts ahead of Cyrillic, and Ё ahead of the other Cyrillic letters. Because keys are
  // upper-cased, "Борис" and "борисов" are compared as a prefix and its extension.
  const std::vector<std::string> by_name = {"abc", "Zed", "ёлка", "Борис", "борисов", "яков"};
  EXPECT_EQ(SortedBy("Upper(FNAME)", "FNAME", names), by_name);
  EXPECT_EQ(SortedBy("Descend(Upper(FNAME))", "FNAME", names), Reversed(by_name));

  const std::vector<std::string> prices = {"0.5", "-1", "10000000000", "0", "-0.5", "-10000000000", "1"};
  const std::vector<std::string> by_price = {"-10000000000", "-1", "-0.5", "0", "0.5", "1", "10000000000"};
  EXPECT_EQ(SortedBy("PRICE", "PRICE", prices), by_price);
  EXPECT_EQ(SortedBy("Descend(PRICE)", "PRICE", prices), Reversed(by_price));
  // Str keys order as text: -1 comes before identifiers of four digits.
  EXPECT_EQ(SortedBy("Str(UID, 10)", "UID", {"1005", "-1", "1000"}),
            (std::vector<std::string>{"-1", "1000", "1005"}));

  const std::vector<std::string> dates = {"05.03.2024", "", "31.12.2099", "01.01.1900"};
  const std::vector<std::string> by_date = {"", "01.01.1900", "05.03.2024", "31.12.2099"};
  // A blank date keys as 0 and sorts first, both as a numeric key and as DTOS blanks.
  EXPECT_EQ(SortedBy("FDATE", "FDATE", dates), by_date);
  EXPECT_EQ(SortedBy("Descend(FDATE)", "FDATE", dates), Reversed(by_date));
  EXPECT_EQ(SortedBy("DTOS(FDATE)", "FDATE", dates), by_date);
  EXPECT_EQ(SortedBy("Descend(DTOS(FDATE))", "FDATE", dates), Reversed(by_date));

  EXPECT_EQ(SortedBy("FSELF", "FSELF", {"T", "F"}), (std::vector<std::string>{"F", "T"}));
  EXPECT_EQ(SortedBy("Descend(FSELF)", "FSELF", {"F", "T"}), (std::vector<std::string>{"T", "F"}));
}

TEST(ExprKeys, DescendInsideAKeyReversesOnlyItsPart) {
  // DFOLDER: folder ascending, then numbers descending.
  const char* tag =
      "Str(Folder, 10)+Str(fType, 10)+Descend(Str(IntNum, 10)+Upper(Left(StrNum, 100)))+"
      "DTOS(fDate)+Str(UID, 10)";
  const auto e = Compile(tag);
  auto key = [&](const char* folder, const char* num) {
    return e->EvaluateKey(Records(
        Record({{"FOLDER", folder}, {"FTYPE", "10"}, {"INTNUM", num}, {"STRNUM", num}, {"UID", "1"}})));
  };
  // Inside the Descend part, IntNum 2 sorts before 1. The folder prefix stays ascending, so folder
  // 1 still sorts before folder 2.
  EXPECT_LT(key("1", "2"), key("1", "1"));
  EXPECT_LT(key("1", "1"), key("2", "9"));
}

TEST(ExprNumericKey, SortableForm) {
  const double inf = std::numeric_limits<double>::infinity();
  // Keys must rise strictly through the whole range, including both infinities and values near
  // zero of both signs. Each key is 8 bytes and decodes back to exactly the same double.
  const std::vector<double> ascending = {-inf,   -1e300, -1e10, -1,   -0.5,  -1e-300, 0,
                                         1e-300, 0.5,    1,     1e10, 1e300, inf};
  for (size_t i = 0; i + 1 < ascending.size(); ++i)
    EXPECT_LT(NumericKey(ascending[i]), NumericKey(ascending[i + 1])) << ascending[i];
  for (const double v : ascending) {
    EXPECT_EQ(NumericKey(v).size(), 8u);
    EXPECT_EQ(NumericFromKey(NumericKey(v)), v);
  }
  EXPECT_LT(NumericKey(-1), NumericKey(0));
  EXPECT_LT(NumericKey(0), NumericKey(0.5));
  EXPECT_LT(NumericKey(0.5), NumericKey(1e10));
  EXPECT_EQ(NumericKey(1), std::string("\xBF\xF0\0\0\0\0\0\0", 8));
  EXPECT_EQ(NumericKey(-1), std::string("\x40\x0F\xFF\xFF\xFF\xFF\xFF\xFF", 8));
  // Negative zero and NaNs of either sign each get a single key, and the NaN key sorts above
  // +infinity.
  EXPECT_EQ(NumericKey(-0.0), NumericKey(0));
  EXPECT_EQ(NumericKey(std::nan("")), NumericKey(-std::nan("")));
  EXPECT_GT(NumericKey(std::nan("")), NumericKey(inf));
  EXPECT_TRUE(std::isnan(NumericFromKey(NumericKey(std::nan("")))));
  // Input that is not 8 bytes long is refused.
  EXPECT_THROW(NumericFromKey("short"), ExprError);
}

TEST(ExprKeys, FastStrMatchesStr) {
  const double values[] = {
      0,    -0.0, 1,   -1,   7,   1005, -1005, 999999999, 1e10, -1e10, 999999999999999, -999999999999999,
      1e15, 1e16, 2.5, -2.5, 0.4, -0.4};
  for (const double v : values)
    for (const int width : {0, 1, 3, 10, 11, 20}) {
      std::string fast;
      expr::AppendStr(fast, v, width, 0);
      EXPECT_EQ(fast, Str(v, width, 0)) << v << " " << width;
    }
}

}  // namespace
}  // namespace ks::engine
