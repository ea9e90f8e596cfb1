#include "service/backup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>

#include "base/atomicfile.h"
#include "base/date.h"
#include "base/errors.h"
#include "base/rucase.h"
#include "base/userinterface.h"
#include "service/ziparchive.h"
#include "storage/engine/table.h"
#include "storage/fileswap.h"
#include "storage/leftovers.h"
#include "storage/upgrade.h"

namespace ks {
namespace fs = std::filesystem;

namespace {

constexpr size_t kBlock = 16384;
// No table or memo file of a backup comes near this.
constexpr uint64_t kMaxEntrySize = uint64_t{4} << 30;

using FileCloser = std::unique_ptr<FILE, int (*)(FILE*)>;

std::time_t ModificationTime(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mtime : std::time(nullptr);
}

void AddFile(ZipWriter& zip, const BackupFile& file, IProgress& progress) {
  progress.SetText(RuLower(file.entry));
  FileCloser in(std::fopen(file.path.c_str(), "rb"), &std::fclose);
  if (!in) throw Exception("error in opening " + file.path.string() + " for reading");
  std::error_code ec;
  const uint64_t size = fs::file_size(file.path, ec);
  progress.SetMaximum(static_cast<int64_t>(size));
  zip.BeginEntry(file.entry, ModificationTime(file.path), size >= 0xFFFFFFFFu);
  std::string block(kBlock, '\0');
  int64_t done = 0;
  for (;;) {
    const size_t n = std::fread(block.data(), 1, block.size(), in.get());
    if (n > 0) {
      zip.Write(block.data(), n);
      done += static_cast<int64_t>(n);
      progress.SetPosition(done);
    }
    if (n < block.size()) {
      if (std::ferror(in.get())) throw Exception("error in reading " + file.path.string());
      break;
    }
  }
  zip.EndEntry();
}

uint32_t Le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }
uint32_t Be32(const unsigned char* p) { return uint32_t{p[0]} << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// Whether the first bytes of an entry can begin the table or memo file it
// claims to be, given its declared size: a table's header must account for
// that size (header + count x width, plus at most one record cut short and
// the end mark), a memo file's next free block must lie within it. Checked
// before the rest of the entry is written, so that no junk fills the disk.
bool HeadFits(const RestoreTarget& target, std::string_view head, uint64_t size) {
  const auto* h = reinterpret_cast<const unsigned char*>(head.data());
  if (target.extension == ".FPT") {
    if (head.size() < 8 || size < 512) return false;
    const uint64_t block = uint64_t{h[6]} << 8 | h[7];
    const uint64_t next = uint64_t{Be32(h)} * (block ? block : 64);
    return next >= 512 && next <= size + (block ? block : 64);
  }
  if (head.size() < 32) return false;
  const uint64_t header = uint64_t{h[8]} | uint64_t{h[9]} << 8;
  const uint64_t width = uint64_t{h[10]} | uint64_t{h[11]} << 8;
  const uint64_t records = header + uint64_t{Le32(h + 4)} * width;
  return header >= 32 + 33 && width >= 1 && size >= records && size <= records + width + 1;
}

// How many first bytes HeadFits needs.
size_t HeadBytes(const RestoreTarget& target) { return target.extension == ".FPT" ? 8 : 32; }

// The bytes of a folder's table and memo files.
uint64_t TableBytes(const fs::path& folder) {
  uint64_t total = 0;
  for (const TTableDef* def : Schema().FileTables())
    for (const char* ext : {".DBF", ".FPT"}) {
      bool exists = false;
      const fs::path path = TableFile(folder, *def, ext, &exists);
      std::error_code ec;
      const uintmax_t size = exists ? fs::file_size(path, ec) : 0;
      if (!ec) total += size;
    }
  return total;
}

// A restore may extract a few times the data it replaces, and at least
// enough for a business's whole data on a new machine.
uint64_t RestoreLimit(uint64_t replaced) { return 4 * replaced + (uint64_t{256} << 20); }

std::string Megabytes(uint64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + " МБ"; }

// Writes one entry into the staging folder, synced so that a rename never
// outlives its data. Its first bytes are checked before the rest is read.
void ExtractEntry(ZipReader& zip, size_t index, const RestoreTarget& target, const fs::path& path,
                  IProgress& progress) {
  const std::string failed = "Ошибка записи в файл " + path.string();
  const uint64_t size = zip.entries()[index].size;
  FileCloser out(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!out) throw Exception(failed);
  int64_t done = 0;
  std::string head;
  bool checked = false;
  auto refuse = [&] {
    throw Exception("Файл " + target.table->name + target.extension +
                    " в архиве поврежден или не является таблицей");
  };
  zip.Read(index, [&](const char* data, size_t n) {
    if (!checked) {
      head.append(data, std::min(n, HeadBytes(target) - head.size()));
      if (head.size() == HeadBytes(target)) {
        if (!HeadFits(target, head, size)) refuse();
        checked = true;
      }
    }
    if (std::fwrite(data, 1, n, out.get()) != n) throw Exception(failed);
    done += static_cast<int64_t>(n);
    progress.SetPosition(done);
  });
  if (!checked) refuse();
  if (std::fflush(out.get()) != 0 || ::fsync(fileno(out.get())) != 0) throw Exception(failed);
  if (std::fclose(out.release()) != 0) throw Exception(failed);
}

// A staged table must open as a table (its memo file with it).
void CheckStagedTable(const StagedFile& file) {
  try {
    engine::OpenOptions options;
    options.read_only = true;
    options.open_index = false;
    engine::Table::Open(file.path, options);
  } catch (const Exception&) {
    throw Exception("Файл " + file.target.table->name + file.target.extension +
                    " в архиве поврежден или не является таблицей");
  }
}

// A staged table whose fields differ from the schema opens only when the
// database open upgrades it (its stored version is older than the
// program's); otherwise it is refused before anything is replaced.
void CheckStagedStructures(const fs::path& staging, const std::vector<StagedFile>& staged) {
  const bool has_lines = std::any_of(staged.begin(), staged.end(), [](const StagedFile& s) {
    return s.target.table->name == "LINES" && s.target.extension == ".DBF";
  });
  const fs::path folder = staging.parent_path();
  const int32_t version = StoredVersionOf(has_lines ? staging : folder).value_or(0);
  if (version < kSchemaVersion) return;
  for (const StagedFile& s : staged) {
    if (s.target.extension != ".DBF") continue;
    engine::OpenOptions options;
    options.read_only = true;
    options.open_index = false;
    if (!FieldsMatchSchema(engine::Table::Open(s.path, options)->fields(), *s.target.table))
      throw Exception("Поля таблицы " + s.target.table->name + ".DBF в архиве не совпадают с " +
                      "описанием базы данных");
  }
}

// Tables that neither the archive nor the folder holds are made empty in
// the staging folder, so that an archive without the bank directory opens
// in a new folder too.
void StageMissingTables(const fs::path& folder, const fs::path& staging, std::vector<StagedFile>& staged) {
  TCBDataBase db;
  db.SetDataPath(staging);
  for (const TTableDef* def : Schema().FileTables()) {
    const bool in_archive = std::any_of(staged.begin(), staged.end(), [def](const StagedFile& s) {
      return s.target.table == def && s.target.extension == ".DBF";
    });
    bool exists = false;
    TableFile(folder, *def, ".DBF", &exists);
    if (in_archive || exists) continue;
    CreateTableFromSchema(db, *def, false);
    staged.push_back({{def, ".DBF"}, staging / (def->name + ".DBF")});
    if (def->HasMemo()) staged.push_back({{def, ".FPT"}, staging / (def->name + ".FPT")});
  }
}

}  // namespace

std::vector<BackupFile> BackupFiles(const fs::path& data_folder, bool include_bank) {
  std::vector<BackupFile> files;
  for (const TTableDef* def : Schema().FileTables()) {
    if (def->name == "BANK" && !include_bank) continue;
    for (const char* ext : {".DBF", ".FPT"}) {
      bool exists = false;
      const fs::path path = TableFile(data_folder, *def, ext, &exists);
      if (exists) files.push_back({def->name + ext, path});
    }
  }
  return files;
}

void WriteBackup(const TFolderHold& hold, const fs::path& archive, bool include_bank) {
  // An archive named like a table file of the data folder would take its place.
  std::error_code ec;
  const std::string ext = RuUpper(archive.extension().string());
  if ((ext == ".DBF" || ext == ".FPT" || ext == ".CDX") && TableDefByName(archive.filename().string()) &&
      fs::equivalent(archive.parent_path(), hold.folder(), ec))
    throw Exception("Файл " + archive.string() + " является файлом базы данных");
  const std::vector<BackupFile> files = BackupFiles(hold.folder(), include_bank);
  auto progress = UI().StartProgress(kBackupTitle, 0);
  // minizip writes the temporary file by its name; the writer's own
  // descriptor syncs that same file before the rename.
  AtomicFileWriter out(archive);
  {
    ZipWriter zip(out.temp_path());
    for (const BackupFile& f : files) AddFile(zip, f, *progress);
    zip.Close();
  }
  out.Commit();
}

std::string ManualBackupName(int date) {
  const YMD d = DecodeDate(date);
  char name[32];
  std::snprintf(name, sizeof name, "bk%02d%02d%02d.zip", d.year % 100, d.month, d.day);
  return name;
}

std::optional<RestoreTarget> RestoreTargetOf(const std::string& entry_name) {
  const std::string bad_name = "Недопустимое имя файла в архиве: " + ShownEntryName(entry_name);
  if (entry_name.empty() || entry_name[0] == '/' || entry_name[0] == '\\' ||
      (entry_name.size() > 1 && entry_name[1] == ':'))
    throw Exception(bad_name);
  std::vector<std::string> parts(1);
  for (char c : entry_name) {
    if (c == '/' || c == '\\')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  for (const std::string& part : parts)
    if (part == "..") throw Exception(bad_name);
  const std::string& file = parts.back();
  if (file.empty()) return std::nullopt;  // a folder
  const size_t dot = file.rfind('.');
  const std::string ext = dot == std::string::npos ? "" : RuUpper(file.substr(dot));
  const std::string stem = file.substr(0, dot);
  if (ext == ".DBF" || ext == ".FPT")
    for (const TTableDef* def : Schema().FileTables())
      if (SameText(def->name, stem)) return RestoreTarget{def, ext};
  throw Exception("Файл " + ShownEntryName(entry_name) + " в архиве не относится к базе данных");
}

std::vector<StagedFile> ExtractBackup(const fs::path& archive, const fs::path& staging) {
  ZipReader zip(archive);
  // Names, sizes and pairs are checked before anything is written.
  std::vector<std::pair<size_t, RestoreTarget>> plan;
  std::set<std::string> names;
  uint64_t total = 0;
  for (size_t i = 0; i < zip.entries().size(); ++i) {
    const ZipEntry& e = zip.entries()[i];
    const std::optional<RestoreTarget> target = RestoreTargetOf(e.name);
    if (!target) continue;
    const std::string name = target->table->name + target->extension;
    if (!names.insert(name).second) throw Exception("Файл " + name + " встречается в архиве дважды");
    if (e.size > kMaxEntrySize) throw Exception("Файл " + ShownEntryName(e.name) + " в архиве слишком велик");
    total += e.size;
    plan.emplace_back(i, *target);
  }
  if (plan.empty()) throw Exception("В архиве " + archive.string() + " нет файлов базы данных");
  for (const auto& [index, target] : plan)
    if (target.extension == ".FPT" && !names.count(target.table->name + ".DBF"))
      throw Exception("В архиве нет файла " + target.table->name + ".DBF для файла " + target.table->name +
                      ".FPT");
  if (const uint64_t replaced = TableBytes(staging.parent_path()); total > RestoreLimit(replaced))
    throw Exception("Архив " + archive.string() + " распаковывается в " + Megabytes(total) +
                    ", что намного больше заменяемых данных (" + Megabytes(replaced) +
                    "): архив поврежден или не является архивом данных программы");
  std::error_code ec;
  const fs::space_info space = fs::space(staging, ec);
  if (!ec && space.available < total)
    throw Exception("Недостаточно места на диске для разархивации " + archive.string());

  auto progress = UI().StartProgress(kRestoreTitle, 0);
  std::vector<StagedFile> staged;
  for (const auto& [index, target] : plan) {
    const ZipEntry& e = zip.entries()[index];
    progress->SetText(RuLower(ShownEntryName(e.name)));
    progress->SetMaximum(static_cast<int64_t>(e.size));
    const fs::path path = staging / (target.table->name + target.extension);
    ExtractEntry(zip, index, target, path, *progress);
    staged.push_back({target, path});
  }
  for (const StagedFile& s : staged)
    if (s.target.extension == ".DBF") CheckStagedTable(s);
  return staged;
}

void RestoreBackup(TFolderHold& hold, const fs::path& archive, bool warning_copy) {
  const fs::path folder = hold.folder();
  const fs::path staging = folder / kRestoreWorkFolder;
  // What an earlier restore left is never deleted: a swap it left pending
  // is undone first (its parked originals return), then any files that
  // remain in the staging folder are set aside.
  UndoInterruptedSwap(folder);
  SetAsideLeftover(folder, staging);
  std::error_code ec;
  fs::create_directories(staging, ec);  // the data folder too, on a new machine
  if (ec) throw Exception("Невозможно создать папку " + staging.string() + ": " + ec.message());
  struct Cleanup {
    fs::path path;
    bool keep = false;
    ~Cleanup() {
      std::error_code error;
      if (!keep) fs::remove_all(path, error);
    }
  } cleanup{staging};
  std::vector<StagedFile> staged = ExtractBackup(archive, staging);
  CheckStagedStructures(staging, staged);
  StageMissingTables(folder, staging, staged);
  for (const StagedFile& s : staged)
    if (!hold.Keep(s.path)) throw Exception(kDataBusy);
  // The data as it was, before anything is replaced.
  if (warning_copy && HasTableFiles(folder)) CopyToWarningFolder(folder);
  std::vector<SwapMove> moves;
  for (const StagedFile& s : staged)
    moves.push_back({s.path, TableFile(folder, *s.target.table, s.target.extension)});
  // The old indexes are dropped with the swap: each is rebuilt at the next
  // open, from whichever files the folder then holds.
  for (const TTableDef* def : Schema().FileTables())
    if (bool exists = false; TableFile(folder, *def, ".CDX", &exists), exists)
      moves.push_back({fs::path(), TableFile(folder, *def, ".CDX")});
  SwapInFiles(folder, staging / "old", moves);
  cleanup.keep = true;
}

bool RestorePending(const fs::path& folder) { return SwapPending(folder); }

void FinishRestore(const fs::path& folder) {
  FinishSwap(folder);
  std::error_code ec;
  fs::remove_all(folder / kRestoreWorkFolder, ec);
}

void UndoRestore(const TFolderHold& hold) {
  RollBackSwap(hold.folder());
  std::error_code ec;
  fs::remove_all(hold.folder() / kRestoreWorkFolder, ec);
}

}  // namespace ks
