// The command-line service commands: a backup and restore round trip
// compared through `dump`, a refused archive, the maintenance commands and
// the scheduled autosave, which writes LAST1 and nothing else into ks.ini.
#include "shell/cli_service.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>

#include "base/clock.h"
#include "base/codepage.h"
#include "service/backup.h"
#include "service/servicefixture.h"
#include "shell/cli.h"
#include "shell/cli_storage.h"
#include "shell/inifile.h"
#include "storage/cbdataset.h"
#include "storage/schema.h"
#include "support/tempdir.h"

namespace ks {
namespace {
namespace fs = std::filesystem;

struct CliRun {
  int rc;
  std::string out, err;
};

class CliServiceTest : public ::testing::Test {
 protected:
  // Pointing XDG_DATA_HOME at the temporary home keeps the tool's program folder, with its backups
  // and ks.ini, inside the test's own directory, so no run touches the real user's files.
  void SetUp() override { setenv("XDG_DATA_HOME", home_.str().c_str(), 1); }
  // The backup and autosave checks below expect the tool's BACKUP folder and ks.ini under this
  // path, beneath the XDG_DATA_HOME set in SetUp.
  fs::path ProgramFolder() const { return home_ / "dokumentor"; }
  fs::path Data() const { return home_ / "DATA"; }

  // Each call builds a fresh registry and fresh streams, so no state carries over between commands
  // except what is on disk.
  CliRun Run(std::vector<std::string> argv) {
    // The data folder comes first in argv; a test that passes its own --data later (the NEW folder
    // below) relies on the later option taking effect.
    argv.insert(argv.begin(), {"--data", Data().string()});
    CliRegistry registry;
    RegisterStorageCommands(registry);
    RegisterServiceCommands(registry);
    std::ostringstream out, err;
    // The program path only lives under the temporary home and need not exist.
    const int rc = RunCli(argv, registry, home_ / "bin" / "dokumentor-cli", out, err);
    return {rc, out.str(), err.str()};
  }
  // A row added the way another program would add it.
  void AddCountry(const std::string& name) {
    // The row goes straight into COUNTRY.DBF through a dataset, not through a CLI command, so the
    // commands under test meet it as outside data.
    TCBDataBase db;
    db.SetDataPath(Data());
    TCBDataSet country(&db, "cbtCountry");
    country.SetTableName("COUNTRY.DBF");
    country.Open();
    country.Append();
    // The UID is 2000 plus the name's byte length; in UTF-8 each Cyrillic letter takes two bytes,
    // so "Франция" gives 2014 and "Испания!" gives 2015.
    country.FieldByName("UID").SetAsInteger(2000 + static_cast<int>(name.size()));
    country.FieldByName("FNAME").SetAsString(name);
    country.Post();
  }

  test::TempDir home_;
};

TEST_F(CliServiceTest, BackupAndRestoreRoundTrip) {
  ASSERT_EQ(Run({"init"}).rc, 0);
  AddCountry("Франция");
  // The dump before the backup is the reference that every later restore must reproduce exactly.
  const std::string before = Run({"dump", "COUNTRY"}).out;
  const std::string archive = (home_ / "copy.zip").string();
  const CliRun backup = Run({"backup", archive});
  ASSERT_EQ(backup.rc, 0) << backup.err;
  // On success the backup command prints only the archive path and a newline.
  EXPECT_EQ(backup.out, archive + "\n");

  AddCountry("Испания");
  // The second row must change the dump; otherwise the restore comparisons below would pass
  // without restoring anything.
  ASSERT_NE(Run({"dump", "COUNTRY"}).out, before);
  const CliRun restore = Run({"restore", archive});
  ASSERT_EQ(restore.rc, 0) << restore.err;
  EXPECT_EQ(Run({"dump", "COUNTRY"}).out, before);
  // Reading through the INAME tag must give the same output, so the index the restore leaves
  // agrees with the restored table.
  EXPECT_EQ(Run({"dump", "COUNTRY", "--tag", "INAME"}).out, before);

  // A refused archive: the message, a failure, the data as they were.
  test::MakeZip(home_ / "bad.zip", {{"../COUNTRY.DBF", "x"}});
  const CliRun bad = Run({"restore", (home_ / "bad.zip").string()});
  EXPECT_EQ(bad.rc, 1);
  // The archive entry climbs out of the data folder with "../", so the restore refuses it, exits
  // with 1 and names the entry in Russian on stderr.
  EXPECT_NE(bad.err.find("Недопустимое имя файла в архиве: ../COUNTRY.DBF"), std::string::npos);
  EXPECT_EQ(Run({"dump", "COUNTRY"}).out, before);
  // A missing archive is a failure (1); a restore with no archive argument is a usage error (2).
  EXPECT_EQ(Run({"restore", (home_ / "none.zip").string()}).rc, 1);
  EXPECT_EQ(Run({"restore"}).rc, 2);

  // Into a new folder: the bank directory, which the archive does not
  // hold, is created empty.
  const CliRun fresh = Run({"--data", (home_ / "NEW").string(), "restore", archive});
  // Here the restore target is the NEW folder given by the test, not Data(); the following dumps
  // read from the same folder.
  ASSERT_EQ(fresh.rc, 0) << fresh.err;
  EXPECT_EQ(Run({"--data", (home_ / "NEW").string(), "dump", "COUNTRY"}).out, before);
  EXPECT_EQ(Run({"--data", (home_ / "NEW").string(), "dump", "BANK"}).rc, 0);

  // Without a file name: bkYYMMDD.zip in the backup folder.
  const CliRun dated = Run({"backup"});
  ASSERT_EQ(dated.rc, 0) << dated.err;
  // With no argument the archive name comes from ManualBackupName for today's date, so this check
  // holds only while the date does not change during the test.
  const fs::path expected = ProgramFolder() / "BACKUP" / ManualBackupName(Today());
  EXPECT_EQ(dated.out, expected.string() + "\n");
  EXPECT_TRUE(fs::exists(expected));
}

TEST_F(CliServiceTest, MaintenanceCommands) {
  // Before init there is no database in Data(), so reindex fails with 1 rather than creating one.
  EXPECT_EQ(Run({"reindex"}).rc, 1);  // no database in the folder
  ASSERT_EQ(Run({"init"}).rc, 0);
  AddCountry("Франция");
  const std::string before = Run({"dump", "COUNTRY", "--tag", "INAME"}).out;
  // Each maintenance command must succeed and leave the INAME-ordered dump unchanged.
  for (const char* command : {"reindex", "pack", "repair"}) {
    const CliRun r = Run({command});
    EXPECT_EQ(r.rc, 0) << command << ": " << r.err;
    EXPECT_EQ(Run({"dump", "COUNTRY", "--tag", "INAME"}).out, before) << command;
  }
  // At least one of the three commands leaves a warning-copy folder with the first number.
  EXPECT_TRUE(fs::is_directory(Data() / "00000000.wrn"));
  // An extra argument is a usage error, exit code 2, like a restore with no archive.
  EXPECT_EQ(Run({"pack", "extra"}).rc, 2);
}

TEST_F(CliServiceTest, AutosaveWritesOnlyLast1) {
  ASSERT_EQ(Run({"init"}).rc, 0);
  fs::create_directories(ProgramFolder());
  // INTERVAL=1 with LAST1=1000 makes an autosave due; the [MINE] section belongs to nothing the
  // tool knows and must survive.
  test::WriteFile(ProgramFolder() / "ks.ini",
                  "[AUTOSAVE]\r\nINTERVAL=1\r\nLAST1=1000\r\n[MINE]\r\nKEY=value\r\n");
  const CliRun first = Run({"autosave"});
  ASSERT_EQ(first.rc, 0) << first.err;
  // The first scheduled archive is ls000001.zip in the BACKUP folder, and its path is the only
  // output.
  EXPECT_EQ(first.out, (ProgramFolder() / "BACKUP" / "ls000001.zip").string() + "\n");
  const std::string ini = test::ReadFile(ProgramFolder() / "ks.ini");
  EXPECT_NE(ini.find("LAST1=" + std::to_string(Today())), std::string::npos) << ini;
  EXPECT_NE(ini.find("KEY=value"), std::string::npos) << ini;
  EXPECT_NE(ini.find("INTERVAL=1"), std::string::npos) << ini;
  // Autosave writes LAST1 alone; it must not add the sections that a full settings normalisation
  // would create.
  EXPECT_EQ(ini.find("[DEFAULTS]"), std::string::npos) << ini;  // nothing else was normalised
  EXPECT_EQ(ini.find("[PATH]"), std::string::npos) << ini;

  // LAST1 now holds today, so the interval has not passed: nothing is printed and no second
  // archive appears.
  const CliRun second = Run({"autosave"});  // the same day
  EXPECT_EQ(second.rc, 0);
  EXPECT_EQ(second.out, "");
  EXPECT_FALSE(fs::exists(ProgramFolder() / "BACKUP" / "ls000002.zip"));
}

TEST_F(CliServiceTest, AutosaveKeepsEveryOtherLineOfTheSettingsFile) {
  ASSERT_EQ(Run({"init"}).rc, 0);
  fs::create_directories(ProgramFolder());
  const std::string before =
      "; настройки\r\n[AUTOSAVE]\r\nINTERVAL=1\r\n; комментарий\r\nLAST1=1000\r\nстрока без знака\r\n\r\n"
      "[MINE]\r\nKEY=value\r\nKEY=second\r\n";
  // The file is stored in CP1251, so the comparison below checks that its bytes, not just its
  // keys, come back unchanged apart from LAST1.
  test::WriteFile(ProgramFolder() / "ks.ini", *TryUtf8ToCp1251(before));
  ASSERT_EQ(Run({"autosave"}).rc, 0);
  std::string expected = before;
  // Only the 10 characters of "LAST1=1000" change; comments, the line without an equals sign, the
  // blank line and the repeated KEY all stay in place.
  expected.replace(expected.find("LAST1=1000"), 10, "LAST1=" + std::to_string(Today()));
  EXPECT_EQ(Cp1251ToUtf8(test::ReadFile(ProgramFolder() / "ks.ini")), expected);
}

TEST_F(CliServiceTest, SettingsFilesThatAreNotRegularOrTooLargeAreRefused) {
  ASSERT_EQ(Run({"init"}).rc, 0);
  const fs::path fifo = home_ / "fifo.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path large = home_ / "large.ini";
  // The comma operator first writes an empty file and then passes its path to resize_file, which
  // grows it to one byte over kMaxIniFileBytes.
  fs::resize_file((test::WriteFile(large, ""), large), kMaxIniFileBytes + 1);
  const struct {
    fs::path file;
    const char* cause;
  } kCases[] = {
      {fifo, "это не обычный файл"},
      {home_.path(), "это не обычный файл"},
      {large, "больше допустимого"},
  };
  for (const auto& c : kCases) {
    // The check command reads the settings file given with --ini-file; each case must fail with a
    // message that names the file and then the cause.
    const CliRun r = Run({"--ini-file", c.file.string(), "check"});
    EXPECT_NE(r.rc, 0) << c.file;
    EXPECT_NE(r.err.find("Файл настроек " + c.file.string() + " не прочитан: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.cause), std::string::npos) << r.err;
  }
}

// No init runs here, so the data folder has no database at all.
TEST_F(CliServiceTest, CheckAndDumpRefuseAFolderWithoutADatabase) {
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"check"}, std::vector<std::string>{"dump", "COUNTRY"}}) {
    const CliRun r = Run(command);
    EXPECT_EQ(r.rc, 1) << command[0];
    EXPECT_NE(r.err.find("В папке " + Data().string() + " нет базы данных"), std::string::npos) << r.err;
    // The check fails only if a folder exists and holds something: neither command may create the
    // database it could not find.
    EXPECT_FALSE(fs::exists(Data()) && !fs::is_empty(Data())) << command[0] << " created a database";
  }
}

TEST_F(CliServiceTest, CheckReadsEveryTagAndNamesTheDamage) {
  ASSERT_EQ(Run({"init"}).rc, 0);
  AddCountry("Франция");
  const CliRun whole = Run({"check"});
  EXPECT_EQ(whole.rc, 0) << whole.err;
  // One row was added after init, so COUNTRY reports a count of 1.
  EXPECT_NE(whole.out.find("COUNTRY\t1\n"), std::string::npos) << whole.out;
  // A line per tag with its entries and the fill of its pages.
  for (const engine::TagDef& tag : TableDefByName("COUNTRY")->tags)
    EXPECT_NE(whole.out.find("TAG COUNTRY." + tag.name + "\tключей 1\tлистьев 1, заполнены на "), std::string::npos)
        << whole.out;

  // A row that the tags do not list, while the index's record of the table
  // state agrees: only reading the tags finds it.
  const std::string old_cdx = test::ReadFile(Data() / "COUNTRY.CDX");
  // The row is added after the old index was saved, so the old tags do not list it.
  AddCountry("Испания!");
  std::string cdx = old_cdx;
  const std::string now = test::ReadFile(Data() / "COUNTRY.CDX");
  // The old index gets the current table state at bytes 25..32, so the open accepts it and only
  // walking the tags shows the missing row.
  cdx.replace(25, 8, now.substr(25, 8));  // the table state beside the stamp
  test::WriteFile(Data() / "COUNTRY.CDX", cdx);
  const CliRun torn = Run({"check"});
  EXPECT_EQ(torn.rc, 1);
  EXPECT_NE(torn.err.find("Таблица COUNTRY: Индекс "), std::string::npos) << torn.err;
  // The missing row is the second record in file order, the one added after the index was saved.
  EXPECT_NE(torn.err.find("записей нет в теге: 1 (первая — запись 2)"), std::string::npos) << torn.err;

  // A damaged header: the open fails, naming the file and the cause.
  std::string dbf = test::ReadFile(Data() / "COUNTRY.DBF");
  dbf[8] = char(dbf[8] + 1);  // the header size one byte off
  test::WriteFile(Data() / "COUNTRY.DBF", dbf);
  const CliRun damaged = Run({"check"});
  EXPECT_EQ(damaged.rc, 1);
  EXPECT_NE(damaged.err.find("Не удалось открыть базу данных " + Data().string()), std::string::npos)
      << damaged.err;
  EXPECT_NE(damaged.err.find("Ошибка чтения файла " + (Data() / "COUNTRY.DBF").string() + ": "),
            std::string::npos)
      << damaged.err;

  // Fields other than the schema's (the first one renamed): named the same way.
  dbf[8] = char(dbf[8] - 1);
  // Byte 32 is the first byte of the first field descriptor's name, so the header size is right
  // again but the field names no longer match the schema.
  dbf[32] = char(dbf[32] ^ 0x01);
  test::WriteFile(Data() / "COUNTRY.DBF", dbf);
  const CliRun renamed = Run({"check"});
  EXPECT_EQ(renamed.rc, 1);
  EXPECT_NE(renamed.err.find("Ошибка чтения файла " + (Data() / "COUNTRY.DBF").string() +
                             ": поля таблицы не совпадают с описанием базы данных"),
            std::string::npos)
      << renamed.err;
}

}  // namespace
}  // namespace ks
