// The start-up import of bnkseek.dbf from the program folder: after an
// upgrade from a version below 4000 or with /bankimport; a bad file is
// reported and the database opens all the same.
#include <gtest/gtest.h>

#include "base/settingkeys.h"
#include "base/userinterface.h"
#include "shell/appstate.h"
#include "shell/database.h"
#include "shell/registration.h"
#include "storage/identifiers.h"
#include "support/data/dbase3.h"
#include "support/tempdir.h"

namespace ks {
namespace {

class BankStep : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterProgram();
    Settings().Clear();
    App() = AppState{};
    App().program_folder = dir_.path();
    Set(keys::kDatabasePath, (dir_ / "DATA").string());
    SetDataModules(&modules_);
    ASSERT_EQ(OpenDatabase(), kOpenOk);  // a new folder: version 4200, no import
    CloseDatabase();
  }
  void TearDown() override {
    CloseDatabase();
    SetDataModules(nullptr);
    Settings().Clear();
    App() = AppState{};
  }
  int Banks() {
    TCBDataSet& bank = *modules_.find.FindTable("BANK");
    bank.Refresh();
    int n = 0;
    for (bank.First(); !bank.Eof(); bank.Next()) ++n;
    return n;
  }
  void WriteDirectory() {
    test::WriteDbase3(
        dir_ / "BNKSEEK.DBF", test::BnkseekFields(),
        {test::BnkseekRow(
            {{"VKEY", "44525225"}, {"NEWNUM", "044525225"}, {"NAMEP", "ПАО СБЕРБАНК"}, {"NNP", "МОСКВА"}})});
  }
  void StoreVersion(int32_t version) {
    modules_.main.cbtLines().Open();
    WriteStoredVersion(modules_.main.cbtLines(), version);
    modules_.main.cbtLines().Close();
  }

  test::TempDir dir_;
  TDataModules modules_;
  ScriptedUI ui_;
  ScopedUI scoped_{ui_};
};

TEST_F(BankStep, AnOlderFolderTakesTheDirectoryOfTheProgramFolder) {
  WriteDirectory();
  ASSERT_EQ(OpenDatabase(), kOpenOk);
  EXPECT_EQ(Banks(), 0);  // a current folder does not import
  CloseDatabase();
  StoreVersion(3999);
  ASSERT_EQ(OpenDatabase(), kOpenOk);
  EXPECT_EQ(Banks(), 1);
  EXPECT_NE(std::find(ui_.progress_log.begin(), ui_.progress_log.end(), "Подготовка справочника банков"),
            ui_.progress_log.end());
}

TEST_F(BankStep, TheSwitchForcesItAndABadFileDoesNotStopTheOpen) {
  WriteDirectory();
  App().command_line.bankimport = true;
  ASSERT_EQ(OpenDatabase(), kOpenOk);
  EXPECT_EQ(Banks(), 1);
  CloseDatabase();
  test::WriteDbase3(dir_ / "BNKSEEK.DBF", {{"NEWNUM", 'C', 9}}, {{"044525225"}});
  ASSERT_EQ(OpenDatabase(), kOpenOk);
  EXPECT_TRUE(ui_.WasShown("Поле \"VKEY\" не найдено"));
  EXPECT_EQ(Banks(), 1);  // the directory as it was
}

}  // namespace
}  // namespace ks
