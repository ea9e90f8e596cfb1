// The database life cycle: open and check the data folder, close it, and
// the pattern of the whole-folder service operations.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "storage/datamodules.h"
#include "storage/folderops.h"

namespace ks {

// Results of OpenDatabase.
enum OpenResult : int {
  kOpenOk = 0,
  kOpenReadError = 1,  // a damaged table file: the damage dialog follows
  kOpenFailed = 2,     // any other error, its message already shown
  kOpenNoLogon = 3,    // the user did not pass the logon
};

// What the database open asks of other parts of the program; each is
// optional (the parts fill them in when they exist).
struct DatabaseHooks {
  // Users: true when the logon passed (called only when USERDAT.DBF exists).
  std::function<bool(TDataModules&)> logon;
  // The header repair of /repair.
  std::function<void(const std::filesystem::path& folder)> repair_headers;
  // Main window: close every document sheet; re-read the current sheet.
  std::function<void()> close_sheets;
  std::function<void()> refresh_main_window;
};
DatabaseHooks& Hooks();

// Opens and checks the data folder App().DatabaseFolder() with the
// program's data modules (DataModules()). Safe to call again after
// CloseDatabase.
int OpenDatabase();
void CloseDatabase();
// CheckDataFree on the data folder (holds it, or the message and a silent abort).
std::unique_ptr<TFolderHold> CheckDataFree();
// The warning copy of the data folder's tables.
std::filesystem::path CopyToWarningFolder();
void RefreshMainWindow();

// The service pattern: CloseDatabase, CheckDataFree, the operation (with
// the folder held), then OpenDatabase and RefreshMainWindow, the last two
// also when the operation fails. Returns OpenDatabase's result.
int RunServiceOperation(const std::function<void(TFolderHold&)>& operation);

}  // namespace ks
