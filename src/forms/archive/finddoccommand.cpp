/*
 * Adds a menu action that runs the document search dialog modally and passes a chosen positive UID
 * to an open callback.
 */
#include "forms/archive/finddoccommand.h"

#include "forms/archive/frmfinddoc.h"
#include "forms/main/frmmain.h"
#include "forms/widgets/guarded.h"

namespace ks {

QAction* AddFindDocCommand(QMenu& menu, QWidget* parent, TDataModules& modules, const KindRegistry& kinds,
                           std::function<bool(int64_t uid)> open) {
  QAction* action = menu.addAction(QStringLiteral("Поиск документов"));
  action->setObjectName("mitServiceFindDoc");
  // modules and kinds are captured by reference, so they must outlive the action.
  QObject::connect(action, &QAction::triggered, parent, [parent, &modules, &kinds, open = std::move(open)] {
    int64_t uid = -1;
    {
      TfrmFindDoc window(modules, kinds, parent);
      window.exec();
      uid = window.Result();
    }
    // The dialog is already destroyed here, because the inner scope ends before open runs.
    if (uid > 0) RunGuarded([&] { open(uid); });
  });
  return action;
}

void AddFindDocCommand(TfrmMain& window, TDataModules& modules, const KindRegistry& kinds) {
  AddFindDocCommand(*window.ServiceMenu(), &window, modules, kinds,
                    [&window](int64_t uid) { return window.OpenDocumentById(uid); });
}

}  // namespace ks
