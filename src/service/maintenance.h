// Maintenance of the data folder's tables, each run while the whole folder
// is held (no table open anywhere): the header repair, the index rebuild
// and the optimisation (pack). All walk the file tables of the schema in
// schema order.
#pragma once

#include <cstdint>
#include <string>

#include "storage/cbengine.h"
#include "storage/folderops.h"
#include "storage/schema.h"

namespace ks {

inline constexpr const char* kRepairTitle = "Восстановление данных";
inline constexpr const char* kReindexTitle = "Регенерация индексов";
inline constexpr const char* kOptimizeTitle = "Оптимизация";

// The header repair. Each table file gets the header the schema gives it,
// written with its records into the work file "<TABLE>.dbr", which then
// takes the table file's place by a rename (the table's index is deleted
// first and rebuilt at the next open; the memo file stays as it is).
//
// Header layout: 0x30; the date of `today` (year - 2000 from 2000 on, else
// year - 1900; month; day); the record count; the header size 32n + 296;
// the record width; 16 zero bytes; table flags 3 with a memo field, else
// 1; code-page mark 3; two zero bytes; n field descriptors; 0x0D; 263 zero
// bytes. The records follow byte for byte, then 0x1A when there is one.
std::string RepairedHeader(const TTableDef& table, uint32_t count, int today);
// The whole records a file of `file_size` bytes holds after the schema's
// header (0 for a file shorter than the header).
uint32_t RepairedRecordCount(const TTableDef& table, uint64_t file_size);
// Repairs every existing table file of the held folder, with the progress
// window "Восстановление данных". A file that cannot be read or written
// stops the repair with the system's error; the tables before it stay
// repaired.
void RepairTableHeaders(TFolderHold& hold);

// Deletes every index file of the held folder and builds each table's
// index anew from the schema's tags (progress "Регенерация индексов").
void RebuildIndexes(const TFolderHold& hold);

// Packs every table of the held folder, opened through a fresh table
// object of `db` (deleted rows removed, memo files compacted), with the
// progress window "Оптимизация". Each table's packed copy is written in the
// work folder "pack.tmp" and swapped in by rename with a journal
// (storage/fileswap.h), so a crash leaves every table either as it was or
// packed. A table that cannot be opened shows "Ошибка открытия таблицы "
// and its name and ends the run; the tables before it stay packed.
void PackTables(TCBDataBase& db, TFolderHold& hold);

}  // namespace ks
