// Tables of the program's schema, created empty in a temporary folder and
// opened as datasets. For test programs that link the storage library.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "storage/cbdataset.h"
#include "storage/cbengine.h"
#include "storage/schema.h"
#include "support/tempdir.h"

namespace ks::test {

class SchemaTables {
 public:
  SchemaTables() : database_(&engine_) {
    engine_.Start();
    database_.SetDataPath(dir_.path());
  }

  // Creates the table with the schema's fields and tags and opens it.
  std::unique_ptr<TCBDataSet> Open(std::string_view table) {
    const TTableDef* def = TableDefByName(table);
    if (!def) throw Exception("no table " + std::string(table) + " in the schema");
    auto ds = std::make_unique<TCBDataSet>(&database_, def->name);
    ds->SetTableName(def->name + ".dbf");
    for (const TFieldDef& f : def->fields) ds->FieldDefs.push_back({f.name, f.type, f.size});
    ds->TagDefs = def->tags;
    ds->CreateTable();
    ds->Open();
    return ds;
  }

  TCBDataBase& database() { return database_; }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  TCBEngine engine_;
  TCBDataBase database_;
};

}  // namespace ks::test
