// The data modules: the table objects of the program, created once at
// start in a fixed order and living until the end.
//
//   TdtmFind   one lookup table "cbt<NAME>Find" per file table of the
//              schema, used for key lookups, deletion checks and Locate's
//              fast path;
//   TdtmDict   the dictionary tables (drop-downs and the dictionary tabs);
//   TdtmMain   the engine, the database of the data folder, the
//              restructure database, the counter table and the document
//              tables.
//
// Every table object is opened with repair (openrepair.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/cbdataset.h"

namespace ks {

// A set of table objects opened and closed together.
class TTableSet {
 public:
  // The dataset named `name` over `table_file` (a schema table file name).
  TCBDataSet& Add(TCBDataBase* db, const std::string& name, const std::string& table_file,
                  const std::string& index = {});
  // By component name ("cbtDocFind") or by table file name ("DOC.DBF"),
  // without regard to case; nullptr when absent.
  TCBDataSet* ByName(std::string_view name) const;
  TCBDataSet* ByTable(std::string_view table) const;
  const std::vector<std::unique_ptr<TCBDataSet>>& datasets() const { return datasets_; }

  void OpenAll();   // each with repair, in order
  void CloseAll();  // in order

 private:
  std::vector<std::unique_ptr<TCBDataSet>> datasets_;
};

class TdtmMain {
 public:
  TdtmMain();
  TCBEngine engPrimary;
  TCBDataBase dtbDocumentor;
  TCBDataBase dtbRestructure;
  TTableSet tables;  // cbtLines and the document tables
  TCBDataSet& cbtLines() { return *tables.ByName("cbtLines"); }
  TCBDataSet& cbtDoc() { return *tables.ByName("cbtDoc"); }
};

class TdtmFind {
 public:
  explicit TdtmFind(TCBDataBase* db);
  TTableSet tables;
  // The lookup twin of a table ("DOC", "Doc.dbf"); nullptr when absent.
  TCBDataSet* FindTable(std::string_view table) const { return tables.ByTable(table); }
};

class TdtmDict {
 public:
  explicit TdtmDict(TCBDataBase* db);
  // Drop-down objects and the dictionary tabs' objects, by table.
  TTableSet lists;
  TTableSet grids;
};

// The four data modules in their order (TdtmReports lives with printing).
struct TDataModules {
  TdtmMain main;  // owns the engine and the database the others use
  TdtmFind find{&main.dtbDocumentor};
  TdtmDict dict{&main.dtbDocumentor};

  void OpenAll();
  void CloseAll();
};

TDataModules& DataModules();
// Installs the program's data modules (main and tests own theirs).
void SetDataModules(TDataModules* modules);

}  // namespace ks
