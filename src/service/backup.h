// Backup archives of the data folder.
//
// An archive holds, for every file table of the schema in schema order (the
// bank directory BANK only when asked), the table file and its memo file,
// each when it exists, as entries named with the schema's upper-case name
// and ".DBF" or ".FPT", stamped with the file's modification time, deflated
// at level 9. Index files are not saved: they are rebuilt after a restore.
//
// Restoring trusts nothing in the archive: every entry must name a table
// file of the schema (any letter case, "/" or "\" between folders, whose
// names are dropped; no "..", no absolute name, no file twice), the files
// are extracted into a staging folder and every table opened there, and
// only then do they replace the data files, while the whole folder is held.
// Tables the archive does not hold are left as they are (or created empty
// when the folder has none).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "storage/folderops.h"
#include "storage/schema.h"

namespace ks {

inline constexpr const char* kBackupTitle = "Архивация данных";
inline constexpr const char* kRestoreTitle = "Разархивация данных";
inline constexpr const char* kArchiveFilter = "ZIP архивы (*.zip)|*.zip|Все файлы (*.*)|*.*";

struct BackupFile {
  std::string entry;           // "FIRM.DBF"
  std::filesystem::path path;  // the file in the data folder
};

// The files a backup of the folder holds, in archive order.
std::vector<BackupFile> BackupFiles(const std::filesystem::path& data_folder, bool include_bank);

// Writes the archive of the held folder. The archive is written under a
// temporary name beside `archive` and takes its name only when complete,
// so a failure leaves no partial archive (and an older file of that name
// as it was). Shows the progress window "Архивация данных". A table file of
// the data folder is refused as the archive.
void WriteBackup(const TFolderHold& hold, const std::filesystem::path& archive, bool include_bank);

// The name the manual backup proposes for a day: "bk" + YYMMDD + ".zip".
std::string ManualBackupName(int date);

// The table file an archive entry restores. Throws ks::Exception naming the
// entry when it is not a table file of the schema; nullopt for a folder
// entry.
struct RestoreTarget {
  const TTableDef* table = nullptr;
  std::string extension;  // ".DBF" or ".FPT"
};
std::optional<RestoreTarget> RestoreTargetOf(const std::string& entry_name);

struct StagedFile {
  RestoreTarget target;
  std::filesystem::path path;  // in the staging folder
};
// Checks the archive's entries, extracts them into `staging` (an empty
// folder) and opens every table there. The entries together may extract
// to at most four times the table files of the folder that holds
// `staging` (the data they replace) plus 256 MB; this is checked before
// anything is written. Throws ks::Exception with the reason
// when anything is wrong; nothing outside `staging` is touched.
std::vector<StagedFile> ExtractBackup(const std::filesystem::path& archive,
                                      const std::filesystem::path& staging);

// Restores the held folder from the archive: the files the archive holds
// replace the folder's (a table neither holds is created empty), and every
// index file goes (each is rebuilt at the table's next open). The tables
// are first copied into a new NNNNNNNN.wrn folder (unless the caller made
// that copy already); the files are swapped in
// with a journal (storage/fileswap.h) and the replaced ones stay parked
// until FinishRestore (the reopened data is good) or UndoRestore (it is
// not, or the program stopped before it knew). A failure before the swap
// leaves the folder as it was. Shows the progress window "Разархивация данных".
void RestoreBackup(TFolderHold& hold, const std::filesystem::path& archive, bool warning_copy = true);
// Whether a restore awaits FinishRestore or UndoRestore.
bool RestorePending(const std::filesystem::path& folder);
void FinishRestore(const std::filesystem::path& folder);
void UndoRestore(const TFolderHold& hold);

}  // namespace ks
