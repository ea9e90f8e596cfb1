#include "forms/service/servicecommands.h"

#include <QMenu>
#include <optional>

#include "base/errors.h"
#include "forms/main/frmmain.h"
#include "shell/database.h"
#include "shell/dataservice.h"

namespace ks {

namespace {

struct ServiceCommand {
  const char* name;
  const char* caption;
  std::optional<int> (*run)();
};

const ServiceCommand kCommands[] = {
    {"mitBackup", "Архивация данных", ManualBackup},
    {"mitRestore", "Разархивация данных", ManualRestore},
    {"mitReindex", "Регенерация индексов",
     []() -> std::optional<int> { return ReindexDatabase(); }},
    {"mitOptimize", "Оптимизация", []() -> std::optional<int> { return OptimizeDatabase(); }},
};

}  // namespace

void AddServiceCommands(TfrmMain& window) {
  QMenu* menu = window.serviceMenu();
  menu->addSeparator();
  for (const ServiceCommand& command : kCommands) {
    QAction* action = menu->addAction(QString::fromUtf8(command.caption));
    action->setObjectName(command.name);
    QObject::connect(action, &QAction::triggered, &window, [run = command.run] {
      if (run() == kOpenReadError) throw ECBReadFile("File read error");
    });
  }
}

}  // namespace ks
