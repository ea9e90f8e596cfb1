/*
 * Hands out and maintains identifier counters. Each counter is a row of the lines dataset, keyed
 * by its name upper-cased and padded to the TBLNAME width, with the next value in NEXTUID. Every
 * write goes through WithCounterRow, which appends a missing row under the table lock or rewrites
 * an existing one under its record lock. The VERSION and DBGID values live in rows of the same
 * dataset. CheckCounters raises each checked table's counter to the floor read from that table's
 * records; RepairIdentifiers also does this, then gives new UIDs to rows with no UID or a repeated
 * one.
 */
#include "storage/identifiers.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "base/clock.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/numtext.h"
#include "base/rucase.h"
#include "storage/datamodules.h"

namespace ks {
namespace {

// Keys are padded to this width to match the stored TBLNAME field.
constexpr int kNameWidth = 20;  // TBLNAME

// For example, "doc.dbf" becomes "DOC.DBF" followed by 13 spaces.
std::string CounterKey(const std::string& name) { return RuUpper(PadRight(name, kNameWidth)); }

// For example, "Doc" and "Doc.DBF" both become "Doc.dbf". Since keys are upper-cased, these match
// the checked tables' names.
std::string WithDbfExtension(const std::string& table_name) {
  std::filesystem::path p(table_name);
  p.replace_extension(".dbf");
  return p.string();
}

[[noreturn]] void CounterBusy(const std::string& name) {
  throw Exception("Счетчик идентификаторов " + name +
                  " занят другим пользователем. Повторите операцию позже.");
}

// Runs `apply(row, existed)` on the counter row `name`: an existing row is
// read afresh under its record lock (and written only when `apply` returns
// true); a missing one is appended (with TBLNAME set) under the table lock.
template <class Apply>
void WithCounterRow(TCBDataSet& lines, const std::string& name, Apply apply) {
  const std::string key = CounterKey(name);
  // One deadline covers every retry of the record lock.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCounterLockTimeoutMs);
  int pause_ms = 1;
  while (true) {
    // Refreshed before each lookup, so rows written by other programs are seen.
    lines.Refresh();
    if (!lines.FindKey(key)) {
      // The row is looked up again under the table lock, because another program may have appended
      // it since the first lookup.
      if (!lines.table()->LockTable(kCounterLockTimeoutMs)) CounterBusy(name);
      bool appended = false;
      try {
        lines.Refresh();
        if (!lines.FindKey(key)) {
          lines.Append();
          lines.FieldByName("TBLNAME").SetAsString(name);
          // On append, apply's return value is ignored and the row is always posted.
          apply(lines, false);
          lines.Post();
          appended = true;
        }
      } catch (...) {
        lines.Cancel();
        lines.table()->UnlockTable();
        throw;
      }
      lines.table()->UnlockTable();
      if (appended) return;
      // Found under the table lock: the loop goes round to the record-lock path.
      continue;  // another program added it meanwhile
    }
    // A refused record lock is retried after pauses of 1, 2, 4 … ms, capped at 50 ms, until the
    // deadline passes.
    if (lines.LockRecord()) {
      try {
        lines.Edit();  // reads the row afresh, under our lock
        if (apply(lines, true))
          lines.Post();
        else
          lines.Cancel();
      } catch (...) {
        // On any failure, the edit is cancelled and the locks are released before rethrowing.
        lines.Cancel();
        lines.UnlockAll();
        throw;
      }
      lines.UnlockAll();
      return;
    }
    // Checked only after a refused record lock; the append path waits through LockTable's own
    // timeout.
    if (std::chrono::steady_clock::now() >= deadline) CounterBusy(name);
    std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
    pause_ms = std::min(pause_ms * 2, 50);
  }
}

int32_t NextOf(TCBDataSet& lines) {
  const TCBField& f = lines.FieldByName("NEXTUID");
  // A null NEXTUID reads as kFirstUID.
  return f.IsNull() ? kFirstUID : static_cast<int32_t>(f.AsInteger());
}

// The value row of a special name (VERSION, DBGID); 0 when missing.
int32_t ReadSpecial(TCBDataSet& lines, const char* name) {
  lines.Refresh();
  if (!lines.FindKey(CounterKey(name))) return 0;
  return static_cast<int32_t>(lines.FieldByName("NEXTUID").AsInteger());
}

void WriteSpecial(TCBDataSet& lines, const char* name, int32_t value) {
  WithCounterRow(lines, name, [&](TCBDataSet& row, bool existed) {
    // An unchanged value is not written: the edit is cancelled.
    if (existed && !row.FieldByName("NEXTUID").IsNull() && NextOf(row) == value) return false;
    row.FieldByName("NEXTUID").SetAsInteger(value);
    return true;
  });
}

// The floor of a table's counter: its highest UID + 1, at least 1000. The
// records themselves are read (deleted ones too, as their identifiers may
// still be referred to), never a tag, which may lag behind its table.
int32_t CounterFloor(TCBDataSet& table) {
  // The table file is opened on its own, read-only and without its index, so the raw records are
  // scanned.
  engine::OpenOptions options;
  options.read_only = true;
  options.open_index = false;
  auto file = engine::Table::Open(table.FileName(), options);
  const int field = file->FieldIndex("UID");
  int32_t floor = kFirstUID;
  // A table with no UID field keeps the floor at kFirstUID.
  if (field < 0) return floor;
  const engine::DbfField& uid = file->fields()[size_t(field)];
  const uint32_t count = file->RecordCount();
  const uint32_t width = file->record_width();
  const uint32_t per_read = std::max<uint32_t>(1, (uint32_t{1} << 20) / width);
  std::string chunk;
  for (uint32_t first = 1; first <= count; first += per_read) {
    const uint32_t n = std::min(per_read, count - first + 1);
    file->dbf().ReadRecords(first, n, chunk);
    for (uint32_t k = 0; k < n; ++k) {
      const std::string_view text = std::string_view(chunk).substr(size_t{k} * width + uid.offset, uid.width);
      // A blank UID is skipped.
      if (text.find_first_not_of(' ') == std::string_view::npos) continue;
      const double value = LenientNumber(text);
      // The cap keeps the +1 from overflowing. Values below the current floor leave it as it is.
      // For example, 1500 raises the floor to 1501.
      if (value >= floor && value < 2147483647.0) floor = static_cast<int32_t>(value) + 1;
    }
  }
  return floor;
}

// Raises a counter to the floor; a counter is never lowered, as the
// identifiers above the floor may have been handed out already.
void RaiseCounter(TCBDataSet& lines, const std::string& name, int32_t floor) {
  WithCounterRow(lines, RuUpper(name), [&](TCBDataSet& row, bool existed) {
    // The max keeps the stored value from going below what it is.
    const int32_t value = existed ? std::max(NextOf(row), floor) : floor;
    if (existed && !row.FieldByName("NEXTUID").IsNull() && NextOf(row) == value) return false;
    row.FieldByName("NEXTUID").SetAsInteger(value);
    return true;
  });
}

// The find module's dataset for a table, opened when needed. Throws when the module has none for
// that table.
TCBDataSet& Twin(TdtmFind& find, const char* table) {
  TCBDataSet* ds = find.FindTable(table);
  if (!ds) throw Exception(std::string("cbt") + table + "Find not found");
  if (!ds->Active()) ds->Open();
  return *ds;
}

}  // namespace

const char* const kCheckedCounterTables[9] = {"Firm.dbf",    "Doc.dbf",    "CURREXCH.DBF",
                                              "DUTIES.DBF",  "PEOPLE.DBF", "COUNTRY.DBF",
                                              "tVolume.DBF", "tGroup.DBF", "MODEL.DBF"};

int32_t GetNextUID(TCBDataSet& lines, const std::string& table_name) {
  const std::string name = WithDbfExtension(table_name);
  int32_t uid = 0;
  WithCounterRow(lines, name, [&](TCBDataSet& row, bool existed) {
    // Returns the stored next value, never below kFirstUID, and stores one more. For example,
    // NEXTUID 1200 returns 1200 and stores 1201. A missing row returns kFirstUID.
    uid = existed ? std::max(NextOf(row), kFirstUID) : kFirstUID;
    row.FieldByName("NEXTUID").SetAsInteger(uid + 1);
    return true;
  });
  return uid;
}

void SetAutoIncBeforePost(TCBDataSet& lines, TCBDataSet& dataset) {
  TCBField* uid = dataset.FindField("UID");
  // Only a present UID field that is null gets a value.
  if (uid && uid->IsNull()) uid->SetAsInteger(GetNextUID(lines, dataset.TableName()));
}

int32_t ReadStoredVersion(TCBDataSet& lines) { return ReadSpecial(lines, "VERSION"); }

void WriteStoredVersion(TCBDataSet& lines, int32_t version) { WriteSpecial(lines, "VERSION", version); }

int32_t ReadOrCreateDbgid(TCBDataSet& lines) {
  lines.Refresh();
  // When the row exists, it is returned without taking any lock.
  if (lines.FindKey(CounterKey("DBGID"))) return NextOf(lines);
  int32_t id = 0;
  // Drawn before locking. If another program creates the row meanwhile, its value is kept and
  // nothing is written, since apply returns !existed.
  const auto drawn = static_cast<int32_t>(RandomBelow(2147483647u));
  WithCounterRow(lines, "DBGID", [&](TCBDataSet& row, bool existed) {
    id = existed ? NextOf(row) : drawn;
    row.FieldByName("NEXTUID").SetAsInteger(id);
    return !existed;
  });
  return id;
}

void WriteDbgid(TCBDataSet& lines, int32_t dbgid) { WriteSpecial(lines, "DBGID", dbgid); }

void CheckCounters(TCBDataSet& lines, TdtmFind& find) {
  for (const char* table : kCheckedCounterTables) RaiseCounter(lines, table, CounterFloor(Twin(find, table)));
}

void RepairIdentifiers(TCBDataSet& lines, TdtmFind& find) {
  for (const char* table : kCheckedCounterTables) {
    TCBDataSet& ds = Twin(find, table);
    // Record numbers rather than positions are collected, because each changed UID moves its row
    // in UID order.
    RaiseCounter(lines, table, CounterFloor(ds));
    // Rows without an identifier, while they come first in UID order.
    for (ds.First(); !ds.IsEmpty() && ds.FieldByName("UID").IsNull(); ds.First()) {
      // Each edited row leaves the front of UID order, so First() is called again after every
      // post.
      ds.Edit();
      ds.FieldByName("UID").SetAsInteger(GetNextUID(lines, table));
      ds.Post();
    }
    // Duplicates: every row whose UID equals the previous row's.
    std::vector<uint32_t> duplicates;
    // Duplicates are only collected during the walk, because changing a UID mid-walk would move
    // rows in UID order.
    int64_t previous = 0;
    bool first = true;
    for (ds.First(); !ds.Eof(); ds.Next()) {
      const TCBField& uid = ds.FieldByName("UID");
      const int64_t value = uid.IsNull() ? 0 : uid.AsInteger();
      // The first row of a run of equal UIDs keeps its UID, and null UIDs are never counted. For
      // example, 5, 5, 5 gives new UIDs to the second and third rows.
      if (!first && value == previous && !uid.IsNull()) duplicates.push_back(ds.RecNo());
      previous = value;
      first = false;
    }
    for (uint32_t recno : duplicates) {
      // Found by record number, since the walk's order no longer holds.
      ds.SetRecNo(recno);
      ds.Edit();
      ds.FieldByName("UID").SetAsInteger(GetNextUID(lines, table));
      ds.Post();
    }
  }
}

}  // namespace ks
