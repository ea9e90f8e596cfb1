// A data folder with the dictionary rules installed, a scripted user and a
// link dialog that records what it was shown; and a row held by another
// program (a child process).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/keytext.h"
#include "base/settings.h"
#include "base/userinterface.h"
#include "dictionaries/dictrules.h"
#include "storage/deletecheck.h"
#include "support/data/datafolder.h"

namespace ks::test {

class RecordingLinkDialog : public ILinkListDialog {
 public:
  bool Run(const std::string& refusal, std::vector<LinkLine>& lines) override {
    refusals.push_back(refusal);
    shown = lines;
    return false;
  }
  std::vector<std::string> refusals;
  std::vector<LinkLine> shown;
};

class DictFixture : public ::testing::Test {
 protected:
  DictFixture() {
    Settings().Clear();
    InstallDictionaryRules(data_.modules());
    SetLinkListDialog(&links_);
  }
  ~DictFixture() override {
    SetLinkListDialog(nullptr);
    Settings().Clear();
  }
  TDataModules& modules() { return data_.modules(); }
  TdtmFind& find() { return data_.modules().find; }
  TCBDataSet& List(const std::string& table) { return *data_.modules().dict.lists.ByTable(table); }
  TCBDataSet& Grid(const std::string& table) { return *data_.modules().dict.grids.ByTable(table); }

  // Appends a row through a table object; returns its UID.
  static int64_t Add(TCBDataSet& ds, const std::vector<std::pair<std::string, Value>>& values) {
    DataFolder::AddRow(ds, values);
    return ds.FieldByName("UID").AsInteger();
  }
  static int Count(TCBDataSet& ds) {
    int n = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) ++n;
    return n;
  }

  DataFolder data_;
  ScriptedUI ui_;
  ScopedUI scoped_{ui_};
  RecordingLinkDialog links_;
};

// The row `uid` of a table locked by another program (a child process)
// while the object lives.
class LockedElsewhere {
 public:
  LockedElsewhere(const std::filesystem::path& folder, const std::string& table_file, int64_t uid) {
    int locked[2];
    if (pipe(locked) != 0 || pipe(release_) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      TCBEngine engine;
      TCBDataBase db(&engine);
      db.SetDataPath(folder);
      TCBDataSet other(&db, "cbtOther");
      other.SetTableName(table_file);
      other.SetIndexName("IPRIMARY");
      other.Open();
      const char ok = other.FindKey(Str(static_cast<double>(uid), 10)) && other.LockRecord() ? 1 : 0;
      (void)!write(locked[1], &ok, 1);
      char c;
      (void)!read(release_[0], &c, 1);
      _exit(0);
    }
    char ok = 0;
    if (read(locked[0], &ok, 1) != 1 || ok != 1) throw std::runtime_error("the child could not lock");
  }
  ~LockedElsewhere() {
    (void)!write(release_[1], "x", 1);
    int status = 0;
    waitpid(pid_, &status, 0);
  }

 private:
  int release_[2];
  pid_t pid_ = 0;
};

}  // namespace ks::test
