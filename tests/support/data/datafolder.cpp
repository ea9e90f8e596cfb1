#include "support/data/datafolder.h"

#include "storage/identifiers.h"
#include "storage/schema.h"
#include "storage/schemalayout.h"

namespace ks::test {

DataFolder::DataFolder() : modules_(std::make_unique<TDataModules>()) {
  db().SetDataPath(dir_.path());
  CreateEmptyDatabase(db());
  modules_->OpenAll();
  TCBDataSet& counters = lines();
  for (auto* set : {&modules_->main.tables, &modules_->dict.lists, &modules_->find.tables})
    for (const auto& ds : set->datasets())
      ds->BeforePost = [&counters](TCBDataSet& d) { SetAutoIncBeforePost(counters, d); };
}

DataFolder::~DataFolder() { modules_->CloseAll(); }

std::unique_ptr<TCBDataSet> DataFolder::Table(const std::string& name, const std::string& tag) {
  const TTableDef* def = TableDefByName(name);
  auto ds = std::make_unique<TCBDataSet>(&db(), "cbt" + name);
  ds->SetTableName(def->name + ".DBF");
  ds->FieldDefs = CBFieldDefsOf(*def);
  ds->TagDefs = def->tags;
  ds->SetIndexName(tag);
  TCBDataSet& counters = lines();
  ds->BeforePost = [&counters](TCBDataSet& d) { SetAutoIncBeforePost(counters, d); };
  return ds;
}

void DataFolder::AddRow(TCBDataSet& ds, const std::vector<std::pair<std::string, Value>>& values) {
  ds.Append();
  for (const auto& [field, value] : values) ds.FieldByName(field).SetValue(value);
  ds.Post();
}

}  // namespace ks::test
