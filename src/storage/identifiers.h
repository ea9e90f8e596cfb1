// Record identifiers and the database-wide values of LINES.DBF.
//
// LINES.DBF holds one counter row per table (TBLNAME the table's file
// name, NEXTUID the next identifier to hand out, first 1000) and two
// special rows: VERSION (the schema version the folder was last opened
// with) and DBGID (this database's random identifier).
//
// A counter row is advanced only under its record lock, with NEXTUID read
// again after the lock is taken, so two programs never hand out the same
// identifier; a missing row is added under the table-wide lock.
#pragma once

#include <cstdint>
#include <string>

#include "storage/cbdataset.h"

namespace ks {

inline constexpr int32_t kFirstUID = 1000;
inline constexpr int kCounterLockTimeoutMs = 10000;

// The next identifier of a table (the extension is forced to ".dbf").
int32_t GetNextUID(TCBDataSet& lines, const std::string& table_name);
// The before-post rule of every table with an identifier: a row without
// UID gets the next one of its table.
void SetAutoIncBeforePost(TCBDataSet& lines, TCBDataSet& dataset);

// The stored version (0 when the VERSION row is missing) and its update.
int32_t ReadStoredVersion(TCBDataSet& lines);
void WriteStoredVersion(TCBDataSet& lines, int32_t version);
// The DBGID row, created with a random value below 2147483647 when missing.
int32_t ReadOrCreateDbgid(TCBDataSet& lines);
// Rewrites DBGID (a restore keeps the identifier of the database it replaces).
void WriteDbgid(TCBDataSet& lines, int32_t dbgid);

// The tables whose counters the quick check and the repair cover.
extern const char* const kCheckedCounterTables[9];

// Raises every counter of those tables to at least the highest UID + 1
// (and 1000), read from the records (deleted ones included), never from a
// tag; a counter is never lowered; a missing counter row is added. `find` gives each table's
// lookup twin (opened, any order).
class TdtmFind;
void CheckCounters(TCBDataSet& lines, TdtmFind& find);
// The full repair: counters raised to that floor, rows without UID and
// duplicate UIDs given new identifiers.
void RepairIdentifiers(TCBDataSet& lines, TdtmFind& find);

}  // namespace ks
