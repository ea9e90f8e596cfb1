// The data commands of the main window's service menu.
#pragma once

namespace ks {

class TfrmMain;

// Adds "Архивация данных" (mitBackup), "Разархивация данных" (mitRestore),
// "Регенерация индексов" (mitReindex) and "Оптимизация" (mitOptimize). A
// reopen that meets a damaged table brings the damage dialog.
void AddServiceCommands(TfrmMain& window);

}  // namespace ks
