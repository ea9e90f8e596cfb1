// The main window's command "Поиск документов": the search window, and the
// document chosen there opened in its kind's sheet.
#pragma once

#include <QMenu>
#include <functional>

#include "documents/kinds.h"
#include "storage/datamodules.h"

namespace ks {

class TfrmMain;

// Adds "Поиск документов" (mitServiceFindDoc) to `menu`; a chosen UID goes
// to `open`, which runs guarded (its failure is shown, not thrown).
QAction* AddFindDocCommand(QMenu& menu, QWidget* parent, TDataModules& modules, const KindRegistry& kinds,
                           std::function<bool(int64_t uid)> open);

// The same on the main window's service menu, opening through the window.
void AddFindDocCommand(TfrmMain& window, TDataModules& modules, const KindRegistry& kinds);

}  // namespace ks
