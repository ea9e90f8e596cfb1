#include "shell/dataservice.h"

#include "base/clock.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/rucase.h"
#include "base/settingkeys.h"
#include "base/userinterface.h"
#include "service/autosave.h"
#include "service/backup.h"
#include "service/maintenance.h"
#include "shell/appstate.h"
#include "shell/database.h"
#include "storage/identifiers.h"

namespace ks {
namespace fs = std::filesystem;

namespace {

// An operation's result, and its message when it went well.
std::optional<int> WithMessage(std::optional<int> result, const std::string& done) {
  if (result == kOpenOk) UI().Show(done, MessageKind::Information);
  return result;
}

std::string BackupFolderForDialogs() {
  const fs::path folder = App().BackupFolder();
  std::error_code ec;
  fs::create_directories(folder, ec);
  return folder.string();
}

}  // namespace

int BackupDatabase(const fs::path& archive) {
  const bool include_bank = Get(keys::kAutoSaveIncludeBank);
  return RunServiceOperation([&](TFolderHold& hold) { WriteBackup(hold, archive, include_bank); });
}

std::optional<int> ManualBackup() {
  FileQuestion question;
  question.save = true;
  question.title = "Создание файла архива";
  question.filter = kArchiveFilter;
  question.folder = BackupFolderForDialogs();
  question.file_name = ManualBackupName(Today());
  const auto file = UI().AskFile(question);
  if (!file) return std::nullopt;
  return WithMessage(BackupDatabase(*file), "Архив данных создан:\n" + *file);
}

std::optional<int> RestoreDatabase(const fs::path& archive) {
  std::error_code ec;
  if (!fs::is_regular_file(archive, ec)) throw Exception("Файл " + archive.string() + " не найден");
  if (UI().Ask(kRestoreQuestion, MessageKind::Warning, Buttons::YesNo, Preset::Safe) != Answer::Yes)
    return std::nullopt;
  const int32_t dbgid =
      StoredDbgid(App().DatabaseFolder()).value_or(static_cast<int32_t>(RandomBelow(2147483647u)));
  CloseDatabase();
  try {
    auto hold = CheckDataFree();
    RestoreBackup(*hold, archive);
  } catch (...) {
    OpenDatabase();
    RefreshMainWindow();
    throw;
  }
  const RestoreOutcome outcome = ConfirmRestore(dbgid);
  if (outcome.undone) throw Exception(kRestoreUndone);
  return outcome.result;
}

RestoreOutcome ConfirmRestore(std::optional<int32_t> dbgid) {
  const fs::path folder = App().DatabaseFolder();
  RestoreOutcome outcome;
  outcome.result = OpenDatabase();
  if (outcome.result == kOpenOk) {
    if (dbgid) KeepDbgid(*dbgid);
    FinishRestore(folder);
  } else if (RestorePending(folder)) {
    CloseDatabase();
    {
      auto hold = CheckDataFree();
      UndoRestore(*hold);
    }
    outcome.undone = true;
    outcome.result = OpenDatabase();
  }
  RefreshMainWindow();
  return outcome;
}

std::optional<int> ManualRestore() {
  FileQuestion question;
  question.title = "Открытие файла архива";
  question.filter = kArchiveFilter;
  question.folder = BackupFolderForDialogs();
  const auto file = UI().AskFile(question);
  if (!file) return std::nullopt;
  return WithMessage(RestoreDatabase(*file), "Данные восстановлены из архива:\n" + *file);
}

int ReindexDatabase() {
  return RunServiceOperation([](TFolderHold& hold) { RebuildIndexes(hold); });
}

int OptimizeDatabase() {
  return RunServiceOperation([](TFolderHold& hold) { PackTables(DataModules().main.dtbDocumentor, hold); });
}

std::optional<int> ManualReindex() { return WithMessage(ReindexDatabase(), "Индексы перестроены."); }

std::optional<int> ManualOptimize() {
  return WithMessage(OptimizeDatabase(), "Оптимизация данных завершена.");
}

void RepairDatabaseHeaders(const fs::path& folder) {
  auto hold = ks::CheckDataFree(folder);
  ks::CopyToWarningFolder(folder);
  RepairTableHeaders(*hold);
}

std::optional<fs::path> Autosave() {
  const AutosaveSettings settings = ReadAutosaveSettings();
  const int today = Today();
  if (!AutosaveDue(settings, today)) return std::nullopt;
  const fs::path folder = App().DatabaseFolder();
  if (!HasTableFiles(folder)) return std::nullopt;  // nothing to save
  auto hold = TFolderHold::TryAcquire(folder);
  if (!hold) return std::nullopt;  // another program works with the data
  const fs::path archive = WriteAutosave(*hold, App().BackupFolder(), settings);
  Settings().WriteDate(keys::kAutoSaveLast1.section, keys::kAutoSaveLast1.key, today);
  return archive;
}

std::optional<fs::path> AutosaveAtExit() {
  try {
    return Autosave();
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    UI().ShowError(e.what());
  }
  return std::nullopt;
}

std::optional<int32_t> StoredDbgid(const fs::path& folder) {
  try {
    TCBDataBase db;
    db.SetDataPath(folder);
    TCBDataSet lines(&db, "cbtLinesDbgid");
    lines.SetTableName("LINES.DBF");
    lines.OpenIndex = false;  // the natural order needs no index
    lines.Open();
    for (lines.First(); !lines.Eof(); lines.Next())
      if (RuUpper(Trim(lines.FieldByName("TBLNAME").AsString())) == "DBGID")
        return static_cast<int32_t>(lines.FieldByName("NEXTUID").AsInteger());
  } catch (const std::exception&) {
    // An unreadable counter table keeps no identifier.
  }
  return std::nullopt;
}

void KeepDbgid(int32_t dbgid) {
  WriteDbgid(DataModules().main.cbtLines(), dbgid);
  App().dbgid = dbgid;
}

void InstallServiceHooks() { Hooks().repair_headers = RepairDatabaseHeaders; }

}  // namespace ks
