// The small value types and conversions other parts share: the named-value
// set and key texts.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "documents/keyvalue.h"
#include "documents/varlist.h"

namespace ks {
namespace {

// Names are stored upper-cased, so "beta" and "BETA" are one entry and the later Set (value 2)
// wins. That gives three entries from four Sets. Cyrillic names are upper-cased too, an unknown
// name reads as an empty Value, and Items yields ALPHA, BETA, ДАТА in sorted order.
TEST(VarList, NamesAreUpperCasedSortedAndUnique) {
  TksVarList list;
  list.Set("Дата", Value::Date(38353));
  list.Set("beta", Value(1));
  list.Set("BETA", Value(2));
  list.Set("alpha", Value("x"));
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Get("Beta"), Value(2));
  EXPECT_EQ(list.Get("ДАТА"), Value::Date(38353));
  EXPECT_TRUE(list.Get("gamma").IsEmpty());
  std::vector<std::string> names;
  for (const auto& [name, value] : list.Items()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"ALPHA", "BETA", "ДАТА"}));
}

TEST(VarList, AssignCopiesAndClearEmpties) {
  TksVarList a, b;
  a.Set("X", Value(1));
  b.Set("Y", Value(2));
  // Assign replaces b's contents rather than merging into them, so b's own "Y" is gone afterwards.
  b.Assign(a);
  EXPECT_EQ(b.Get("X"), Value(1));
  EXPECT_FALSE(b.Has("Y"));
  a.Set("X", Value(5));
  EXPECT_EQ(b.Get("X"), Value(1));  // a copy, not shared
  b.Clear();
  EXPECT_EQ(b.Count(), 0);
}

TEST(KeyValue, VarToCBStr) {
  // An empty value becomes as many spaces as the width asks for, while integers are right-aligned
  // in ten characters whatever the width: "1005" gets six leading spaces, and -7 with width 0
  // still gets eight.
  EXPECT_EQ(VarToCBStr(Value(), 4), "    ");
  EXPECT_EQ(VarToCBStr(Value::Empty(), 2), "  ");
  EXPECT_EQ(VarToCBStr(Value(1005), 4), "      1005");
  EXPECT_EQ(VarToCBStr(Value(-7), 0), "        -7");
  EXPECT_EQ(VarToCBStr(Value("Abc "), 10), "Abc ");
  // Floats, booleans and dates each throw Exception with one fixed message; ADD_FAILURE fires only
  // if the call returns instead of throwing.
  for (const Value& v : {Value(1.5), Value(true), Value::Date(1)}) {
    try {
      VarToCBStr(v, 10);
      ADD_FAILURE() << v.AsString();
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "unsupported variant type for VarToCBStr");
    }
  }
  // KeyText upper-cases (ё becomes Ё) and then pads with spaces or cuts to the length: "Длинный
  // текст" cut at 7 keeps "ДЛИННЫЙ".
  EXPECT_EQ(KeyText("ёлка", 6), "ЁЛКА  ");
  EXPECT_EQ(KeyText("Длинный текст", 7), "ДЛИННЫЙ");
  EXPECT_EQ(KeyNumber(42), "        42");
}

}  // namespace
}  // namespace ks
