// The service commands over the program's data folder, shared by the
// service menu, the damage dialog and the command-line tool: backup,
// restore, index rebuild, optimisation, header repair and the autosave at
// exit. The whole-folder commands follow the service pattern of
// database.h (close, hold the folder, work, reopen and refresh, the last
// two also after a failure) and return OpenDatabase's result.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace ks {

inline constexpr const char* kRestoreQuestion =
    "При разархивации файла все текущие данные будут заменены данными из открываемого файла. "
    "Продолжить?";

// Backs the data folder up into `archive` (BANK only with INCLUDEBANK).
int BackupDatabase(const std::filesystem::path& archive);
// "Архивация данных": the save dialog "Создание файла архива" proposing
// bkYYMMDD.zip in the backup folder, then the backup and a message with the
// archive's path; nullopt when the dialog was cancelled.
std::optional<int> ManualBackup();

// Restores the data folder from `archive`: "Файл ... не найден" for a
// missing file, the question kRestoreQuestion (nullopt after "No"), then
// the restore; the folder keeps its database identifier (DBGID). Throws
// kRestoreUndone when the restored data did not open and was taken back.
std::optional<int> RestoreDatabase(const std::filesystem::path& archive);
inline constexpr const char* kRestoreUndone =
    "Данные из архива не открываются: разархивация отменена, прежние данные возвращены "
    "(их копия сохранена в папке NNNNNNNN.wrn)";

// Reopens the database after RestoreBackup. When it opens, the restore is
// kept (the identifier written, the replaced files removed); when it does
// not, the replaced files are put back and the database reopened again.
struct RestoreOutcome {
  int result = 0;       // OpenDatabase's result of the last open
  bool undone = false;  // the restored data did not open and was taken back
};
RestoreOutcome ConfirmRestore(std::optional<int32_t> dbgid);

// "Разархивация данных": the open dialog "Открытие файла архива" in the
// backup folder, then RestoreDatabase and a message naming the archive;
// nullopt when cancelled.
std::optional<int> ManualRestore();

// "Регенерация индексов" and "Оптимизация".
int ReindexDatabase();
int OptimizeDatabase();
// The same from the service menu, ending with a message when done.
std::optional<int> ManualReindex();
std::optional<int> ManualOptimize();

// The header repair of a closed data folder, as /repair and the damage
// dialog run it: the folder held (else the busy message and a silent
// abort), every table copied into a new NNNNNNNN.wrn folder, then every
// header rebuilt.
void RepairDatabaseHeaders(const std::filesystem::path& folder);

// The autosave of the closed data folder when it is due (AUTOSAVE
// settings), skipped silently when another program uses the data; sets
// LAST1 to today. Returns the archive written. Errors are thrown.
std::optional<std::filesystem::path> Autosave();
// The same at program exit: an error is shown and the exit goes on, so
// that the settings are still written.
std::optional<std::filesystem::path> AutosaveAtExit();

// The DBGID row of the folder's LINES.DBF; nullopt when it cannot be read.
std::optional<int32_t> StoredDbgid(const std::filesystem::path& folder);
// Writes the identifier into the open database's LINES.DBF.
void KeepDbgid(int32_t dbgid);

// Installs the database hooks of this part (the header repair of /repair).
void InstallServiceHooks();

}  // namespace ks
