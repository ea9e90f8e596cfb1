#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/errors.h"
#include "documents/rowcopy.h"

namespace ks {
namespace {

std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(RowCopyRaw, ValueForms) {
  struct Case {
    Value value;
    const char* raw;
  } cases[] = {
      {Value(), ""},
      {Value::Empty(), ""},
      {Value(-12), "I-12"},
      {Value(int64_t{5000000000}), "I5000000000"},
      {Value(1234.5), "F1234.50"},
      {Value(0.1), "F0.10"},
      {Value(3.0), "F3.00"},
      {Value(1.234), "F1.234"},
      {Value(-0.125), "F-0.125"},
      {Value(1e20), "F100000000000000000000.00"},
      {Value(1e-7), "F0.0000001"},
      {Value("Гвозди\tх"), "SГвозди\tх"},
      {Value("a\r\nb"),
       "Sa\x01\x02"
       "b"},
      {Value(true), "BT"},
      {Value(false), "BF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ksVarToRaw(c.value), c.raw);
    if (!c.value.IsEmpty()) {
      EXPECT_EQ(ksRawToVar(c.raw), c.value) << c.raw;
    }
  }
}

TEST(RowCopyRaw, NumbersReadBackExactly) {
  const double samples[] = {
      1.234, 0.1 + 0.2, 1.0 / 3.0, 123456789.123456789, 5e-324, std::numeric_limits<double>::max(), -2.5e-10};
  for (double x : samples) {
    const std::string raw = ksVarToRaw(Value(x));
    EXPECT_EQ(raw.find_first_of("eE"), std::string::npos) << raw;
    EXPECT_EQ(ksRawToVar(raw).AsFloat(), x) << raw;
  }
}

TEST(RowCopyRaw, RefusedForms) {
  EXPECT_EQ(MessageOf([] { ksVarToRaw(Value::Date(38353)); }), "unsupported variant type for ksVarToRaw");
  EXPECT_THROW(ksVarToRaw(Value(std::numeric_limits<double>::quiet_NaN())), Exception);
  EXPECT_EQ(MessageOf([] { ksRawToVar("D1"); }), "unsupported variant type for ksRawToVar");
  for (const char* bad :
       {"F", "F1,5", "F1e5", "F 1", "Fnan", "Finf", "I", "I1.5", "I12x", "I99999999999999999999"})
    EXPECT_THROW(ksRawToVar(bad), Exception) << bad;
  EXPECT_EQ(ksRawToVar("BX"), Value(false));
}

RowBlock GoodsBlock() {
  RowBlock b;
  b.database_id = 77;
  b.row_set = std::string(kGoodsRowSet);
  b.fields = {"MODID", "PRICE", "FCOUNT", "GTD", "NSP"};
  b.rows = {{Value(1001), Value(10.5), Value(1.234), Value("10130010/01\tA"), Value(true)},
            {Value(1002), Value(), Value(2.0), Value("две\r\nстроки"), Value(false)}};
  return b;
}

TEST(RowCopyBlock, Layout) {
  EXPECT_EQ(EncodeRowBlock(GoodsBlock()),
            "77\r\ngoods\r\nMODID\tPRICE\tFCOUNT\tGTD\tNSP\r\n"
            "I1001\tF10.50\tF1.234\tS10130010/01 A\tBT\r\n"
            "I1002\t\tF2.00\tSдве\x01\x02строки\tBF\r\n");
}

TEST(RowCopyBlock, RoundTripKeepsQuantitiesAndLineBreaks) {
  const auto back = DecodeRowBlock(EncodeRowBlock(GoodsBlock()), 77, "goods");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->fields, GoodsBlock().fields);
  ASSERT_EQ(back->rows.size(), 2u);
  EXPECT_EQ(back->rows[0][2], Value(1.234));  // not cut to 1.23
  EXPECT_EQ(back->rows[0][3], Value("10130010/01 A"));
  EXPECT_TRUE(back->rows[1][1].IsNull());
  EXPECT_EQ(back->rows[1][3], Value("две\r\nстроки"));
}

TEST(RowCopyBlock, OtherDatabaseOrRowSetIsIgnored) {
  const std::string text = EncodeRowBlock(GoodsBlock());
  EXPECT_FALSE(DecodeRowBlock(text, 78, "goods"));
  EXPECT_FALSE(DecodeRowBlock(text, 77, "people"));
  EXPECT_FALSE(DecodeRowBlock("", 77, "goods"));
  EXPECT_FALSE(DecodeRowBlock("просто текст", 77, "goods"));
  EXPECT_FALSE(DecodeRowBlock("x77\r\ngoods\r\nA\r\n", 77, "goods"));
}

TEST(RowCopyBlock, EmptyBlockAndMissingFinalBreak) {
  RowBlock empty = GoodsBlock();
  empty.rows.clear();
  const auto back = DecodeRowBlock(EncodeRowBlock(empty), 77, "goods");
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->rows.empty());
  // One field with no value is an empty line, not an empty row.
  RowBlock single{77, "goods", {"PRICE"}, {{Value()}, {Value(1.5)}}};
  const auto one = DecodeRowBlock(EncodeRowBlock(single), 77, "goods");
  ASSERT_TRUE(one);
  EXPECT_EQ(one->rows, single.rows);
  // No fields at all.
  RowBlock bare{77, "goods", {}, {{}, {}}};
  const auto none = DecodeRowBlock(EncodeRowBlock(bare), 77, "goods");
  ASSERT_TRUE(none);
  EXPECT_EQ(none->rows.size(), 2u);
  const auto last = DecodeRowBlock("77\r\ngoods\r\nA\tB\r\nI1\tSx", 77, "goods");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->rows.at(0).at(1), Value("x"));
}

TEST(RowCopyBlock, DamagedBlocksAreRefusedWithAMessage) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"77\r\ngoods", "Скопированные строки повреждены: нет списка полей"},
      {"77\r\ngoods\r\nA\tB\r\nI1\r\n", "Скопированные строки повреждены: строка 1: значений 1, а полей 2"},
      // A text copied with a raw line break splits its row in two.
      {"77\r\ngoods\r\nA\tB\r\nI1\tSa\r\nb\r\n",
       "Скопированные строки повреждены: строка 2: значений 1, а полей 2"},
      {"77\r\ngoods\r\nA\tB\r\nI1\tSx\tSy\r\n",
       "Скопированные строки повреждены: строка 1: значений 3, а полей 2"},
      {"77\r\ngoods\r\nA\r\nF12,50\r\n",
       "Скопированные строки повреждены: строка 1: Неверное число в скопированных строках: "
       "\"F12,50\""},
      {"77\r\ngoods\r\nA\r\nX1\r\n",
       "Скопированные строки повреждены: строка 1: unsupported variant type for ksRawToVar"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MessageOf([&] { DecodeRowBlock(c.text, 77, "goods"); }), c.message) << c.text;
}

}  // namespace
}  // namespace ks
