#include <gtest/gtest.h>

#include "base/codepage.h"
#include "base/date.h"
#include "base/errors.h"
#include "storage/cbfield.h"

namespace ks {
namespace {

TEST(FieldText, ReadingStoredTexts) {
  struct Case {
    std::string bytes;
    char type;
    int decimals;
    Value value;
  } cases[] = {
      {Utf8ToCp1251("Ромашка   "), 'C', 0, Value("Ромашка")},
      {"   ", 'C', 0, Value("")},
      {"       1005", 'N', 0, Value(int64_t{1005})},
      {"      -12.7", 'N', 0, Value(int64_t{-12})},
      {"           ", 'N', 0, Value()},
      {"           1.500000", 'N', 6, Value(1.5)},
      {"  1 2x3.50", 'N', 2, Value(123.5)},
      {"T", 'L', 0, Value(true)},
      {"y", 'L', 0, Value(true)},
      {"F", 'L', 0, Value(false)},
      {"?", 'L', 0, Value(false)},
      {" ", 'L', 0, Value()},
      {"20040305", 'D', 0, Value::Date(38051)},
      {"00000000", 'D', 0, Value()},
      {"20040231", 'D', 0, Value()},
      {"        ", 'D', 0, Value()},
      {"2004ab05", 'D', 0, Value()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadFieldText(c.bytes, c.type, c.decimals), c.value) << c.bytes << " " << c.type;
}

TEST(FieldText, WritingValues) {
  struct Case {
    Value value;
    char type;
    int width, decimals;
    std::string bytes;
  } cases[] = {
      {Value(5), 'N', 11, 0, "          5"},
      {Value(1.5), 'N', 19, 6, "           1.500000"},
      {Value(-0.125), 'N', 19, 6, "          -0.125000"},
      {Value(2), 'N', 19, 6, "           2.000000"},
      {Value(2.5), 'N', 11, 0, "          3"},
      {Value("Ёж"), 'C', 5, 0, Utf8ToCp1251("Ёж   ")},
      {Value("Длинный текст"), 'C', 4, 0, Utf8ToCp1251("Длин")},
      {Value(true), 'L', 1, 0, "T"},
      {Value(), 'L', 1, 0, " "},
      {Value(), 'N', 11, 0, "           "},
      {Value::Date(38051), 'D', 8, 0, "20040305"},
      {Value::Date(0), 'D', 8, 0, "00000000"},
      {Value("42"), 'N', 11, 0, "         42"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WriteFieldText(c.value, "F", c.type, c.width, c.decimals), c.bytes) << c.value.AsString();
}

TEST(FieldText, WrongKindsAndOverflowsAreRefused) {
  struct Case {
    Value value;
    char type;
    int width, decimals;
    const char* message;
  } cases[] = {
      {Value(5), 'C', 10, 0, "UID is not a numeric field."},
      {Value(true), 'N', 11, 0, "UID is not a logical field."},
      {Value::Date(38051), 'N', 11, 0, "UID is not a date field."},
  };
  for (const Case& c : cases) {
    try {
      WriteFieldText(c.value, "UID", c.type, c.width, c.decimals);
      ADD_FAILURE() << c.message;
    } catch (const EDatabaseError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // A number wider than its field never spills into the next one.
  EXPECT_THROW(WriteFieldText(Value(int64_t{123456789012}), "UID", 'N', 11, 0), EDatabaseError);
  EXPECT_THROW(WriteFieldText(Value(1e15), "FSUM", 'N', 19, 6), EDatabaseError);
  EXPECT_THROW(WriteFieldText(Value("日本"), "FNAME", 'C', 10, 0), Exception);
}

TEST(FieldText, DatasetTypesOfEngineFields) {
  EXPECT_EQ(DatasetType('N', 0), FieldType::Integer);
  EXPECT_EQ(DatasetType('N', 6), FieldType::Float);
  EXPECT_EQ(DatasetType('M', 0), FieldType::Memo);
  EXPECT_EQ(DatasetType('G', 0), FieldType::Blob);
  EXPECT_EQ(DatasetType('X', 0), FieldType::Integer);
}

}  // namespace
}  // namespace ks
