#include "shell/cli_service.h"

#include <ostream>

#include "base/clock.h"
#include "base/errors.h"
#include "base/settingkeys.h"
#include "service/autosave.h"
#include "service/backup.h"
#include "shell/appstate.h"
#include "shell/cli_storage.h"
#include "shell/database.h"
#include "shell/dataservice.h"
#include "shell/inifile.h"

namespace ks {
namespace fs = std::filesystem;

namespace {

// The program's data modules for one command, closed at the end; the
// command's result is OpenDatabase's, which must be a success.
class ServiceRun {
 public:
  ServiceRun() {
    SetDataModules(&modules_);
    InstallServiceHooks();
  }
  ~ServiceRun() {
    CloseDatabase();
    Hooks() = {};
    SetDataModules(nullptr);
  }
  static void Check(int open_result) {
    if (open_result != kOpenOk) throw Exception(OpenFailureText());
  }

 private:
  TDataModules modules_;
};

void RequireDatabase() {
  if (!HasTableFiles(App().DatabaseFolder()))
    throw Exception("В папке " + App().DatabaseFolder().string() + " нет базы данных");
}

void NoArguments(const CliContext& ctx) {
  if (!ctx.args.empty()) throw CliUsageError("Лишние аргументы");
}

int Backup(CliContext& ctx) {
  if (ctx.args.size() > 1) throw CliUsageError("Лишние аргументы");
  RequireDatabase();
  fs::path archive;
  if (ctx.args.empty()) {
    fs::create_directories(App().BackupFolder());
    archive = App().BackupFolder() / ManualBackupName(Today());
  } else {
    archive = fs::absolute(ctx.args[0]);
  }
  ServiceRun run;
  ServiceRun::Check(BackupDatabase(archive));
  *ctx.out << archive.string() << "\n";
  return 0;
}

int Restore(CliContext& ctx) {
  if (ctx.args.size() != 1) throw CliUsageError("Нужен файл архива");
  ServiceRun run;
  const std::optional<int> result = RestoreDatabase(fs::absolute(ctx.args[0]));
  if (!result) Abort();
  ServiceRun::Check(*result);
  return 0;
}

// LAST1 rewritten in the settings file as it stands now, nothing else.
void StoreLastAutosave(double day) {
  SettingsImage value;  // the value's text as the settings image writes it
  value.WriteDate(keys::kAutoSaveLast1.section, keys::kAutoSaveLast1.key, day);
  WriteIniValue(App().ini_file, keys::kAutoSaveLast1.section, keys::kAutoSaveLast1.key,
                *value.Read(keys::kAutoSaveLast1.section, keys::kAutoSaveLast1.key));
}

int AutosaveCommand(CliContext& ctx) {
  NoArguments(ctx);
  if (!AutosaveDue(ReadAutosaveSettings(), Today())) {
    *ctx.err << "Автоматическое сохранение не требуется\n";
    return 0;
  }
  const std::optional<fs::path> archive = Autosave();
  if (!archive) {
    *ctx.err << "Автоматическое сохранение пропущено: нет данных или данные заняты другим "
                "пользователем\n";
    return 0;
  }
  StoreLastAutosave(Get(keys::kAutoSaveLast1));
  *ctx.out << archive->string() << "\n";
  return 0;
}

template <int (*Operation)()>
int WholeFolder(CliContext& ctx) {
  NoArguments(ctx);
  RequireDatabase();
  ServiceRun run;
  ServiceRun::Check(Operation());
  return 0;
}

int Repair(CliContext& ctx) {
  NoArguments(ctx);
  RequireDatabase();
  ServiceRun run;
  // As the /repair switch: the open rebuilds every header first.
  App().command_line.repair = true;
  const int result = OpenDatabase();
  App().command_line.repair = false;
  ServiceRun::Check(result);
  return 0;
}

}  // namespace

void RegisterServiceCommands(CliRegistry& registry) {
  registry.Register(
      {"backup", "backup [ФАЙЛ]", "архивировать данные (по умолчанию bkГГММДД.zip в папке архивов)", Backup});
  registry.Register({"restore", "restore ФАЙЛ",
                     "разархивировать данные из архива (текущие данные будут заменены)", Restore});
  registry.Register({"autosave", "autosave",
                     "автоматическое сохранение, как при выходе из программы (для запуска по расписанию)",
                     AutosaveCommand});
  registry.Register({"reindex", "reindex", "регенерация индексов", WholeFolder<ReindexDatabase>});
  registry.Register({"pack", "pack", "оптимизация: удаление помеченных записей, сжатие мемо-файлов",
                     WholeFolder<OptimizeDatabase>});
  registry.Register({"repair", "repair",
                     "восстановить заголовки таблиц (копия файлов сохраняется в папке NNNNNNNN.wrn)",
                     Repair});
}

}  // namespace ks
