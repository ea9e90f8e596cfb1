#include "dictionaries/dictgrid.h"

#include <optional>

#include "base/errors.h"
#include "base/format.h"
#include "base/keytext.h"
#include "base/numtext.h"
#include "base/rucase.h"
#include "dictionaries/controlkeys.h"
#include "dictionaries/dictcalc.h"
#include "documents/rowcopy.h"
#include "storage/cbdataset.h"
#include "storage/datamodules.h"
#include "storage/deletecheck.h"
#include "storage/engine/table_batch.h"

namespace ks {
namespace {

// A dictionary whose rows the tabs copy and paste (not the bank directory).
const DictDescriptor* RowDictionaryOf(TCBDataSet& ds) {
  const DictDescriptor* d = FindDictionary(ds.TableName());
  return d && d->rules ? d : nullptr;
}

bool IsUid(const TCBField& f) { return SameText(f.FieldName(), "UID"); }
bool IsStored(const TCBField& f) { return !f.Calculated(); }

}  // namespace

const std::vector<DictColumn>& DictGridColumns(std::string_view table) {
  static const std::vector<DictColumn> kNone;
  const DictDescriptor* d = FindDictionary(table);
  return d ? d->columns : kNone;
}

bool IsCalculatedColumn(std::string_view field) {
  return field == "FIO" || field == "DUTNAME" || field == "VOLNAME";
}

Value DictColumnValue(const DictColumn& column, TCBDataSet& row, TdtmFind& find) {
  const std::string_view field = column.field;
  if (field == "FIO") return Value(PeopleFio(row));
  if (field == "DUTNAME") return Value(PeopleDutyName(row, find));
  if (field == "VOLNAME") return Value(ModelVolumeName(row, find));
  return row.FieldByName(column.field).AsValue();
}

std::string DictColumnText(const DictColumn& column, const Value& value) {
  if (value.IsNullOrEmpty()) return {};
  if (column.kind == ColumnKind::Money && value.IsNumber()) return FormatFloat("0.00", value.AsFloat());
  switch (value.type()) {
    case ValueType::Boolean: return value.AsBool() ? "Да" : "Нет";
    case ValueType::Float: return FloatToStr(value.AsFloat());
    default: return value.AsString();
  }
}

std::string DictColumnWarning(const DictColumn& column, TCBDataSet& row) {
  const auto text = [&](const char* field) { return TrimRight(row.FieldByName(field).AsString()); };
  switch (column.kind) {
    case ColumnKind::Text:
    case ColumnKind::Money: return {};
    case ColumnKind::Inn: return InnWarning(text(column.field));
    case ColumnKind::Kpp: return KppWarning(text(column.field));
    case ColumnKind::CorrespondentAccount:
      return AccountWarning(text("BIK"), text(column.field), AccountKind::Correspondent);
    case ColumnKind::SettlementAccount:
      return AccountWarning(text("BIK"), text(column.field), AccountKind::Settlement);
  }
  return {};
}

uint32_t RecNoOfUid(TdtmFind& find, std::string_view table, int64_t uid) {
  TCBDataSet* twin = find.FindTable(table);
  if (!twin || !twin->Active() || twin->State() != DataSetState::Browse) return 0;
  if (twin->IndexName() != "IPRIMARY") twin->SetIndexName("IPRIMARY");
  return twin->FindKey(Str(static_cast<double>(uid), 10)) ? twin->RecNo() : 0;
}

void LimitPeopleToFirm(TCBDataSet& people, int64_t firm) {
  if (people.IndexName() != "INAME") people.SetIndexName("INAME");
  const std::string key = Str(static_cast<double>(firm), 10);
  people.SetRange(key, key);
}

DeleteAllResult DeleteEveryRow(TCBDataSet& ds) {
  const DictDescriptor* info = FindDictionary(ds.TableName());
  std::vector<uint32_t> recnos;
  for (ds.First(); !ds.Eof(); ds.Next()) recnos.push_back(ds.RecNo());
  DeleteAllResult result;
  {
    const DeletePromptsOff no_prompts;
    // Written in slices: other programs wait a slice at most, then see whole slices.
    std::optional<engine::TableBatch> slices;
    if (ds.table()) slices.emplace(std::vector<engine::Table*>{ds.table()});
    for (uint32_t recno : recnos) {
      ds.SetRecNo(recno);
      if (ds.IsEmpty() || ds.RecNo() != recno) continue;
      if (info && IsBuiltInRow(*info, ds)) {
        ++result.built_in;
        continue;
      }
      try {
        ds.Delete();
        ++result.deleted;
      } catch (const EAbort&) {  // referred to
        ++result.in_use;
      } catch (const EDatabaseError&) {  // held by another program
        ++result.held;
      }
    }
    if (slices) slices->Commit();
  }
  ds.First();
  return result;
}

int DeleteAllRows(TCBDataSet& ds) { return DeleteEveryRow(ds).Kept(); }

std::string DeleteAllReport(const DeleteAllResult& result) {
  std::string text = "Удалено записей: " + std::to_string(result.deleted) + ".";
  if (result.Kept() == 0) return text;
  text += "\nОставлено записей: " + std::to_string(result.Kept()) + ", из них";
  const std::pair<int, const char*> kReasons[] = {
      {result.in_use, "используются в документах или других справочниках"},
      {result.built_in, "встроены в программу и не удаляются"},
      {result.held, "открыты для изменения другим пользователем"},
  };
  for (const auto& [count, why] : kReasons)
    if (count > 0) text += std::string("\n– ") + why + ": " + std::to_string(count);
  return text;
}

std::string DictRowSet(const DictDescriptor& dictionary) { return std::string("dict.") + dictionary.table; }

std::string CopyDictRows(TCBDataSet& ds, const std::vector<uint32_t>& recnos, int64_t dbgid) {
  const DictDescriptor* info = RowDictionaryOf(ds);
  if (!info) throw Exception("Таблица " + ds.TableName() + " не является справочником");
  RowBlock block;
  block.database_id = dbgid;
  block.row_set = DictRowSet(*info);
  for (const TCBField& f : ds.Fields())
    if (IsStored(f) && !IsUid(f)) block.fields.push_back(f.FieldName());
  const uint32_t here = ds.RecNo();
  for (uint32_t recno : recnos) {
    ds.SetRecNo(recno);
    if (ds.RecNo() != recno) continue;
    std::vector<Value> row;
    for (const std::string& name : block.fields) {
      const TCBField& f = ds.FieldByName(name);
      Value v = f.AsValue();
      // Dates travel as their day serial (the raw form has no date).
      if (v.type() == ValueType::Date) v = Value(v.AsDate());
      row.push_back(std::move(v));
    }
    block.rows.push_back(std::move(row));
  }
  if (here) ds.SetRecNo(here);
  return EncodeRowBlock(block);
}

std::vector<int64_t> PasteDictRows(TCBDataSet& ds, std::string_view text, int64_t dbgid,
                                   std::optional<int64_t> firm) {
  const DictDescriptor* info = RowDictionaryOf(ds);
  if (!info) return {};
  const std::optional<RowBlock> block = DecodeRowBlock(text, dbgid, DictRowSet(*info));
  if (!block) return {};
  // Only the fields this table has, UID never.
  std::vector<std::pair<size_t, TCBField*>> targets;
  for (size_t i = 0; i < block->fields.size(); ++i) {
    TCBField* f = ds.FindField(block->fields[i]);
    if (f && IsStored(*f) && !IsUid(*f)) targets.emplace_back(i, f);
  }
  std::vector<int64_t> added;
  for (const std::vector<Value>& row : block->rows) {
    ds.Append();
    try {
      for (const auto& [i, field] : targets) {
        const Value& v = row[i];
        if (field->DataType() == FieldType::Date && v.IsNumber())
          field->SetValue(Value::Date(v.AsFloat()));
        else
          field->SetValue(v);
      }
      if (firm && std::string_view(info->table) == "PEOPLE") ds.FieldByName("FIRMID").SetAsInteger(*firm);
      ds.Post();
    } catch (...) {
      ds.Cancel();
      throw;
    }
    added.push_back(ds.FieldByName("UID").AsInteger());
  }
  return added;
}

}  // namespace ks
