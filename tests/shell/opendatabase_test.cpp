/*
 * Tests OpenDatabase and CloseDatabase on a temporary data folder. The cases are creating every
 * schema table in an empty folder, upgrading an older folder once with a backup, a damaged table,
 * the default currency setting, locating documents by UID, and tax defaults for a new folder. The
 * fixture clears the global settings and AppState, points the database path setting at DIR/DATA,
 * and installs its own data modules and a scripted UI. So the opened database works through test
 * objects, and its messages go to ui_.shown.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/settingkeys.h"
#include "base/userinterface.h"
#include "shell/appstate.h"
#include "shell/database.h"
#include "shell/registration.h"
#include "storage/engine/table.h"
#include "storage/identifiers.h"
#include "storage/schema.h"
#include "support/tempdir.h"

namespace ks {
namespace {
namespace fs = std::filesystem;

// The program's state over a data folder of the test's own.
class OpenDatabaseTest : public ::testing::Test {
 protected:
  // Settings and App are process-wide, so each test clears them before setting its own folder.
  void SetUp() override {
    RegisterProgram();
    Settings().Clear();
    App() = AppState{};
    App().program_folder = dir_.path();
    Set(keys::kDatabasePath, (dir_ / "DATA").string());
    SetDataModules(&modules_);
  }
  // The database is closed before the modules are detached, the reverse of SetUp.
  void TearDown() override {
    CloseDatabase();
    SetDataModules(nullptr);
    Settings().Clear();
  }
  fs::path Data() const { return dir_ / "DATA"; }

  test::TempDir dir_;
  TDataModules modules_;
  ScriptedUI ui_;
  // scoped_ is declared after ui_, so ui_ exists before it is installed and is destroyed after
  // scoped_.
  ScopedUI scoped_{ui_};
};

// Regular file names in a folder, sorted. Subfolders such as backups are left out.
std::vector<std::string> Files(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.is_regular_file()) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Every file table of the schema gets a .DBF, a .CDX only when it has index tags, and a .FPT only
// when it has memo fields. A new folder does not count as upgraded, stores version 4200, and
// starts DUTIES with records whose UIDs are -1, -2 and -3.
TEST_F(OpenDatabaseTest, AnEmptyFolderGetsEveryTable) {
  ASSERT_EQ(OpenDatabase(), kOpenOk);
  const auto files = Files(Data());
  for (const TTableDef* def : Schema().FileTables()) {
    EXPECT_TRUE(std::count(files.begin(), files.end(), def->name + ".DBF")) << def->name;
    EXPECT_EQ(std::count(files.begin(), files.end(), def->name + ".CDX"), def->tags.empty() ? 0 : 1)
        << def->name;
    EXPECT_EQ(std::count(files.begin(), files.end(), def->name + ".FPT"), def->HasMemo() ? 1 : 0)
        << def->name;
  }
  EXPECT_EQ(std::count(files.begin(), files.end(), "GOODSLST.DBF"), 0);
  EXPECT_EQ(ReadStoredVersion(modules_.main.cbtLines()), 4200);
  EXPECT_FALSE(App().upgraded);
  TCBDataSet& duties = *modules_.find.FindTable("DUTIES");
  std::vector<int64_t> uids;
  for (duties.First(); !duties.Eof(); duties.Next()) uids.push_back(duties.FieldByName("UID").AsInteger());
  EXPECT_EQ(uids, (std::vector<int64_t>{-1, -2, -3}));
  // A second open leaves every file as it was.
  CloseDatabase();
  // The write time of each file is recorded, so the second open can be checked to change no file.
  // dbgid must also stay the same.
  std::map<std::string, fs::file_time_type> times;
  for (const auto& f : Files(Data())) times[f] = fs::last_write_time(Data() / f);
  const int32_t dbgid = App().dbgid;
  ASSERT_EQ(OpenDatabase(), kOpenOk);
  EXPECT_EQ(App().dbgid, dbgid);
  for (const auto& [f, t] : times) EXPECT_EQ(fs::last_write_time(Data() / f), t) << f;
}

TEST_F(OpenDatabaseTest, AnOlderFolderIsUpgradedOnce) {
  // An older folder: lower-case names, COUNTRY with a field the schema
  // does not know, FIRM with a narrower SHRTNAME, no VERSION row.
  fs::create_directories(Data());
  engine::Table::Create(Data() / "country.dbf",
                        {{"UID", 'N', 0, 11, 0}, {"FNAME", 'C', 0, 50, 0}, {"OLDCODE", 'C', 0, 5, 0}}, {});
  engine::Table::Create(Data() / "firm.dbf", {{"UID", 'N', 0, 11, 0}, {"SHRTNAME", 'C', 0, 20, 0}}, {});
  {
    TCBEngine engine;
    TCBDataBase db(&engine);
    db.SetDataPath(Data());
    TCBDataSet country(&db, "c");
    country.SetTableName("country.dbf");
    country.Open();
    country.Append();
    country.FieldByName("UID").SetAsInteger(1000);
    country.FieldByName("FNAME").SetAsString("Франция");
    country.FieldByName("OLDCODE").SetAsString("FR");
    country.Post();
    TCBDataSet firm(&db, "f");
    firm.SetTableName("firm.dbf");
    firm.Open();
    firm.Append();
    firm.FieldByName("UID").SetAsInteger(1000);
    firm.FieldByName("SHRTNAME").SetAsString("ООО «Ромашка»");
    firm.Post();
  }
  // On failure, the last message the scripted UI showed is printed.
  ASSERT_EQ(OpenDatabase(), kOpenOk) << (ui_.shown.empty() ? "" : ui_.shown.back().text);
  EXPECT_TRUE(App().upgraded);
  // The old files go into the backup folder 00000000.bak, and the user is told of the conversion.
  // The upgraded tables keep their lower-case names, and no restruct.tmp is left behind.
  EXPECT_TRUE(fs::is_directory(Data() / "00000000.bak"));
  EXPECT_TRUE(fs::exists(Data() / "00000000.bak" / "country.dbf"));
  bool told = false;
  for (const auto& m : ui_.shown)
    told = told ||
           m.text.rfind("При запуске программы было произведено преобразование структуры данных", 0) == 0;
  EXPECT_TRUE(told);
  const auto files = Files(Data());
  EXPECT_TRUE(std::count(files.begin(), files.end(), "country.dbf"));
  EXPECT_FALSE(std::count(files.begin(), files.end(), "COUNTRY.DBF"));
  EXPECT_FALSE(fs::exists(Data() / "restruct.tmp"));

  TCBDataSet& country = *modules_.find.FindTable("COUNTRY");
  country.First();
  EXPECT_EQ(country.FieldByName("FNAME").AsString(), "Франция");
  // The field the schema lacks is dropped while its record survives, and SHRTNAME is widened from
  // 20 to 30 with its text intact.
  EXPECT_EQ(country.FindField("OLDCODE"), nullptr);
  TCBDataSet& firm = *modules_.find.FindTable("FIRM");
  firm.First();
  EXPECT_EQ(firm.FieldByName("SHRTNAME").AsString(), "ООО «Ромашка»");
  EXPECT_EQ(firm.FieldByName("SHRTNAME").Size(), 30);
  EXPECT_EQ(ReadStoredVersion(modules_.main.cbtLines()), 4200);

  // A second open of the upgraded folder makes no 00000001.bak and shows no message.
  CloseDatabase();
  ui_.shown.clear();
  ASSERT_EQ(OpenDatabase(), kOpenOk);
  EXPECT_FALSE(App().upgraded);
  EXPECT_FALSE(fs::exists(Data() / "00000001.bak"));
  EXPECT_TRUE(ui_.shown.empty());
}

// 600 bytes of 0x7F written over MODEL.DBF make it unreadable, and OpenDatabase reports this as
// kOpenReadError.
TEST_F(OpenDatabaseTest, ADamagedTableGivesTheReadErrorResult) {
  ASSERT_EQ(OpenDatabase(), kOpenOk);
  CloseDatabase();
  test::WriteFile(Data() / "MODEL.DBF", std::string(600, '\x7F'));
  EXPECT_EQ(OpenDatabase(), kOpenReadError);
}

// A default currency id that matches no record becomes 0 while there are no currencies. Once one
// currency exists, the id becomes that currency's UID.
TEST_F(OpenDatabaseTest, TheDefaultCurrencyIsChecked) {
  Set(keys::kDefCurrId, 1234);
  ASSERT_EQ(OpenDatabase(), kOpenOk);
  EXPECT_EQ(Get(keys::kDefCurrId), 0);  // no currencies at all
  TCBDataSet& curr = *modules_.dict.lists.ByTable("CURREXCH");
  curr.Append();
  curr.FieldByName("FNAME").SetAsString("USD");
  curr.FieldByName("RATE").SetAsFloat(90);
  curr.Post();
  // The test never sets UID; it is read back after Post.
  const int64_t usd = curr.FieldByName("UID").AsInteger();
  CloseDatabase();
  Set(keys::kDefCurrId, 1234);
  ASSERT_EQ(OpenDatabase(), kOpenOk);
  EXPECT_EQ(Get(keys::kDefCurrId), usd);
}

// Five new documents are posted with FTYPE 10, and the UIDs 1001 and 1003 looked up here are among
// theirs. With no index selected, a Locate on UID alone still lands on the record. A wrong-typed
// value or a UID not present returns false, and the lower-case name uid is accepted.
TEST_F(OpenDatabaseTest, FastLocateByUidUsesTheLookupTwin) {
  ASSERT_EQ(OpenDatabase(), kOpenOk);
  TCBDataSet& doc = modules_.main.cbtDoc();
  for (int i = 0; i < 5; ++i) {
    doc.Append();
    doc.FieldByName("FTYPE").SetAsInteger(10);
    doc.Post();
  }
  doc.SetIndexName("");
  EXPECT_TRUE(doc.Locate("UID", {Value(1003)}));
  EXPECT_EQ(doc.FieldByName("UID").AsInteger(), 1003);
  EXPECT_FALSE(doc.Locate("uid", {Value("x")}));
  EXPECT_FALSE(doc.Locate("UID", {Value(99)}));
  EXPECT_TRUE(doc.Locate("FTYPE;UID", {Value(10), Value(1001)}));  // the standard search
  EXPECT_EQ(doc.FieldByName("UID").AsInteger(), 1001);
}

// A data folder the program creates gets today's tax rules in the settings;
// values a user chose, and the settings of an existing folder, are kept.
TEST_F(OpenDatabaseTest, ANewFolderGetsTodaysTaxDefaults) {
  // In each case the folder is deleted, so OpenDatabase creates it anew. No keys, or the old set
  // (18, NSP 1, change to 18), give 22 with NSP off, while a rate of 10 chosen by the user stays.
  // The old rate of a change is 20 in every case.
  const struct {
    const char* what;
    std::vector<std::pair<const char*, const char*>> before;  // DEFAULTS keys
    double nds, change_to;
    bool nsp;
  } kCases[] = {
      {"no keys", {}, 22, 22, false},
      {"the old defaults", {{"DEFNDS", "18"}, {"DEFNSP", "1"}, {"DEFCHNDSNEWNDS", "18"}}, 22, 22, false},
      {"chosen by the user", {{"DEFNDS", "10"}, {"DEFCHNDSNEWNDS", "10"}}, 10, 10, false},
  };
  for (const auto& c : kCases) {
    CloseDatabase();
    fs::remove_all(Data());
    Settings().EraseSection("DEFAULTS");
    for (const auto& [key, value] : c.before) Settings().WriteString("DEFAULTS", key, value);
    ASSERT_EQ(OpenDatabase(), kOpenOk) << c.what;
    EXPECT_EQ(Get(keys::kDefNds), c.nds) << c.what;
    EXPECT_EQ(Get(keys::kDefNsp), c.nsp) << c.what;
    EXPECT_EQ(Get(keys::kChangeNdsOld), 20) << c.what;
    EXPECT_EQ(Get(keys::kChangeNdsNew), c.change_to) << c.what;
  }
  // An existing folder: nothing changes.
  CloseDatabase();
  // Reopening an existing folder after DEFNDS is set to 18 keeps 18.
  Settings().WriteString("DEFAULTS", "DEFNDS", "18");
  ASSERT_EQ(OpenDatabase(), kOpenOk);
  EXPECT_EQ(Get(keys::kDefNds), 18);
}

}  // namespace
}  // namespace ks
