#include "forms/service/servicecommands.h"

#include <QMenu>
#include <optional>

#include "base/errors.h"
#include "base/userinterface.h"
#include "forms/main/frmmain.h"
#include "shell/database.h"
#include "shell/dataservice.h"

namespace ks {

namespace {

struct ServiceCommand {
  const char* name;
  const char* caption;
  std::optional<int> (*run)();
  const char* done;  // the message at the end (backup and restore name their file themselves)
};

const ServiceCommand kCommands[] = {
    {"mitBackup", "Архивация данных", ManualBackup, nullptr},
    {"mitRestore", "Разархивация данных", ManualRestore, nullptr},
    {"mitReindex", "Регенерация индексов", []() -> std::optional<int> { return ReindexDatabase(); },
     "Индексы перестроены."},
    {"mitOptimize", "Оптимизация", []() -> std::optional<int> { return OptimizeDatabase(); },
     "Оптимизация данных завершена."},
};

void Run(const ServiceCommand& command) {
  const std::optional<int> result = command.run();
  if (result == kOpenReadError) throw ECBReadFile("File read error");
  if (result == kOpenOk && command.done) UI().Show(command.done, MessageKind::Information);
}

}  // namespace

void AddServiceCommands(TfrmMain& window) {
  QMenu* menu = window.ServiceMenu();
  menu->addSeparator();
  for (const ServiceCommand& command : kCommands) {
    QAction* action = menu->addAction(QString::fromUtf8(command.caption));
    action->setObjectName(command.name);
    // Unsaved documents are settled before the command's first question
    // ("Отмена" stops it).
    QObject::connect(action, &QAction::triggered, &window, [&window, &command] {
      window.ConcludeDocuments();
      Run(command);
    });
  }
}

void RunServiceCommand(std::string_view name) {
  for (const ServiceCommand& command : kCommands)
    if (name == command.name) return Run(command);
}

}  // namespace ks
