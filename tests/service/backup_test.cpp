// Writing backup archives: the entries, their order, names, times and
// compression, the bank directory switch, and no partial archive after a
// failure.
#include "service/backup.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <sys/stat.h>

#include <ctime>

#include "base/date.h"
#include "base/errors.h"
#include "service/servicefixture.h"
#include "shell/database.h"
#include "storage/schema.h"

namespace ks {
namespace {
namespace fs = std::filesystem;

using BackupTest = test::ServiceTest;

struct EntryFacts {
  std::string name;
  tm_unz time;
  uLong flag;
  uLong method;
};

std::vector<EntryFacts> Facts(const fs::path& archive) {
  std::vector<EntryFacts> out;
  unzFile unz = unzOpen64(archive.c_str());
  for (int rc = unzGoToFirstFile(unz); rc == UNZ_OK; rc = unzGoToNextFile(unz)) {
    unz_file_info64 info{};
    char name[256] = {};
    unzGetCurrentFileInfo64(unz, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    out.push_back({name, info.tmu_date, info.flag, info.compression_method});
  }
  unzClose(unz);
  return out;
}

std::vector<std::string> ExpectedEntries(bool include_bank) {
  std::vector<std::string> names;
  for (const TTableDef* def : Schema().FileTables()) {
    if (def->name == "BANK" && !include_bank) continue;
    names.push_back(def->name + ".DBF");
    if (def->HasMemo()) names.push_back(def->name + ".FPT");
  }
  return names;
}

TEST_F(BackupTest, TheArchiveHoldsEveryTableInSchemaOrder) {
  OpenWithRows();
  AddRow("BANK", {{"NAMEP", Value("ПАО Банк")}});
  CloseDatabase();
  // An older name spelling in the folder is saved under the schema's name.
  fs::rename(Data() / "COUNTRY.DBF", Data() / "Country.dbf");
  auto hold = TFolderHold::TryAcquire(Data());
  ASSERT_TRUE(hold);
  WriteBackup(*hold, dir_ / "plain.zip", false);
  WriteBackup(*hold, dir_ / "bank.zip", true);

  for (const auto& [archive, with_bank] : {std::pair{"plain.zip", false}, std::pair{"bank.zip", true}}) {
    const auto facts = Facts(dir_ / archive);
    std::vector<std::string> names;
    for (const EntryFacts& f : facts) {
      names.push_back(f.name);
      EXPECT_EQ(f.method, 8u) << f.name;    // deflate
      EXPECT_EQ(f.flag & 6, 2u) << f.name;  // maximum compression
      // The entry carries the file's own modification time.
      const fs::path file = f.name == "COUNTRY.DBF" ? Data() / "Country.dbf" : Data() / f.name;
      struct stat st {};
      ASSERT_EQ(stat(file.c_str(), &st), 0) << f.name;
      std::tm tm{};
      localtime_r(&st.st_mtime, &tm);
      EXPECT_EQ(f.time.tm_year, static_cast<uInt>(tm.tm_year + 1900)) << f.name;
      EXPECT_EQ(f.time.tm_mon, static_cast<uInt>(tm.tm_mon)) << f.name;
      EXPECT_EQ(f.time.tm_mday, static_cast<uInt>(tm.tm_mday)) << f.name;
      EXPECT_EQ(f.time.tm_hour, static_cast<uInt>(tm.tm_hour)) << f.name;
      EXPECT_EQ(f.time.tm_min, static_cast<uInt>(tm.tm_min)) << f.name;
      EXPECT_EQ(f.time.tm_sec / 2, static_cast<uInt>(tm.tm_sec / 2)) << f.name;
    }
    EXPECT_EQ(names, ExpectedEntries(with_bank)) << archive;
    for (const auto& [name, bytes] : test::ReadZip(dir_ / archive)) {
      const fs::path file = name == "COUNTRY.DBF" ? Data() / "Country.dbf" : Data() / name;
      EXPECT_EQ(bytes, test::ReadFile(file)) << name;
    }
  }
  // Nothing but the two archives was written beside them.
  std::vector<std::string> written;
  for (const auto& e : fs::directory_iterator(dir_.path()))
    if (e.is_regular_file()) written.push_back(e.path().filename().string());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"bank.zip", "plain.zip"}));
}

TEST_F(BackupTest, AFailedBackupLeavesNoPartialArchive) {
  OpenWithRows();
  CloseDatabase();
  test::WriteFile(dir_ / "keep.zip", "an older archive");
  // A memo "file" that cannot be read: COUNTRY has no memo field, so this
  // folder is all the backup finds under that name.
  fs::create_directory(Data() / "COUNTRY.FPT");
  auto hold = TFolderHold::TryAcquire(Data());
  ASSERT_TRUE(hold);
  try {
    WriteBackup(*hold, dir_ / "keep.zip", false);
    FAIL() << "the backup went through";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "error in reading " + (Data() / "COUNTRY.FPT").string());
  }
  EXPECT_EQ(test::ReadFile(dir_ / "keep.zip"), "an older archive");
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir_.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);

  // A table file of the data folder never becomes an archive.
  const std::string firm = test::ReadFile(Data() / "FIRM.DBF");
  try {
    WriteBackup(*hold, Data() / "firm.dbf", false);
    FAIL() << "a table file became an archive";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()),
              "Файл " + (Data() / "firm.dbf").string() + " является файлом базы данных");
  }
  EXPECT_EQ(test::ReadFile(Data() / "FIRM.DBF"), firm);
}

TEST(BackupName, IsBkWithTheDate) {
  EXPECT_EQ(ManualBackupName(EncodeDate(2004, 3, 5)), "bk040305.zip");
  EXPECT_EQ(ManualBackupName(EncodeDate(2010, 12, 31)), "bk101231.zip");
  EXPECT_EQ(ManualBackupName(EncodeDate(1999, 1, 2)), "bk990102.zip");
}

}  // namespace
}  // namespace ks
