// A data folder made by the test: every table of the schema created, the
// program's data modules opened on it.
#pragma once

#include <memory>

#include "storage/datamodules.h"
#include "storage/upgrade.h"
#include "support/tempdir.h"

namespace ks::test {

class DataFolder {
 public:
  DataFolder();
  ~DataFolder();
  TDataModules& modules() { return *modules_; }
  TCBDataBase& db() { return modules_->main.dtbDocumentor; }
  TCBDataSet& lines() { return modules_->main.cbtLines(); }
  const std::filesystem::path& path() const { return dir_.path(); }
  // A fresh dataset over a schema table (not opened).
  std::unique_ptr<TCBDataSet> Table(const std::string& name, const std::string& tag = {});
  // Appends a row with the given field values.
  static void AddRow(TCBDataSet& ds, const std::vector<std::pair<std::string, Value>>& values);

 private:
  TempDir dir_;
  std::unique_ptr<TDataModules> modules_;
};

}  // namespace ks::test
