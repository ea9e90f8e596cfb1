/*
 * Copies a firm record in FIRM together with its employees in PEOPLE and its signature records in
 * FIRMREP. CopyFirm reads everything first: the firm row, the employees in the INAME range of the
 * firm's key, and the signatures in the IFIELD range. It then appends the firm copy, the employees
 * pointed at the copy's UID, and the signatures with FIRM and PEOPLE remapped through a map from
 * old to new person UIDs. If any later append throws, RemoveCopy deletes the copy before the
 * exception is rethrown.
 */
#include "frames/firmcopy.h"

#include <map>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "base/keytext.h"
#include "dictionaries/firmcard.h"
#include "dictionaries/rangescope.h"
#include "storage/cbdataset.h"
#include "storage/datamodules.h"
#include "storage/deletecheck.h"

namespace ks {
namespace {

using Row = std::vector<std::pair<std::string, Value>>;

// The number as a width-10 text, the form the firm's UID takes in the INAME and IFIELD range keys.
std::string Key10(int64_t n) { return Str(static_cast<double>(n), 10); }

// Throws when the set has no dataset for the table, and opens an inactive one, so callers can read
// from it at once.
TCBDataSet& Table(TTableSet& set, const char* table) {
  TCBDataSet* ds = set.ByTable(table);
  if (!ds) throw Exception(std::string("Таблица ") + table + " не открыта");
  if (!ds->Active()) ds->Open();
  return *ds;
}

// The stored fields of the current row, without its UID.
Row ReadRow(TCBDataSet& ds) {
  Row row;
  // Calculated fields and UID are skipped, so appending the row gives the copy its own UID.
  for (const TCBField& f : ds.Fields())
    if (!f.Calculated() && f.FieldName() != "UID") row.emplace_back(f.FieldName(), f.AsValue());
  return row;
}

// Returns a reference into the row so callers can overwrite a value in place; a field the row
// lacks throws.
Value& FieldIn(Row& row, const std::string& field) {
  for (auto& [name, value] : row)
    if (name == field) return value;
  throw Exception("Нет поля " + field);
}

// Appends the row; returns the UID it got (0 for a table without one).
int64_t AppendRow(TCBDataSet& ds, const Row& row) {
  ds.Append();
  try {
    for (const auto& [name, value] : row) ds.FieldByName(name).SetValue(value);
    ds.Post();
  } catch (...) {
    ds.Cancel();
    throw;
  }
  // Read after Post, when the new record holds the UID the table gave it.
  const TCBField* uid = ds.FindField("UID");
  return uid ? uid->AsInteger() : 0;
}

// Collects the UID (0 without the field) and stored fields of each record in the tag range for the
// key; RangeScope limits the dataset only while the loop runs.
std::vector<std::pair<int64_t, Row>> ReadRange(TCBDataSet& ds, const char* tag, const std::string& key) {
  std::vector<std::pair<int64_t, Row>> rows;
  RangeScope scope(ds, tag, key);
  for (ds.First(); !ds.Eof(); ds.Next()) {
    const TCBField* uid = ds.FindField("UID");
    rows.emplace_back(uid ? uid->AsInteger() : 0, ReadRow(ds));
  }
  return rows;
}

// Every exception is swallowed here, so CopyFirm rethrows the error that started the rollback, not
// one from the cleanup.
void RemoveCopy(TDataModules& modules, TCBDataSet& firms, int64_t copy) {
  try {
    DeleteFirmAttachments(modules, copy);
    DeletePromptsOff quiet;
    if (firms.Locate("UID", {Value(copy)})) firms.Delete();
  } catch (...) {
  }
}

}  // namespace

std::string CopyShortName(const std::string& name, size_t width) {
  // CharCount counts the suffix in characters. For a width of 30 the trimmed name keeps 22
  // characters, and 22 plus the 8-character suffix makes 30. A width of 8 or less keeps none of
  // the name.
  const size_t suffix = CharCount(kCopySuffix);
  return CutChars(TrimRight(name), width > suffix ? width - suffix : 0) + kCopySuffix;
}

int64_t CopyFirm(TDataModules& modules, int64_t firm) {
  TCBDataSet& firms = Table(modules.dict.lists, "FIRM");
  TCBDataSet& people = Table(modules.dict.lists, "PEOPLE");
  TCBDataSet* reps = modules.main.tables.ByName("cbtFirmRep");
  if (!reps) throw Exception("Таблица FIRMREP не открыта");
  if (!reps->Active()) reps->Open();

  // Refresh runs before Locate so that the lookup sees records stored since the dataset was last
  // read.
  firms.Refresh();
  if (firm <= 0 || !firms.Locate("UID", {Value(firm)}))
    throw Exception("Фирма " + std::to_string(firm) + " не найдена");
  Row firm_row = ReadRow(firms);
  Value& name = FieldIn(firm_row, "SHRTNAME");
  // The width comes from the SHRTNAME field's size, so the copy's name fits the stored field.
  name = Value(CopyShortName(name.AsString(), static_cast<size_t>(firms.FieldByName("SHRTNAME").Size())));
  // Both ranges are read before anything is appended, so the loops below work only on these
  // snapshots.
  const auto employees = ReadRange(people, "INAME", Key10(firm));
  const auto signatures = ReadRange(*reps, "IFIELD", Key10(firm));

  // The firm is appended first, because each employee row needs the copy's UID.
  const int64_t copy = AppendRow(firms, firm_row);
  try {
    std::map<int64_t, int64_t> copied_people;
    // Structured bindings by value copy each row, so the const snapshots stay unchanged.
    for (auto [uid, row] : employees) {
      FieldIn(row, "FIRMID") = Value(copy);
      copied_people[uid] = AppendRow(people, row);
    }
    for (auto [unused, row] : signatures) {
      FieldIn(row, "FIRM") = Value(copy);
      Value& person = FieldIn(row, "PEOPLE");
      // A signer who is not among the copied employees keeps the original person UID.
      if (const auto it = copied_people.find(person.AsInt()); it != copied_people.end())
        person = Value(it->second);
      AppendRow(*reps, row);
    }
  } catch (...) {
    // Employees and signatures already appended are left to DeleteFirmAttachments in RemoveCopy.
    RemoveCopy(modules, firms, copy);
    throw;
  }
  return copy;
}

}  // namespace ks
