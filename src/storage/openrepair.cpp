#include "storage/openrepair.h"

#include <algorithm>

#include "base/errors.h"
#include "base/rucase.h"
#include "base/userinterface.h"
#include "storage/engine/codes.h"
#include "storage/engine/dbf.h"
#include "storage/folderops.h"
#include "storage/schema.h"
#include "storage/upgrade.h"

namespace ks {
namespace {

std::string Normalized(const std::string& expression) {
  std::string out;
  for (char c : RuUpper(expression))
    if (c != ' ' && c != '\t') out += c;
  return out;
}

bool SameTag(const engine::TagDef& a, const engine::TagDef& b) {
  return SameText(a.name, b.name) && Normalized(a.expression) == Normalized(b.expression) &&
         Normalized(a.filter) == Normalized(b.filter) && a.unique == b.unique && a.descending == b.descending;
}

void RebuildIndex(TCBDataSet& ds, const TTableDef& def) {
  ds.Close();
  ds.TagDefs = def.tags;
  ds.CreateIndex();
}

}  // namespace

bool TagsMatchSchema(const std::vector<engine::TagDef>& stored, const std::vector<engine::TagDef>& schema) {
  if (stored.size() != schema.size()) return false;
  return std::all_of(schema.begin(), schema.end(), [&](const engine::TagDef& want) {
    return std::any_of(stored.begin(), stored.end(),
                       [&](const engine::TagDef& have) { return SameTag(have, want); });
  });
}

namespace {

// A table whose fields are not the schema's would read shifted or wrong
// values: it is damage (the structure upgrade runs before tables open).
void RefuseOtherFields(const std::vector<engine::DbfField>& fields, const TTableDef* def,
                       const std::filesystem::path& file) {
  if (!def || FieldsMatchSchema(fields, *def)) return;
  throw ECBReadFile("Ошибка чтения файла " + file.string() + ": " + kOtherFields, engine::kErrRead);
}

void CheckFields(TCBDataSet& ds, const TTableDef* def) {
  const std::vector<engine::DbfField> fields = ds.table()->fields();
  const std::filesystem::path file = ds.FileName();
  try {
    RefuseOtherFields(fields, def, file);
  } catch (...) {
    ds.Close();
    throw;
  }
}

// Before an index is rebuilt, the fields its tags are built from.
void CheckStoredFields(const std::filesystem::path& file, const TTableDef* def) {
  engine::OpenOptions options;
  options.read_only = true;
  options.open_index = false;
  RefuseOtherFields(engine::Table::Open(file, options)->fields(), def, file);
}

}  // namespace

void OpenWithRepair(TCBDataSet& ds) {
  const TTableDef* def = TableDefByName(ds.TableName());
  bool count_fixed = false, index_rebuilt = false;
  while (true) {
    try {
      ds.Open();
      CheckFields(ds, def);
      if (def && !def->tags.empty() && !TagsMatchSchema(ds.table()->Tags(), def->tags)) {
        if (index_rebuilt) return;  // rebuilt once: take it as it is
        RebuildIndex(ds, *def);
        index_rebuilt = true;
        continue;
      }
      return;
    } catch (const ECBOpenTable&) {
      UI().ShowError("Ошибка открытия таблицы " + ds.TableName());
      throw;
    } catch (const engine::DbfTruncated&) {
      if (count_fixed) throw;
      // The header is rewritten only after the warning copy of the tables.
      CopyToWarningFolder(ds.FileName().parent_path());
      if (!engine::Table::FixRecordCount(ds.FileName())) throw;
      count_fixed = true;
      // The index may point past the records that remain.
      if (def && !def->tags.empty()) {
        RebuildIndex(ds, *def);
        index_rebuilt = true;
      }
    } catch (const ECBOpenIndex&) {
      if (!def || index_rebuilt) throw;
      CheckStoredFields(ds.FileName(), def);
      if (def->tags.empty()) {
        // A table without tags has no index, whatever its header says.
        ds.OpenIndex = false;
        ds.Open();
        ds.OpenIndex = true;
        return;
      }
      RebuildIndex(ds, *def);
      index_rebuilt = true;
    } catch (const engine::CdxDamaged&) {
      if (!def || index_rebuilt) throw;
      CheckStoredFields(ds.FileName(), def);
      RebuildIndex(ds, *def);
      index_rebuilt = true;
    }
  }
}

}  // namespace ks
