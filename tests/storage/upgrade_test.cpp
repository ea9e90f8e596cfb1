/*
 * Runs single upgrade steps on a fresh test data folder: the goods tax flag, refreshed group
 * names, people of firms turned into representatives, and the restructure that empties the user
 * list. Each test fills tables with AddRow, runs one step on the folder's database and reads the
 * rows back. The fixture installs a scripted UI for the whole test through ScopedUI.
 */
#include <gtest/gtest.h>

#include "base/keytext.h"
#include "base/rucase.h"
#include "base/userinterface.h"
#include "storage/folderops.h"
#include "storage/identifiers.h"
#include "storage/upgrade.h"
#include "support/data/datafolder.h"

namespace ks {
namespace {

// Members build in declaration order, so ui_ exists before scoped_ installs it and scoped_ is
// destroyed first.
class UpgradeSteps : public ::testing::Test {
 protected:
  test::DataFolder data_;
  ScriptedUI ui_;
  ScopedUI scoped_{ui_};
};

TEST_F(UpgradeSteps, GoodsWithoutSalesTaxFlagGetIt) {
  auto goods = data_.Table("GOODS");
  goods->Open();
  // This row leaves NSP unset; the step sets it true, while the explicit false in the next row
  // must stay.
  test::DataFolder::AddRow(*goods, {{"DOCID", Value(1)}});
  test::DataFolder::AddRow(*goods, {{"DOCID", Value(2)}, {"NSP", Value(false)}});
  FixGoodsNsp(data_.db());
  goods->First();
  EXPECT_TRUE(goods->FieldByName("NSP").AsBoolean());
  goods->Next();
  EXPECT_FALSE(goods->FieldByName("NSP").AsBoolean());
}

TEST_F(UpgradeSteps, RegroupRefreshesStoredGroupNames) {
  auto groups = data_.Table("TGROUP");
  auto models = data_.Table("MODEL");
  groups->Open();
  models->Open();
  test::DataFolder::AddRow(*groups, {{"FNAME", Value("Мебель")}});
  // The UID is read back after AddRow, which fills it.
  const int64_t furniture = groups->FieldByName("UID").AsInteger();
  test::DataFolder::AddRow(
      *models, {{"FNAME", Value("Стол")}, {"GRPID", Value(furniture)}, {"GRPNAME", Value("старое")}});
  // Group 9999 does not exist, so this model's stored group name is cleared to "".
  test::DataFolder::AddRow(*models,
                           {{"FNAME", Value("Ложка")}, {"GRPID", Value(9999)}, {"GRPNAME", Value("нет")}});
  Regroup(data_.db());
  models->First();
  EXPECT_EQ(models->FieldByName("GRPNAME").AsString(), "Мебель");
  models->Next();
  EXPECT_EQ(models->FieldByName("GRPNAME").AsString(), "");
}

TEST_F(UpgradeSteps, PeopleOfFirmsBecomeRepresentatives) {
  auto firms = data_.Table("FIRM");
  auto people = data_.Table("PEOPLE");
  auto duties = data_.Table("DUTIES");
  firms->Open();
  people->Open();
  duties->Open();
  test::DataFolder::AddRow(*people, {{"SCNDNAME", Value("Петров")}});
  const int64_t petrov = people->FieldByName("UID").AsInteger();
  test::DataFolder::AddRow(*duties, {{"FNAME", Value("Директор")}});
  const int64_t director = duties->FieldByName("UID").AsInteger();
  // The chief is a person with his own position; the accountant has the
  // built-in position and nobody; the cashier is unset.
  test::DataFolder::AddRow(*firms, {{"SHRTNAME", Value("Ромашка")},
                                    {"CHIEFID", Value(petrov)},
                                    {"CHIEFDUT", Value(director)},
                                    {"ACCNTID", Value(0)},
                                    {"ACCNTDUT", Value(-2)},
                                    {"CASHDUT", Value(-3)}});
  const int64_t firm = firms->FieldByName("UID").AsInteger();
  // Returns the role names and captions for a document type; only type 30 has a chief role.
  auto roles = [](int type) {
    if (type == 30)
      return std::make_pair(std::string("руководитель;бухгалтер;кассир;сотрудник1;сотрудник2"),
                            std::string("Руководитель организации;Бухгалтер;Кассир;Сотрудник 1;Сотрудник 2"));
    return std::make_pair(std::string("сотрудник1;сотрудник2"), std::string("Сотрудник 1;Сотрудник 2"));
  };
  ConvertPeople(data_.db(), roles);
  auto reps = data_.Table("FIRMREP");
  reps->Open();
  int rows = 0;
  for (reps->First(); !reps->Eof(); reps->Next()) {
    ++rows;
    EXPECT_EQ(reps->FieldByName("FIRM").AsInteger(), firm);
    EXPECT_EQ(reps->FieldByName("DOCFTYPE").AsInteger(), 30);
    // The chief becomes the first role of type 30, and the caption comes from his own DUTIES row.
    EXPECT_EQ(reps->FieldByName("REPFIELD").AsString(), "руководитель");
    EXPECT_EQ(reps->FieldByName("PEOPLE").AsInteger(), petrov);
    EXPECT_EQ(reps->FieldByName("FDUTCAPT").AsString(), "Директор");
  }
  EXPECT_EQ(rows, 1);
  // Run again: the table is emptied first, so nothing doubles.
  ConvertPeople(data_.db(), roles);
  rows = 0;
  for (reps->First(); !reps->Eof(); reps->Next()) ++rows;
  EXPECT_EQ(rows, 1);
}

TEST_F(UpgradeSteps, TheUserListOfAnOldVersionIsEmptiedOnlyAfterACopy) {
  auto users = data_.Table("USERDAT");
  // Opened without its index.
  users->OpenIndex = false;
  users->Open();
  test::DataFolder::AddRow(*users, {{"USERINFO", Value("x")}});
  users->Close();
  // All module tables are closed before the folder is held below.
  data_.modules().CloseAll();
  {
    // No VERSION row: the list stays.
    auto lines = data_.Table("LINES", "ITBLNAME");
    lines->Open();
    // LINES keys are names upper-cased and padded to 20 characters.
    lines->FindKey(RuUpper(PadRight("VERSION", 20)));
    lines->Delete();
  }
  {
    auto hold = TFolderHold::TryAcquire(data_.path());
    ASSERT_TRUE(hold);
    // With no stored version the restructure returns an empty result and must leave USERDAT alone.
    EXPECT_TRUE(RestructureTables(data_.db(), data_.modules().main.dtbRestructure).empty());
  }
  users->Open();
  EXPECT_FALSE(users->IsEmpty());
  users->Close();
  {
    auto lines = data_.Table("LINES", "ITBLNAME");
    lines->Open();
    // Stores version 12, so the next restructure treats the folder as an old version.
    WriteStoredVersion(*lines, 12);
  }
  {
    auto hold = TFolderHold::TryAcquire(data_.path());
    // This time the hold's result is not asserted.
    RestructureTables(data_.db(), data_.modules().main.dtbRestructure);
  }
  users->Open();
  EXPECT_TRUE(users->IsEmpty());
  // The user table was first copied into this backup folder and only then emptied.
  EXPECT_TRUE(std::filesystem::exists(data_.path() / "00000000.bak" / "USERDAT.DBF"));
}

}  // namespace
}  // namespace ks
