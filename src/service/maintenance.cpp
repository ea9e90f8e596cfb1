/*
 * Maintains the table files in three ways. Header repair rewrites each existing table file,
 * putting a header built from the schema in front of the old records. Index rebuild deletes the
 * index files and creates each table's tags again. Packing writes a compacted copy of each open
 * table and swaps it in under a journal. All three work inside a TFolderHold: a new file is handed
 * to hold.Keep before it takes the old one's place, and a refused Keep ends with kDataBusy.
 */
#include "service/maintenance.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "base/clock.h"
#include "base/date.h"
#include "base/errors.h"
#include "base/rucase.h"
#include "base/userinterface.h"
#include "storage/cbdataset.h"
#include "storage/engine/dbf.h"
#include "storage/engine/table.h"
#include "storage/fileswap.h"
#include "storage/leftovers.h"
#include "storage/openrepair.h"
#include "storage/schemalayout.h"

namespace ks {
namespace fs = std::filesystem;

namespace {

constexpr size_t kCopyBlock = 65536;

// errno must still hold the failed call's code, so this is built straight after the failing open
// or create.
std::string FileError(const std::string& what, const fs::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

void CheckFieldTypes(const TTableDef& table) {
  for (const TFieldDef& f : table.fields)
    if (f.type == FieldType::Blob) throw Exception("unknown field type");
}

// Writes the repaired table into `dbr`: the schema's header, then the whole
// records of the old file. A failure removes the work file.
void WriteRepairedFile(const TTableDef& table, const fs::path& dbf, const fs::path& dbr, int today,
                       IProgress& progress) {
  auto old = engine::File::Open(dbf, engine::File::Mode::ReadOnly);
  if (!old) throw Exception(FileError("Невозможно открыть файл", dbf));
  // The count comes from the old file's size, not from its header. A trailing partial record is
  // therefore dropped.
  const uint32_t count = RepairedRecordCount(table, old->Size());
  const std::string header = RepairedHeader(table, count, today);
  auto out = engine::File::Create(dbr);
  if (!out) throw Exception(FileError("Невозможно создать файл", dbr));
  try {
    out->WriteAt(0, header.data(), header.size());
    const uint64_t width = static_cast<uint64_t>(RecordWidth(table));
    // For example, a record width of 1000 gives 65 records per 64 KiB block. A width above 65536
    // still copies one record at a time.
    const uint32_t per_block = static_cast<uint32_t>(std::max<uint64_t>(1, kCopyBlock / width));
    progress.SetMaximum(count);
    std::string block;
    for (uint32_t done = 0; done < count;) {
      const uint32_t n = std::min(per_block, count - done);
      // The old records are read at the same offset as they are written: right after the schema's
      // header. The old file's own header size is never read.
      const uint64_t offset = header.size() + done * width;
      block.resize(n * width);
      if (old->ReadAt(offset, block.data(), block.size()) != block.size())
        throw Exception("Ошибка чтения файла " + dbf.string());
      out->WriteAt(offset, block.data(), block.size());
      done += n;
      progress.SetPosition(done);
    }
    // The 0x1A end-of-file byte is written only when at least one record was copied.
    if (count > 0) out->WriteAt(header.size() + count * width, "\x1A", 1);
    out->Sync();
  } catch (...) {
    std::error_code ec;
    fs::remove(dbr, ec);
    throw;
  }
}

void RepairTable(TFolderHold& hold, const TTableDef& table, const fs::path& dbf, int today,
                 IProgress& progress) {
  const fs::path dbr = hold.folder() / (table.name + ".dbr");
  SetAsideLeftover(hold.folder(), dbr);  // an earlier repair's work file is not overwritten
  WriteRepairedFile(table, dbf, dbr, today, progress);
  if (!hold.Keep(dbr)) throw Exception(kDataBusy);
  // The CDX file is deleted because it indexed the old file. The table has no index file until the
  // indexes are built again.
  bool cdx_exists = false;
  const fs::path cdx = TableFile(hold.folder(), table, ".CDX", &cdx_exists);
  std::error_code ec;
  if (cdx_exists && !fs::remove(cdx, ec))
    throw Exception("Невозможно удалить файл " + cdx.string() + ": " + ec.message());
  // The rename replaces the old DBF with the repaired one.
  fs::rename(dbr, dbf, ec);
  if (ec) throw Exception("Невозможно заменить файл " + dbf.string() + ": " + ec.message());
}

// The packed copy of the open table is written under work names (its
// index built from the schema's tags and the copy opened once as a check),
// then swapped in with a journal: a crash before the swap leaves the table
// as it was, one during the swap is rolled back by the next open.
void PackTable(TFolderHold& hold, const TTableDef& def, TCBDataSet& table) {
  const fs::path folder = hold.folder();
  const fs::path work = folder / kPackWorkFolder;
  std::error_code ec;
  fs::create_directories(work, ec);
  if (ec) throw Exception("Невозможно создать папку " + work.string() + ": " + ec.message());
  const fs::path work_dbf = work / (def.name + ".DBF");
  table.table()->WritePacked(work_dbf);
  // The table is closed once its packed copy is written, so that its files can be swapped out.
  table.Close();
  if (!def.tags.empty()) engine::Table::CreateIndex(work_dbf, def.tags);
  // The returned handle is dropped at once. This open only proves the copy is readable, and it
  // throws before any file is swapped.
  engine::Table::Open(work_dbf, {.read_only = true, .open_index = !def.tags.empty()});
  if (!hold.Keep(work_dbf)) throw Exception(kDataBusy);
  std::vector<SwapMove> moves;
  for (const char* ext : {".DBF", ".FPT", ".CDX"}) {
    bool exists = false;
    const fs::path target = TableFile(folder, def, ext, &exists);
    const fs::path made = work / (def.name + ext);
    if (fs::exists(made, ec))
      moves.push_back({made, target});
    else if (exists)
      moves.push_back({fs::path(), target});  // no longer the table's: parked and removed
  }
  SwapInFiles(folder, work / "old", moves);
  FinishSwap(folder);
}

}  // namespace

std::string RepairedHeader(const TTableDef& table, uint32_t count, int today) {
  CheckFieldTypes(table);
  const int flags = engine::kDbfFlagIndex | (table.HasMemo() ? engine::kDbfFlagMemo : 0);
  std::string header = engine::DbfFile::HeaderBytes(DbfFieldsOf(table), engine::DbfKind::Fox30,
                                                    static_cast<uint8_t>(flags), count);
  const YMD d = DecodeDate(today);
  // Only two digits of the year are stored: 2024 is stored as 24 and 1999 as 99.
  const int year_base = d.year >= 2000 ? 2000 : 1900;  // the repair counts the year from 2000 on
  engine::DbfFile::SetHeaderDate(header, {static_cast<uint8_t>(d.year - year_base),
                                          static_cast<uint8_t>(d.month), static_cast<uint8_t>(d.day)});
  return header;
}

uint32_t RepairedRecordCount(const TTableDef& table, uint64_t file_size) {
  const uint64_t header = engine::DbfFile::HeaderSize(table.fields.size(), engine::DbfKind::Fox30);
  // For example, with a 296-byte header and 100-byte records, a 1000-byte file holds (1000 - 296)
  // / 100 = 7 records. A file no larger than the header holds 0.
  if (file_size <= header) return 0;
  const uint64_t count = (file_size - header) / static_cast<uint64_t>(RecordWidth(table));
  // The count is clamped because the header keeps it in 32 bits.
  return static_cast<uint32_t>(std::min<uint64_t>(count, std::numeric_limits<uint32_t>::max()));
}

void RepairTableHeaders(TFolderHold& hold) {
  const int today = Today();
  auto progress = UI().StartProgress(kRepairTitle, 0);
  for (const TTableDef* def : Schema().FileTables()) {
    bool exists = false;
    const fs::path dbf = TableFile(hold.folder(), *def, ".DBF", &exists);
    if (!exists) continue;  // no file, no header to repair
    progress->SetText(def->name);
    RepairTable(hold, *def, dbf, today, *progress);
  }
}

void RebuildIndexes(const TFolderHold& hold) {
  // Every index file is deleted first, so a table with no tags, or with no file, is left with no
  // stale index.
  DeleteIndexFiles(hold.folder());
  const auto tables = Schema().FileTables();
  auto progress = UI().StartProgress(kReindexTitle, static_cast<int64_t>(tables.size()));
  int64_t done = 0;
  for (const TTableDef* def : tables) {
    progress->SetText(def->name);
    bool exists = false;
    const fs::path dbf = TableFile(hold.folder(), *def, ".DBF", &exists);
    if (exists && !def->tags.empty()) engine::Table::CreateIndex(dbf, def->tags);
    progress->SetPosition(++done);
  }
}

void PackTables(TCBDataBase& db, TFolderHold& hold) {
  db.SetDataPath(hold.folder());
  const fs::path work = hold.folder() / kPackWorkFolder;
  // A swap left unfinished by an earlier run is undone before its work folder is set aside, so the
  // new pack starts from the old files.
  UndoInterruptedSwap(hold.folder());
  SetAsideLeftover(hold.folder(), work);
  const auto tables = Schema().FileTables();
  auto progress = UI().StartProgress(kOptimizeTitle, static_cast<int64_t>(tables.size()));
  int64_t done = 0;
  for (const TTableDef* def : tables) {
    progress->SetText(def->name);
    TCBDataSet table(&db, "cbt" + def->name);
    table.SetTableName(RuLower(def->name) + ".dbf");
    // Each table is opened with repair, and PackTable closes it again.
    OpenWithRepair(table);
    PackTable(hold, *def, table);
    progress->SetPosition(++done);
  }
  std::error_code ec;
  // The non-recursive remove fails on a folder that still holds files. Its error is ignored.
  fs::remove(work, ec);  // empty by now
}

}  // namespace ks
