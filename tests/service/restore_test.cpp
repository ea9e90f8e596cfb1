// Restoring backup archives: the round trip, the database identifier, the
// tables an archive does not hold, and archives that are refused without a
// change to the data folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/errors.h"
#include "base/keytext.h"
#include "base/rucase.h"
#include "base/settingkeys.h"
#include "service/backup.h"
#include "service/servicefixture.h"
#include "shell/appstate.h"
#include "shell/database.h"
#include "shell/dataservice.h"
#include "storage/engine/table.h"
#include "storage/fileswap.h"

namespace ks {
namespace {
namespace fs = std::filesystem;

using RestoreTest = test::ServiceTest;

bool HasCountry(TDataModules& m, const std::string& name) {
  TCBDataSet& country = *m.find.FindTable("COUNTRY");
  country.SetIndexName("INAME");
  return country.FindKey(RuUpper(name));
}

TEST_F(RestoreTest, ARoundTripBringsBackEveryTable) {
  OpenWithRows();
  const std::string before = DumpAll();
  const fs::path archive = Backups() / "bk040305.zip";
  fs::create_directories(Backups());
  ASSERT_EQ(BackupDatabase(archive), kOpenOk);

  // Changes after the backup: rows added, deleted, a memo rewritten, and a
  // new identifier of the installation.
  AddRow("COUNTRY", {{"FNAME", Value("Испания")}});
  AddRow("MODEL", {{"FNAME", Value("Ручка")}});
  TCBDataSet& firm = *modules_.find.FindTable("FIRM");
  firm.First();
  firm.Delete();
  TCBDataSet& doc = *modules_.find.FindTable("DOC");
  doc.SetIndexName("");
  doc.First();
  doc.Edit();
  doc.FieldByName("FCOMPLEX").SetAsString("B=C:другой текст");
  doc.Post();
  KeepDbgid(777);
  ASSERT_NE(DumpAll(), before);
  ASSERT_TRUE(HasCountry(modules_, "Испания"));

  const std::optional<int> result = RestoreDatabase(archive);
  ASSERT_EQ(result, std::optional<int>(kOpenOk));
  EXPECT_TRUE(ui_.WasShown(kRestoreQuestion));
  EXPECT_EQ(ui_.shown.front().preset, Preset::Safe);  // starts on "Нет"
  EXPECT_EQ(DumpAll(), before);
  // The indexes are the restored data's, not the old ones.
  EXPECT_FALSE(HasCountry(modules_, "Испания"));
  EXPECT_TRUE(HasCountry(modules_, "Франция"));
  EXPECT_TRUE(fs::exists(Data() / "COUNTRY.CDX"));
  // The installation keeps its identifier.
  EXPECT_EQ(App().dbgid, 777);
  EXPECT_EQ(StoredDbgid(Data()), std::optional<int32_t>(777));
  EXPECT_FALSE(fs::exists(Data() / "restore.tmp"));
}

TEST_F(RestoreTest, TablesTheArchiveDoesNotHoldStayAsTheyAre) {
  OpenWithRows();
  fs::create_directories(Backups());
  ASSERT_EQ(BackupDatabase(Backups() / "a.zip"), kOpenOk);  // without BANK
  AddRow("BANK", {{"NAMEP", Value("ПАО Банк")}});
  AddRow("COUNTRY", {{"FNAME", Value("Испания")}});
  ASSERT_EQ(RestoreDatabase(Backups() / "a.zip"), std::optional<int>(kOpenOk));
  TCBDataSet& bank = *modules_.find.FindTable("BANK");
  bank.First();
  ASSERT_FALSE(bank.Eof());
  EXPECT_EQ(bank.FieldByName("NAMEP").AsString(), "ПАО Банк");
  EXPECT_FALSE(HasCountry(modules_, "Испания"));
}

TEST_F(RestoreTest, NoToTheQuestionChangesNothing) {
  OpenWithRows();
  fs::create_directories(Backups());
  ASSERT_EQ(BackupDatabase(Backups() / "a.zip"), kOpenOk);
  AddRow("COUNTRY", {{"FNAME", Value("Испания")}});
  ui_.answers = {Answer::No};
  EXPECT_EQ(RestoreDatabase(Backups() / "a.zip"), std::nullopt);
  EXPECT_TRUE(HasCountry(modules_, "Испания"));
}

TEST_F(RestoreTest, AMissingArchiveIsNamed) {
  OpenWithRows();
  try {
    RestoreDatabase(dir_ / "nofile.zip");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Файл " + (dir_ / "nofile.zip").string() + " не найден");
  }
  EXPECT_FALSE(ui_.WasShown(kRestoreQuestion));
}

TEST(RestoreTarget, NamesOfTableFilesOnly) {
  struct Case {
    std::string entry;
    std::string table;  // "" when refused, "-" for a folder
    std::string extension;
  } cases[] = {
      {"COUNTRY.DBF", "COUNTRY", ".DBF"},
      {"country.dbf", "COUNTRY", ".DBF"},
      {"backup/Doc.Fpt", "DOC", ".FPT"},
      {"a\\b\\FIRM.DBF", "FIRM", ".DBF"},
      {"./LINES.DBF", "LINES", ".DBF"},
      {"backup/", "-", ""},
      {"../COUNTRY.DBF", "", ""},
      {"a/../../COUNTRY.DBF", "", ""},
      {"a\\..\\COUNTRY.DBF", "", ""},
      {"/tmp/COUNTRY.DBF", "", ""},
      {"\\COUNTRY.DBF", "", ""},
      {"C:COUNTRY.DBF", "", ""},
      {"c:\\data\\COUNTRY.DBF", "", ""},
      {"COUNTRY.CDX", "", ""},
      {"COUNTRY.DBF.bak", "", ""},
      {"COUNTRY.old.DBF", "", ""},
      {"GOODSLST.DBF", "", ""},  // a memory table has no file
      {"NOTES.DBF", "", ""},
      {"COUNTRY", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    if (c.table.empty()) {
      EXPECT_THROW(RestoreTargetOf(c.entry), Exception) << c.entry;
      continue;
    }
    const std::optional<RestoreTarget> target = RestoreTargetOf(c.entry);
    if (c.table == "-") {
      EXPECT_FALSE(target) << c.entry;
      continue;
    }
    ASSERT_TRUE(target) << c.entry;
    EXPECT_EQ(target->table->name, c.table) << c.entry;
    EXPECT_EQ(target->extension, c.extension) << c.entry;
  }
}

TEST_F(RestoreTest, BadArchivesAreRefusedAndTheFolderStaysAsItWas) {
  OpenWithRows();
  CloseDatabase();
  const auto before = test::FolderFiles(Data());
  const std::string model = before.at("MODEL.DBF");
  const std::string country = before.at("COUNTRY.DBF");
  test::WriteFile(dir_ / "text.zip", "PK but not really an archive");
  struct Case {
    std::string label;
    std::vector<test::ZipItem> items;  // a good MODEL.DBF comes first in each
    std::string message;               // a part of the message
  } cases[] = {
      {"parent folder", {{"../x.DBF", country}}, "Недопустимое имя файла в архиве: ../x.DBF"},
      {"absolute name", {{"/tmp/COUNTRY.DBF", country}}, "Недопустимое имя файла в архиве: /tmp/COUNTRY.DBF"},
      {"unknown table", {{"NOTES.DBF", country}}, "Файл NOTES.DBF в архиве не относится к базе данных"},
      {"index file", {{"COUNTRY.CDX", "x"}}, "Файл COUNTRY.CDX в архиве не относится к базе данных"},
      {"not a table",
       {{"COUNTRY.DBF", std::string(600, '\x7F')}},
       "Файл COUNTRY.DBF в архиве поврежден или не является таблицей"},
      {"cut table",
       {{"COUNTRY.DBF", country.substr(0, country.size() - 70)}},
       "Файл COUNTRY.DBF в архиве поврежден или не является таблицей"},
      // Refused at their first bytes, before the rest is written out.
      {"a large entry of zeros",
       {{"FIRM.DBF", std::string(size_t{8} << 20, '\0')}},
       "Файл FIRM.DBF в архиве поврежден или не является таблицей"},
      {"a table header that claims fewer records than the entry holds",
       {{"COUNTRY.DBF", country + std::string(size_t{1} << 20, ' ')}},
       "Файл COUNTRY.DBF в архиве поврежден или не является таблицей"},
      {"a memo file of junk",
       {{"DOC.DBF", before.at("DOC.DBF")}, {"DOC.FPT", std::string(100000, 'x')}},
       "Файл DOC.FPT в архиве поврежден или не является таблицей"},
      {"truncated deflate stream", {{"COUNTRY.DBF", country, true}}, "Файл COUNTRY.DBF в архиве поврежден"},
      {"twice",
       {{"COUNTRY.DBF", country}, {"old/country.dbf", country}},
       "Файл COUNTRY.DBF встречается в архиве дважды"},
      {"memo without its table",
       {{"DOC.FPT", before.at("DOC.FPT")}},
       "В архиве нет файла DOC.DBF для файла DOC.FPT"},
      {"a table whose memo file is missing",
       {{"DOC.DBF", before.at("DOC.DBF")}},
       "Файл DOC.DBF в архиве поврежден или не является таблицей"},
  };
  auto refused = [&](const std::string& label, const fs::path& archive, const std::string& message) {
    auto hold = TFolderHold::TryAcquire(Data());
    ASSERT_TRUE(hold);
    try {
      RestoreBackup(*hold, archive);
      ADD_FAILURE() << label << ": restored";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << label << ": " << e.what();
    }
    hold.reset();
    EXPECT_EQ(test::FolderFiles(Data()), before) << label;
    EXPECT_FALSE(fs::exists(Data() / "restore.tmp")) << label;
  };
  for (Case& c : cases) {
    c.items.insert(c.items.begin(), {"MODEL.DBF", model});
    test::MakeZip(dir_ / "bad.zip", c.items);
    refused(c.label, dir_ / "bad.zip", c.message);
  }
  test::MakeZip(dir_ / "empty.zip", {});
  refused("empty archive", dir_ / "empty.zip", (dir_ / "empty.zip").string());
  refused("not an archive", dir_ / "text.zip", "не является архивом ZIP или поврежден");
  // The folder still opens as it was.
  ASSERT_EQ(OpenDatabase(), kOpenOk);
  EXPECT_TRUE(HasCountry(modules_, "Франция"));
}

// A FIRM.DBF of other fields, as another tool writes it: one firm.
std::string ForeignFirmTable(const fs::path& scratch) {
  fs::create_directories(scratch);
  std::vector<engine::DbfField> fields = {{"UID", 'N', 0, 11, 0}, {"SHRTNAME", 'C', 0, 10, 0}};
  engine::Table::Create(scratch / "FIRM.DBF", fields, {});
  {
    auto t = engine::Table::Open(scratch / "FIRM.DBF", {.open_index = false});
    t->AppendStart();
    t->SetFieldBytes(0, "       1000");
    t->SetFieldBytes(1, "Чужая");
    t->Append();
  }
  return test::ReadFile(scratch / "FIRM.DBF");
}

// An archive whose FIRM.DBF has other fields than the schema's is refused
// before anything is replaced, when the archive's data is of this
// program's version (an older version's tables are upgraded at the open).
TEST_F(RestoreTest, ATableOfOtherFieldsIsRefusedBeforeAnythingIsReplaced) {
  OpenWithRows();
  CloseDatabase();
  const auto before = test::FolderFiles(Data());
  test::MakeZip(dir_ / "other.zip",
                {{"LINES.DBF", before.at("LINES.DBF")}, {"FIRM.DBF", ForeignFirmTable(dir_ / "foreign")}});
  ASSERT_EQ(OpenDatabase(), kOpenOk);
  try {
    RestoreDatabase(dir_ / "other.zip");
    FAIL() << "restored";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("FIRM.DBF"), std::string::npos) << e.what();
  }
  CloseDatabase();
  auto after = test::FolderFiles(Data());
  for (const auto& [name, bytes] : before) {
    if (RuUpper(fs::path(name).extension().string()) != ".CDX") {
      EXPECT_EQ(after[name], bytes) << name;
    }
  }
  EXPECT_FALSE(fs::exists(Data() / "restore.tmp"));
  EXPECT_FALSE(SwapPending(Data()));
}

// Restored data that does not open (here the logon refuses it) is taken
// back: the replaced files return, the warning copy holds them too, and
// the error says so.
TEST_F(RestoreTest, RestoredDataThatDoesNotOpenIsTakenBack) {
  OpenWithRows();
  fs::create_directories(Backups());
  ASSERT_EQ(BackupDatabase(Backups() / "a.zip"), kOpenOk);
  AddRow("COUNTRY", {{"FNAME", Value("Испания")}});
  const std::string before = DumpAll();
  CloseDatabase();
  const std::string country = test::ReadFile(Data() / "COUNTRY.DBF");
  ASSERT_EQ(OpenDatabase(), kOpenOk);
  int logons = 0;
  Hooks().logon = [&logons](TDataModules&) { return ++logons > 1; };
  // The logon is asked only when USERDAT.DBF exists.
  test::WriteFile(Data() / "USERDAT.DBF", test::ReadFile(Data() / "USERDAT.DBF"));
  try {
    RestoreDatabase(Backups() / "a.zip");
    FAIL() << "restored";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), kRestoreUndone);
  }
  EXPECT_EQ(logons, 2);
  EXPECT_EQ(DumpAll(), before);
  EXPECT_TRUE(HasCountry(modules_, "Испания"));
  EXPECT_EQ(test::ReadFile(Data() / "00000000.wrn" / "COUNTRY.DBF"), country);
  EXPECT_FALSE(fs::exists(Data() / "restore.tmp"));
  EXPECT_FALSE(SwapPending(Data()));
}

// A restore that another run left unfinished (its journal in the folder)
// is undone by the next open, whatever point it reached.
TEST_F(RestoreTest, AnUnfinishedRestoreIsUndoneAtTheNextOpen) {
  OpenWithRows();
  fs::create_directories(Backups());
  ASSERT_EQ(BackupDatabase(Backups() / "a.zip"), kOpenOk);
  AddRow("COUNTRY", {{"FNAME", Value("Испания")}});
  const std::string before = DumpAll();
  CloseDatabase();
  // Another run of the program swaps the files in and stops.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto hold = TFolderHold::TryAcquire(Data());
    if (hold) RestoreBackup(*hold, Backups() / "a.zip");
    _exit(hold ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(SwapPending(Data()));
  ASSERT_EQ(OpenDatabase(), kOpenOk);
  EXPECT_EQ(DumpAll(), before);
  EXPECT_TRUE(HasCountry(modules_, "Испания"));
  EXPECT_FALSE(SwapPending(Data()));
}

}  // namespace
}  // namespace ks
