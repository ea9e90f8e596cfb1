#include "dictionaries/lookup.h"

#include "base/keytext.h"
#include "base/rucase.h"
#include "storage/datamodules.h"
#include "storage/schema.h"

namespace ks {
namespace {

// The fixed answers for the rows that stand for "none" of a table.
struct Fallback {
  const char* table;
  const char* text;
};
constexpr Fallback kFallbacks[] = {{"COUNTRY", "Россия"}, {"CURREXCH", "р."}};

}  // namespace

Value DictLookup(TdtmFind& find, std::string_view table, const Value& uid_value, std::string_view field) {
  TCBDataSet* twin = find.FindTable(table);
  if (!twin) throw Exception("cbt" + std::string(table) + "Find not found");
  const int64_t uid = uid_value.IsNullOrEmpty() ? 0 : uid_value.AsInt();
  if (!twin->Active())
    twin->Open();
  else
    twin->Refresh();
  if (twin->IndexName() != "IPRIMARY") twin->SetIndexName("IPRIMARY");
  if (twin->FindKey(Str(static_cast<double>(uid), 10)))
    return twin->FieldByName(std::string(field)).AsValue();
  if (uid == 0) {
    const TTableDef* def = TableDefByName(table);
    for (const Fallback& f : kFallbacks)
      if (def && def->name == f.table) return Value(std::string(f.text));
  }
  throw EKSDictValueNotFound("Ключ " + std::to_string(uid) + " в таблице " + twin->TableName() +
                             " по индексу IPRIMARY не найден");
}

std::string DictName(TdtmFind& find, std::string_view table, const Value& uid, std::string_view field) {
  try {
    return DictLookup(find, table, uid, field).AsString();
  } catch (const EKSDictValueNotFound&) {
    return {};
  }
}

}  // namespace ks
