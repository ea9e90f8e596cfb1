// The rules of the dictionary tables: normalisation on post, identifiers,
// built-in positions, deletion checks with each dictionary's texts,
// renames reaching open goods views, the currency count.
#include <gtest/gtest.h>

#include "base/settingkeys.h"
#include "dictionaries/changends.h"
#include "dictionaries/dictfixture.h"
#include "dictionaries/lookup.h"
#include "dictionaries/rangescope.h"
#include "storage/openviews.h"

namespace ks {
namespace {

using test::DictFixture;

// Registers itself in OpenFrames for as long as it lives, so changes sent to open goods views
// reach it. It records each ReplaceInLines call as "key_field=key: field=value" and counts its
// redraws.
class FakeGoodsList : public IOpenGoodsList {
 public:
  FakeGoodsList() { OpenFrames().Add(this); }
  ~FakeGoodsList() override { OpenFrames().Remove(this); }
  bool HasLineWith(std::string_view, const Value&) const override { return false; }
  const IOpenDocument* Owner() const override { return nullptr; }
  void ReplaceInLines(std::string_view key_field, const Value& key, std::string_view field,
                      const Value& value) override {
    replaced.push_back(std::string(key_field) + "=" + key.AsString() + ": " + std::string(field) + "=" +
                       value.AsString());
  }
  void Redraw() override { ++redrawn; }
  std::vector<std::string> replaced;
  int redrawn = 0;
};

// An open document registered for its lifetime that records the last ShowCurrencyControls value;
// currency_shown stays empty until that method is called.
class FakeFrame : public IOpenDocument {
 public:
  FakeFrame() { OpenFrames().Add(this); }
  ~FakeFrame() override { OpenFrames().Remove(this); }
  bool IsFrameClass(std::string_view) const override { return false; }
  Value DocumentValue(std::string_view) const override { return {}; }
  std::string DocumentCaption() const override { return "Счет № 1"; }
  bool UsesCurrency(int64_t) const override { return false; }
  void ShowCurrencyControls(bool shown) override { currency_shown = shown; }
  std::optional<bool> currency_shown;
};

class DictRules : public DictFixture {};

// Append already sets NSP true. On post, the row gets a UID of 1000 or more, zero CURRID and
// CNTRYID become Null, the cleared NSP becomes true again, and GRPNAME is filled from the group's
// name.
TEST_F(DictRules, GoodsItemsAreNormalisedAndKeepTheirGroupName) {
  const int64_t group = Add(Grid("TGROUP"), {{"FNAME", Value("Инструменты")}});
  TCBDataSet& models = Grid("MODEL");
  models.Append();
  EXPECT_TRUE(models.FieldByName("NSP").AsBoolean());  // right after the append
  models.FieldByName("FNAME").SetAsString("Молоток");
  models.FieldByName("CURRID").SetAsInteger(0);
  models.FieldByName("CNTRYID").SetAsInteger(0);
  models.FieldByName("GRPID").SetAsInteger(group);
  models.FieldByName("NSP").Clear();
  models.Post();
  EXPECT_GE(models.FieldByName("UID").AsInteger(), 1000);
  EXPECT_TRUE(models.FieldByName("CURRID").IsNull());
  EXPECT_TRUE(models.FieldByName("CNTRYID").IsNull());
  EXPECT_TRUE(models.FieldByName("NSP").AsBoolean());
  EXPECT_EQ(models.FieldByName("GRPNAME").AsString(), "Инструменты");
  // The drop-down object of the other set sees the new row at once.
  EXPECT_TRUE(List("MODEL").Locate("FNAME", {Value("Молоток")}));
}

TEST_F(DictRules, EmployeesGetTheZeroPassportDateAndFirmsTheirFlags) {
  Add(Grid("PEOPLE"), {{"SCNDNAME", Value("Иванов")}});
  // The zero date, which the table layer stores as zeros (blank would be Null).
  TCBDataSet& people = Grid("PEOPLE");
  // The raw field bytes are read because going through the field accessor would not show that
  // zeros are stored rather than a blank.
  EXPECT_EQ(people.table()->FieldBytes(people.table()->FieldIndex("PSPDATE")), "00000000");
  Add(Grid("FIRM"), {{"SHRTNAME", Value("Ромашка")}});
  // A new firm gets FSELF true, and NO2NDSGN and NOSEAL set to false rather than left Null.
  EXPECT_TRUE(Grid("FIRM").FieldByName("FSELF").AsBoolean());
  EXPECT_FALSE(Grid("FIRM").FieldByName("NO2NDSGN").IsNull());
  EXPECT_FALSE(Grid("FIRM").FieldByName("NO2NDSGN").AsBoolean());
  EXPECT_FALSE(Grid("FIRM").FieldByName("NOSEAL").AsBoolean());
}

// Editing or deleting the built-in duty -1 raises Exception with its message rather than a silent
// EAbort, and leaves the set in Browse. With the prompts off, Delete is refused with a silent
// EAbort instead.
TEST_F(DictRules, BuiltInPositionsCanBeNeitherEditedNorDeleted) {
  TCBDataSet& duties = Grid("DUTIES");
  ASSERT_TRUE(duties.Locate("UID", {Value(-1)}));
  try {
    duties.Edit();
    FAIL() << "edited";
  } catch (const EAbort&) {
    FAIL() << "silent";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Должность Руководитель организации не может быть изменена");
  }
  EXPECT_EQ(duties.State(), DataSetState::Browse);
  try {
    duties.Delete();
    FAIL() << "deleted";
  } catch (const EAbort&) {
    FAIL() << "silent";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Должность Руководитель организации не может быть удалена");
  }
  DisableDeletePromt();
  EXPECT_THROW(duties.Delete(), EAbort);
  // The prompts are switched back on before the final check.
  EnableDeletePromt();
  EXPECT_TRUE(duties.Locate("UID", {Value(-1)}));
}

// Each dictionary refuses to delete a row another row uses, with its texts.
TEST_F(DictRules, ARowInUseIsKeptWithItsDictionarysRefusal) {
  // Each row gets a user: the item refers to the unit, country, group and currency; the person to
  // the duty and the firm; the representative row to the person; a document to the firm; a goods
  // line to the item.
  TdtmMain& main = modules().main;
  const int64_t unit = Add(Grid("TVOLUME"), {{"FNAME", Value("шт")}});
  const int64_t country = Add(Grid("COUNTRY"), {{"FNAME", Value("Китай")}});
  const int64_t group = Add(Grid("TGROUP"), {{"FNAME", Value("Посуда")}});
  const int64_t currency = Add(Grid("CURREXCH"), {{"FNAME", Value("USD")}, {"RATE", Value(90.0)}});
  const int64_t model = Add(Grid("MODEL"), {{"FNAME", Value("Чашка")},
                                            {"VOLID", Value(unit)},
                                            {"CNTRYID", Value(country)},
                                            {"GRPID", Value(group)},
                                            {"CURRID", Value(currency)}});
  const int64_t duty = Add(Grid("DUTIES"), {{"FNAME", Value("Директор")}});
  const int64_t firm =
      Add(Grid("FIRM"), {{"SHRTNAME", Value("Ромашка")}, {"FULLNAME", Value("ООО \"Ромашка\"")}});
  const int64_t person = Add(Grid("PEOPLE"), {{"SCNDNAME", Value("Иванов")},
                                              {"FSTNAME", Value("Иван")},
                                              {"LASTNAME", Value("Петрович")},
                                              {"DUTID", Value(duty)},
                                              {"FIRMID", Value(firm)}});
  test::DataFolder::AddRow((*main.tables.ByName("cbtFirmRep")), {{"FIRM", Value(firm)},
                                                                 {"DOCFTYPE", Value(10)},
                                                                 {"REPFIELD", Value("руководитель")},
                                                                 {"PEOPLE", Value(person)}});
  test::DataFolder::AddRow(main.cbtDoc(),
                           {{"FTYPE", Value(10)}, {"STRNUM", Value("7")}, {"FIRM", Value(firm)}});
  test::DataFolder::AddRow(*main.tables.ByName("cbtGoods"),
                           {{"DOCID", Value(5000)}, {"MODID", Value(model)}});

  const struct {
    const char* table;
    int64_t uid;
    const char* refusal;
  } kCases[] = {
      {"TVOLUME", unit, "Единица измерения шт используется в документах и не может быть удалена"},
      {"COUNTRY", country, "Страна Китай используется в документах и не может быть удалена"},
      {"TGROUP", group, "Группа Посуда используется в документах и не может быть удалена"},
      {"CURREXCH", currency, "Валюта\"USD\" используется в документах и не может быть удалена"},
      {"MODEL", model, "Товар Чашка используется в документах и не может быть удален"},
      {"DUTIES", duty, "Должность Директор используется в справочниках организаций и не может быть удалена"},
      {"PEOPLE", person, "Представитель Иванов И. П. не может быть удален"},
      {"FIRM", firm, "Фирма ООО \"Ромашка\" используется в документах и не может быть удалена"},
  };
  // For each case Delete throws EAbort, the newest refusal in links_ must be that dictionary's
  // text, something must have been shown, and the row must still be there.
  for (const auto& c : kCases) {
    TCBDataSet& grid = Grid(c.table);
    ASSERT_TRUE(grid.Locate("UID", {Value(c.uid)})) << c.table;
    EXPECT_THROW(grid.Delete(), EAbort) << c.table;
    ASSERT_FALSE(links_.refusals.empty());
    EXPECT_EQ(links_.refusals.back(), c.refusal);
    EXPECT_FALSE(links_.shown.empty()) << c.table;
    EXPECT_TRUE(grid.Locate("UID", {Value(c.uid)})) << c.table << " was deleted";
  }
}

TEST_F(DictRules, AFreeRowGoesAfterTheQuestionAndAFirmTakesItsRepresentatives) {
  const int64_t country = Add(Grid("COUNTRY"), {{"FNAME", Value("Китай")}});
  // A Cancel to the question keeps the country; after an Ok the row is gone from both the Grid and
  // the List objects.
  ui_.answers = {Answer::Cancel};
  ASSERT_TRUE(Grid("COUNTRY").Locate("UID", {Value(country)}));
  EXPECT_THROW(Grid("COUNTRY").Delete(), EAbort);
  EXPECT_TRUE(ui_.WasShown("Удалить страну «Китай» из справочника ?"));
  EXPECT_TRUE(Grid("COUNTRY").Locate("UID", {Value(country)}));
  ui_.answers = {Answer::Ok};
  Grid("COUNTRY").Delete();
  EXPECT_FALSE(Grid("COUNTRY").Locate("UID", {Value(country)}));
  EXPECT_FALSE(List("COUNTRY").Locate("UID", {Value(country)}));  // the other object too

  const int64_t firm = Add(Grid("FIRM"), {{"SHRTNAME", Value("Ромашка")}});
  // A representative row is added for the firm. Deleting the firm removes it too, and FIRMREP is
  // refreshed before the check so it rereads the table.
  test::DataFolder::AddRow((*modules().main.tables.ByName("cbtFirmRep")),
                           {{"FIRM", Value(firm)},
                            {"DOCFTYPE", Value(10)},
                            {"REPFIELD", Value("руководитель")},
                            {"FDUTCAPT", Value("Генеральный директор")}});
  ui_.answers = {Answer::Ok};
  ASSERT_TRUE(Grid("FIRM").Locate("UID", {Value(firm)}));
  Grid("FIRM").Delete();
  EXPECT_TRUE(ui_.WasShown("Удалить фирму «Ромашка» из справочника ?"));
  TCBDataSet& reps = *find().FindTable("FIRMREP");
  reps.Refresh();
  EXPECT_TRUE(reps.IsEmpty());
}

// Only a change of FNAME reaches the open goods views: it is sent as the key MODID with the field
// MODNAME, followed by a redraw. Inserts and price changes are not sent. The Grid object sees the
// new name after Refresh.
TEST_F(DictRules, ARenamedItemReachesOpenGoodsViews) {
  FakeGoodsList goods;
  const int64_t model = Add(Grid("MODEL"), {{"FNAME", Value("Чашка")}});
  EXPECT_TRUE(goods.replaced.empty());  // inserts are not tracked
  TCBDataSet& models = List("MODEL");
  ASSERT_TRUE(models.Locate("UID", {Value(model)}));
  models.Edit();
  models.FieldByName("PRICE").SetAsFloat(10);
  models.Post();
  EXPECT_TRUE(goods.replaced.empty());  // the name stayed
  models.Edit();
  models.FieldByName("FNAME").SetAsString("Кружка");
  models.Post();
  ASSERT_EQ(goods.replaced.size(), 1u);
  EXPECT_EQ(goods.replaced[0], "MODID=" + std::to_string(model) + ": MODNAME=Кружка");
  EXPECT_GT(goods.redrawn, 0);
  Grid("MODEL").Refresh();
  EXPECT_TRUE(Grid("MODEL").Locate("FNAME", {Value("Кружка")}));
}

// Renaming a group rewrites GRPNAME in each of its items except the one locked during the rename.
// The user is told one row was skipped, the other group's item keeps its name, and the views get a
// single GRPID replacement.
TEST_F(DictRules, ARenamedGroupRewritesItsItemsExceptThoseHeldElsewhere) {
  FakeGoodsList goods;
  const int64_t group = Add(Grid("TGROUP"), {{"FNAME", Value("Посуда")}});
  const int64_t other = Add(Grid("TGROUP"), {{"FNAME", Value("Мебель")}});
  const int64_t cup = Add(Grid("MODEL"), {{"FNAME", Value("Чашка")}, {"GRPID", Value(group)}});
  const int64_t plate = Add(Grid("MODEL"), {{"FNAME", Value("Тарелка")}, {"GRPID", Value(group)}});
  const int64_t chair = Add(Grid("MODEL"), {{"FNAME", Value("Стул")}, {"GRPID", Value(other)}});
  {
    test::LockedElsewhere held(data_.path(), "MODEL.DBF", plate);
    TCBDataSet& groups = Grid("TGROUP");
    ASSERT_TRUE(groups.Locate("UID", {Value(group)}));
    groups.Edit();
    groups.FieldByName("FNAME").SetAsString("Кухня");
    groups.Post();
  }
  // Reads the stored GRPNAME of an item by its UID.
  auto grpname = [&](int64_t uid) { return DictName(find(), "MODEL", Value(uid), "GRPNAME"); };
  EXPECT_EQ(grpname(cup), "Кухня");
  EXPECT_EQ(grpname(plate), "Посуда");  // held by the other program
  EXPECT_EQ(grpname(chair), "Мебель");
  EXPECT_TRUE(ui_.WasShown(SkippedRowsText(1)));
  ASSERT_EQ(goods.replaced.size(), 1u);
  EXPECT_EQ(goods.replaced[0], "GRPID=" + std::to_string(group) + ": GRPNAME=Кухня");
}

// With the default currency at 0, the first currency added becomes the default and open documents
// are told to show their currency controls. The second does not change the default. Deleting both
// resets the default to 0 and hides the controls.
TEST_F(DictRules, TheCurrencyCountShowsOrHidesCurrencyControls) {
  FakeFrame frame;
  Set(keys::kDefCurrId, 0);
  const int64_t usd = Add(Grid("CURREXCH"), {{"FNAME", Value("USD")}, {"RATE", Value(90.0)}});
  EXPECT_EQ(Get(keys::kDefCurrId), usd);  // the first one becomes the default
  EXPECT_EQ(frame.currency_shown, true);
  const int64_t eur = Add(Grid("CURREXCH"), {{"FNAME", Value("EUR")}, {"RATE", Value(100.0)}});
  EXPECT_EQ(Get(keys::kDefCurrId), usd);
  EXPECT_EQ(ExtraCurrencyCount(), 2);
  for (int64_t uid : {usd, eur}) {
    ASSERT_TRUE(Grid("CURREXCH").Locate("UID", {Value(uid)}));
    Grid("CURREXCH").Delete();
  }
  EXPECT_EQ(Get(keys::kDefCurrId), 0);
  EXPECT_EQ(frame.currency_shown, false);
  EXPECT_EQ(ExtraCurrencyCount(), 0);
}

TEST_F(DictRules, LookupsFallBackForTheOwnCountryAndCurrencyOnly) {
  // Key 0 or Null falls back to the own country and currency. In any other table a missing key
  // throws EKSDictValueNotFound, naming the key, the table file and the index.
  EXPECT_EQ(DictLookup(find(), "COUNTRY", Value(0), "FNAME").AsString(), "Россия");
  EXPECT_EQ(DictLookup(find(), "CURREXCH", Value(0), "FNAME").AsString(), "р.");
  EXPECT_EQ(DictLookup(find(), "COUNTRY", Value(), "FNAME").AsString(), "Россия");
  try {
    DictLookup(find(), "TVOLUME", Value(0), "FNAME");
    FAIL();
  } catch (const EKSDictValueNotFound& e) {
    EXPECT_STREQ(e.what(), "Ключ 0 в таблице tVolume.DBF по индексу IPRIMARY не найден");
  }
  try {
    DictLookup(find(), "MODEL", Value(15), "FNAME");
    FAIL();
  } catch (const EKSDictValueNotFound& e) {
    EXPECT_STREQ(e.what(), "Ключ 15 в таблице MODEL.DBF по индексу IPRIMARY не найден");
  }
  // DictName finds a row added after the lookups above, and returns an empty string for a missing
  // key instead of throwing.
  const int64_t unit = Add(Grid("TVOLUME"), {{"FNAME", Value("кг")}});
  EXPECT_EQ(DictName(find(), "TVOLUME", Value(unit)), "кг");  // a row added since is found
  EXPECT_EQ(DictName(find(), "TVOLUME", Value(unit + 1)), "");
}

}  // namespace
}  // namespace ks
