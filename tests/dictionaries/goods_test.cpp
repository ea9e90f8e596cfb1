// The goods item editor's values and defaults, and "Изменить НДС".
#include <gtest/gtest.h>

#include "base/settingkeys.h"
#include "dictionaries/changends.h"
#include "dictionaries/dictfixture.h"
#include "dictionaries/modeleditor.h"

namespace ks {
namespace {

using test::DictFixture;
class Goods : public DictFixture {};

// SetRate treats a rate as small as 0.0000005 as no VAT. A negative rate switches VAT on and keeps
// its magnitude, so -10 becomes 10. SetUseNds(false) sets the rate to 0.
TEST_F(Goods, TheVatBoxFollowsTheRate) {
  ModelForm f;
  f.SetRate(0.0000005);
  EXPECT_FALSE(f.use_nds);
  f.SetRate(-10);
  EXPECT_TRUE(f.use_nds);
  EXPECT_EQ(f.rate, 10);
  f.SetUseNds(false);
  EXPECT_EQ(f.rate, 0);
}

// NDS is stored signed: a negative value is read as VAT included (nds_add false) with rate equal
// to its magnitude, and Null is read as no VAT.
TEST_F(Goods, TheFormReadsAndWritesVatAsStored) {
  TCBDataSet& models = Grid("MODEL");
  const int64_t included = Add(models, {{"FNAME", Value("Чай")}, {"NDS", Value(-10.0)}});
  const int64_t without = Add(models, {{"FNAME", Value("Хлеб")}});
  ASSERT_TRUE(models.Locate("UID", {Value(included)}));
  ModelForm f = ReadModelForm(models);
  EXPECT_TRUE(f.use_nds);
  EXPECT_EQ(f.rate, 10);
  EXPECT_FALSE(f.nds_add);  // "Выделить"
  ASSERT_TRUE(models.Locate("UID", {Value(without)}));
  f = ReadModelForm(models);
  EXPECT_FALSE(f.use_nds);

  // WriteModelForm reverses ReadModelForm: rate 20 with nds_add false stores -20, and use_nds off
  // stores Null. It writes into a row already in Edit state, and Post is called afterwards.
  f.SetRate(20);
  f.nds_add = false;
  models.Edit();
  WriteModelForm(f, models);
  models.Post();
  EXPECT_EQ(models.FieldByName("NDS").AsFloat(), -20);
  f.SetUseNds(false);
  models.Edit();
  WriteModelForm(f, models);
  models.Post();
  EXPECT_TRUE(models.FieldByName("NDS").IsNull());
  EXPECT_FALSE(f.GtdEditable());  // no country: "Россия"
}

// Save writes the defaults into settings, so kDefVolumeId holds the unit. PresetModelForm keeps
// the unit, which still exists, but turns the group 999999, which has no row, into 0.
TEST_F(Goods, DefaultsPresetANewItemOnlyWithRowsThatStillExist) {
  const int64_t unit = Add(Grid("TVOLUME"), {{"FNAME", Value("шт")}});
  ModelDefaults d;
  d.nds = 10;
  d.nds_add = false;
  d.nsp = false;
  d.volume = unit;
  d.group = 999999;  // deleted long ago
  d.Save();
  EXPECT_EQ(Get(keys::kDefVolumeId), unit);
  ModelForm f;
  PresetModelForm(f, ModelDefaults::Load(), find());
  EXPECT_EQ(f.volume, unit);
  EXPECT_EQ(f.group, 0);
  EXPECT_EQ(f.rate, 10);
  EXPECT_FALSE(f.nds_add);
  EXPECT_FALSE(f.nsp);
  // Once a country is set, the GTD field becomes editable, and DefaultsOf carries the country back
  // into the defaults.
  f.country = 5;
  EXPECT_TRUE(f.GtdEditable());
  EXPECT_EQ(DefaultsOf(f).country, 5);
}

// Each item checks one case: 20 becomes 18 with its sign kept (Хлеб, Сыр), while a different rate,
// a different group or no VAT leaves the item unchanged. The row locked by another program is
// skipped and counted, so changed is 2 and skipped is 1.
TEST_F(Goods, ChangeOfVatKeepsTheWayItIsAppliedAndSkipsHeldRows) {
  const int64_t food = Add(Grid("TGROUP"), {{"FNAME", Value("Еда")}});
  const int64_t tools = Add(Grid("TGROUP"), {{"FNAME", Value("Инструменты")}});
  TCBDataSet& models = Grid("MODEL");
  struct Item {
    const char* name;
    Value nds;
    int64_t group;
    Value expected;
  };
  const Item items[] = {
      {"Хлеб", Value(20.0), food, Value(18.0)},
      {"Сыр", Value(-20.0), food, Value(-18.0)},     // included stays included
      {"Молоко", Value(10.0), food, Value(10.0)},    // another rate
      {"Молоток", Value(20.0), tools, Value(20.0)},  // another group
      {"Вода", Value(), food, Value()},              // without VAT stays so
      {"Соль", Value(20.0), food, Value(20.0)},      // held by another program
  };
  std::vector<int64_t> uids;
  for (const Item& i : items)
    uids.push_back(Add(models, {{"FNAME", Value(i.name)}, {"NDS", i.nds}, {"GRPID", Value(i.group)}}));
  ASSERT_TRUE(models.Locate("UID", {Value(uids[2])}));
  // Molоко's position is remembered so the test can check that the batch puts the cursor back.
  const uint32_t current = models.RecNo();

  ChangeNdsParams p = ChangeNdsParams::Load(food);
  EXPECT_EQ(p.old_rate, 20);
  EXPECT_EQ(p.new_rate, 18);
  EXPECT_TRUE(p.all_groups);
  p.all_groups = false;
  EXPECT_EQ(p.group, food);  // the current group by default
  ChangeNdsResult r;
  {
    // LockedElsewhere holds the Соль row in the table file for this scope only, so the lock ends
    // before the rows are checked.
    test::LockedElsewhere held(data_.path(), "MODEL.DBF", uids[5]);
    r = ApplyChangeNds(models, p);
  }
  EXPECT_EQ(r.changed, 2);
  EXPECT_EQ(r.skipped, 1);
  EXPECT_EQ(models.RecNo(), current);  // back on the row it stood on
  for (size_t i = 0; i < uids.size(); ++i) {
    ASSERT_TRUE(models.Locate("UID", {Value(uids[i])}));
    const TCBField& nds = models.FieldByName("NDS");
    if (items[i].expected.IsNull())
      EXPECT_TRUE(nds.IsNull()) << items[i].name;
    else
      EXPECT_EQ(nds.AsFloat(), items[i].expected.AsFloat()) << items[i].name;
  }
  // After Save, Load(0) returns the stored group and the all_groups flag that were cleared above.
  p.Save();
  EXPECT_FALSE(ChangeNdsParams::Load(0).all_groups);
  EXPECT_EQ(ChangeNdsParams::Load(0).group, food);
}

TEST_F(Goods, EveryRateAndEveryGroupMatchesAllButItemsWithoutVat) {
  ChangeNdsParams p;
  p.all_rates = true;
  p.all_groups = true;
  EXPECT_TRUE(ChangeNdsMatches(p, true, -7, 3));
  p.all_rates = false;
  p.old_rate = 18;
  EXPECT_TRUE(ChangeNdsMatches(p, true, -18.0000001, 3));
  EXPECT_FALSE(ChangeNdsMatches(p, true, 18.01, 3));
}

}  // namespace
}  // namespace ks
