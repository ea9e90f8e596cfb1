#include <gtest/gtest.h>

#include <set>

#include "base/errors.h"
#include "documents/doccontrol.h"

namespace ks {
namespace {

TEST(DocControl, WhereABoundValueIsKept) {
  const std::set<std::string> columns = {"FDATE", "STRNUM", "FIRM", "PEOPLEID"};
  auto has_column = [&](std::string_view n) { return columns.contains(std::string(n)); };
  struct Case {
    const char* name;
    BoundPlace place;
  } cases[] = {
      {"EXT$BANK", BoundPlace::ExtRef}, {"ext$Bank", BoundPlace::ExtRef}, {"EXT$X", BoundPlace::ExtRef},
      {"EXT$", BoundPlace::Complex},    {"FDATE", BoundPlace::Column},    {"PEOPLEID", BoundPlace::Column},
      {"PURPOSE", BoundPlace::Complex}, {"EXTRA", BoundPlace::Complex},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceOfName(c.name, has_column), c.place) << c.name;
  EXPECT_EQ(ExtRefName("ext$Bank"), "Bank");
}

TEST(DocControl, OnlyNamedControlsAreBound) {
  TksEditControl a("STRNUM"), b, c("PURPOSE");
  const auto bound = BoundControls({&a, &b, nullptr, &c});
  EXPECT_EQ(bound, (std::vector<IKSDocControl*>{&a, &c}));
}

TEST(DocControl, EditGivesTextOrNull) {
  TksEditControl edit("STRNUM");
  EXPECT_TRUE(edit.GetValue().IsNull());
  edit.SetValue(Value(12));
  EXPECT_EQ(edit.GetValue(), Value("12"));
  edit.SetValue(Value::Date(38353));
  EXPECT_EQ(edit.text, "01.01.2005");
  edit.SetValue(Value());
  EXPECT_EQ(edit.text, "");
}

TEST(DocControl, ListComboGivesIndex) {
  TksListComboControl combo("PAYTYPE");
  combo.items = {"почтой", "телеграфом", "электронно"};
  EXPECT_TRUE(combo.GetValue().IsNull());
  struct Case {
    Value taken;
    int index;
  } cases[] = {{Value(2), 2},    {Value("1"), 1}, {Value(1.0), 1}, {Value(1.5), -1},
               {Value("x"), -1}, {Value(3), -1},  {Value(-1), -1}, {Value(), -1}};
  for (const Case& c : cases) {
    combo.item_index = 0;
    combo.SetValue(c.taken);
    EXPECT_EQ(combo.item_index, c.index) << c.taken.AsString();
  }
  combo.item_index = 1;
  EXPECT_EQ(combo.GetValue(), Value(1));
}

TEST(DocControl, MemoGivesEveryLineWithItsBreak) {
  TksMemoControl memo("FIRMPROP");
  EXPECT_TRUE(memo.GetValue().IsNull());
  memo.SetValue(Value("ИНН 7701\nКПП 7701\r\n"));
  EXPECT_EQ(memo.lines, (std::vector<std::string>{"ИНН 7701", "КПП 7701"}));
  EXPECT_EQ(memo.GetValue(), Value("ИНН 7701\r\nКПП 7701\r\n"));
  memo.SetValue(Value());
  EXPECT_TRUE(memo.lines.empty());
}

TEST(DocControl, CheckDateFloatAndLookup) {
  TksCheckControl check("SOLID");
  check.SetValue(Value(1));
  EXPECT_EQ(check.GetValue(), Value(true));
  check.SetValue(Value());
  EXPECT_EQ(check.GetValue(), Value(false));

  TksDateControl date("FDATE");
  date.SetValue(Value::Date(38353));
  EXPECT_EQ(date.GetValue(), Value::Date(38353));
  date.SetValue(Value("02.01.2005"));
  EXPECT_EQ(date.GetValue(), Value::Date(38354));
  date.date = 0.5;  // before day 1: no date
  EXPECT_TRUE(date.GetValue().IsNull());
  date.SetValue(Value());
  EXPECT_FALSE(date.date);

  TksFloatControl number("PRICE");
  for (const auto& [taken, held] : std::vector<std::pair<Value, double>>{{Value(12.5), 12.5},
                                                                         {Value(3), 3.0},
                                                                         {Value("7,25"), 7.25},
                                                                         {Value("abc"), 0.0},
                                                                         {Value(), 0.0},
                                                                         {Value(true), 0.0}}) {
    number.number = -1;
    number.SetValue(taken);
    EXPECT_EQ(number.number, held) << taken.AsString();
  }
  EXPECT_EQ(number.GetValue(), Value(0.0));

  TksLookupControl lookup("PARTNER");
  lookup.SetValue(Value(1005));
  EXPECT_EQ(lookup.GetValue(), Value(int64_t{1005}));
  lookup.SetValue(Value("1006"));
  EXPECT_EQ(lookup.key, 1006);
  lookup.SetValue(Value());
  EXPECT_TRUE(lookup.GetValue().IsNull());
}

}  // namespace
}  // namespace ks
