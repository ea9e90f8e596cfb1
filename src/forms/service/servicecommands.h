// The data commands of the main window's service menu.
#pragma once

#include <string_view>

namespace ks {

class TfrmMain;

// Adds "Архивация данных" (mitBackup), "Разархивация данных" (mitRestore),
// "Регенерация индексов" (mitReindex) and "Оптимизация" (mitOptimize). Each
// shows its progress and ends with a message (the archive's path for a
// backup); a reopen that meets a damaged table brings the damage dialog.
void AddServiceCommands(TfrmMain& window);

// Runs the command of that object name as its menu entry does.
void RunServiceCommand(std::string_view name);

}  // namespace ks
