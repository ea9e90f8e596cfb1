/*
 * Builds the service menu's data commands from one table of object name, caption and run function.
 * The same table serves the menu entries and the lookup by name. Each run function's result is
 * checked for kOpenReadError, which becomes an ECBReadFile exception for the read-error handler.
 */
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
  std::optional<int> (*run)();  // ends with its message
};

const ServiceCommand kCommands[] = {
    {"mitBackup", "Архивация данных", ManualBackup},
    {"mitRestore", "Разархивация данных", ManualRestore},
    {"mitReindex", "Регенерация индексов", ManualReindex},
    {"mitOptimize", "Оптимизация", ManualOptimize},
};

void Run(const ServiceCommand& command) {
  const std::optional<int> result = command.run();
  // Any other result, nullopt included, is ignored.
  if (result == kOpenReadError) throw ECBReadFile("File read error");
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
