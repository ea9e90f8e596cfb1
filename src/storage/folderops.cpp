/*
 * Whole-folder helpers for the data folder. TFolderHold takes the in-use lock exclusively on each
 * existing table file of the schema and keeps those File objects open, so the locks last until its
 * destructor unlocks them; Keep adds further files to the same hold. The remaining functions find
 * table files in any letter case, create numbered folders, copy tables into a warning folder,
 * delete index files, detect table files and list tables that fail to open.
 */
#include "storage/folderops.h"

#include <cstdio>
#include <system_error>

#include "base/errors.h"
#include "base/pathcase.h"
#include "base/rucase.h"
#include "base/userinterface.h"
#include "storage/engine/table.h"
#include "storage/upgrade.h"

namespace ks {
namespace fs = std::filesystem;

std::unique_ptr<TFolderHold> TFolderHold::TryAcquire(const fs::path& folder) {
  std::unique_ptr<TFolderHold> hold(new TFolderHold);
  hold->folder_ = folder;
  for (const TTableDef* def : Schema().FileTables()) {
    bool exists = false;
    const fs::path dbf = TableFile(folder, *def, ".DBF", &exists);
    // Absence comes from the case-insensitive lookup, not from a failed open.
    if (!exists) continue;  // a missing table is free
    auto file = engine::File::Open(dbf);
    if (!file) continue;
    // A refused lock returns nullptr. The partial hold is destroyed, and its destructor unlocks
    // the files already taken.
    if (!file->TryLock(engine::kLockInUse, engine::LockMode::Exclusive)) return nullptr;
    hold->files_.push_back(std::move(file));
  }
  return hold;
}

bool TFolderHold::Keep(const fs::path& path) {
  auto file = engine::File::Open(path);
  // The file joins the hold only when its lock was granted.
  if (!file || !file->TryLock(engine::kLockInUse, engine::LockMode::Exclusive)) return false;
  files_.push_back(std::move(file));
  return true;
}

TFolderHold::~TFolderHold() {
  for (const auto& file : files_) file->Unlock(engine::kLockInUse, engine::LockMode::Exclusive);
}

std::unique_ptr<TFolderHold> CheckDataFree(const fs::path& folder) {
  auto hold = TFolderHold::TryAcquire(folder);
  // On a refused hold the busy message is shown and Abort is called.
  if (!hold) {
    UI().ShowError(kDataBusy);
    Abort();
  }
  return hold;
}

fs::path TableFile(const fs::path& folder, const TTableDef& table, const std::string& extension,
                   bool* exists) {
  return FindInFolderIgnoringCase(folder, table.name + extension, exists);
}

fs::path CreateNumberedFolder(const fs::path& folder, const std::string& extension) {
  // Tries 00000000 upward. When create_directory returns false with no error, the name is taken
  // and the next number is tried; any real error throws. For example, if 00000000.wrn and
  // 00000001.wrn exist, the result is 00000002.wrn.
  for (unsigned n = 0;; ++n) {
    char name[16];
    // Eight upper-case hex digits: for example, n = 26 gives 0000001A.
    std::snprintf(name, sizeof name, "%08X", n);
    const fs::path candidate = folder / (std::string(name) + extension);
    std::error_code ec;
    if (fs::create_directory(candidate, ec)) return candidate;
    if (ec) throw Exception("Невозможно создать папку " + candidate.string() + ": " + ec.message());
  }
}

fs::path CopyToWarningFolder(const fs::path& folder) {
  const fs::path target = CreateNumberedFolder(folder, ".wrn");
  for (const TTableDef* def : Schema().FileTables())
    for (const char* ext : {".DBF", ".FPT"}) {
      bool exists = false;
      const fs::path file = TableFile(folder, *def, ext, &exists);
      if (!exists) continue;
      std::error_code ec;
      // Each file keeps its own name in the new folder.
      fs::copy_file(file, target / file.filename(), fs::copy_options::overwrite_existing, ec);
      if (ec) throw Exception(ec.message() + ": " + file.string());
    }
  return target;
}

void DeleteIndexFiles(const fs::path& folder) {
  for (const TTableDef* def : Schema().FileTables()) {
    bool exists = false;
    const fs::path cdx = TableFile(folder, *def, ".CDX", &exists);
    if (!exists) continue;
    std::error_code ec;
    fs::remove(cdx, ec);
    if (ec) throw Exception("Невозможно удалить файл " + cdx.string() + ": " + ec.message());
  }
}

bool HasTableFiles(const fs::path& folder) {
  std::error_code ec;
  // An unreadable folder, or an error during iteration, stops the walk and counts as holding no
  // table file.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // Extensions are upper-cased, so any letter case matches.
    const std::string ext = RuUpper(it->path().extension().string());
    if (ext == ".DBF" || ext == ".CDX" || ext == ".FPT") return true;
  }
  return false;
}

std::vector<std::string> TableDamage(const fs::path& folder) {
  std::vector<std::string> found;
  for (const TTableDef* def : Schema().FileTables()) {
    bool exists = false;
    const fs::path dbf = TableFile(folder, *def, ".DBF", &exists);
    if (!exists) continue;
    try {
      engine::OpenOptions options;
      options.read_only = true;
      // Fields other than the schema's are damage too (the open refuses
      // them), named before the index, whose tags may not compile over them.
      options.open_index = false;
      // The first open, without the index, compares fields with the schema. A mismatch is reported
      // and the index open is skipped.
      if (!FieldsMatchSchema(engine::Table::Open(dbf, options)->fields(), *def)) {
        found.push_back("Ошибка чтения файла " + dbf.string() + ": " + kOtherFields);
        continue;
      }
      options.open_index = true;
      // The second open, with the index, brings out index read errors. The table it returns is
      // discarded.
      engine::Table::Open(dbf, options);
    } catch (const ECBReadFile& e) {
      // Only read errors count as damage.
      found.push_back(e.what());
    } catch (const EcbException&) {
      // Not damage (a busy or missing file): the open reports it itself.
    }
  }
  return found;
}

}  // namespace ks
