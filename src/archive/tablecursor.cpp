#include "archive/tablecursor.h"

#include "base/keytext.h"
#include "storage/identifiers.h"
#include "storage/schema.h"
#include "storage/schemalayout.h"

namespace ks {

std::unique_ptr<TCBDataSet> OpenTableCursor(TDataModules& modules, const std::string& table,
                                            const std::string& name, const std::string& tag) {
  const TTableDef& def = *TableDefByName(table);
  auto ds = std::make_unique<TCBDataSet>(&modules.main.dtbDocumentor, name);
  const TCBDataSet* twin = modules.find.FindTable(table);
  ds->SetTableName(twin ? twin->TableName() : def.name + ".DBF");
  ds->FieldDefs = CBFieldDefsOf(def);
  ds->TagDefs = def.tags;
  ds->SetIndexName(tag);
  if (def.primary_key == std::vector<std::string>{"UID"}) {
    TCBDataSet& lines = modules.main.cbtLines();
    ds->BeforePost = [&lines](TCBDataSet& d) { SetAutoIncBeforePost(lines, d); };
  }
  ds->Open();
  return ds;
}

std::string Key10(int64_t n) { return Str(static_cast<double>(n), 10); }

}  // namespace ks
