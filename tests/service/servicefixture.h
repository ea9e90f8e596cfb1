// The program's state over a data folder and a backup folder of the test's
// own, with helpers to fill, dump and compare the data, to make archives by
// hand and to play another program that has a table open.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/userinterface.h"
#include "base/value.h"
#include "storage/datamodules.h"
#include "support/tempdir.h"

namespace ks::test {

class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::filesystem::path Data() const { return dir_ / "DATA"; }
  std::filesystem::path Backups() const { return dir_ / "Backup"; }

  // Opens a new database and adds rows to several tables (a memo among them).
  void OpenWithRows();
  // Appends a row to a table of the open database.
  void AddRow(const std::string& table, const std::vector<std::pair<std::string, Value>>& values);
  // Every live row of every file table of the open database as the dump
  // command writes them, the DBGID row of LINES left out.
  std::string DumpAll();

  TempDir dir_;
  TDataModules modules_;
  ScriptedUI ui_;
  ScopedUI scoped_{ui_};
};

// The regular files of a folder: name -> bytes.
std::map<std::string, std::string> FolderFiles(const std::filesystem::path& folder);

// An archive made entry by entry; a truncated entry gets half of its
// deflate stream with the size and CRC of the whole.
struct ZipItem {
  std::string name;
  std::string bytes;
  bool truncated = false;
};
void MakeZip(const std::filesystem::path& path, const std::vector<ZipItem>& items);

// Entry names and bytes of an archive, in order.
std::vector<std::pair<std::string, std::string>> ReadZip(const std::filesystem::path& path);

// Another program with a table file open (its in-use lock held) for the
// object's lifetime.
class OtherProgram {
 public:
  explicit OtherProgram(const std::filesystem::path& dbf);
  ~OtherProgram();

 private:
  pid_t pid_ = -1;
  int release_ = -1;
};

}  // namespace ks::test
