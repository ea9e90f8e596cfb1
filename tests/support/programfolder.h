// The program's state over a folder of the test's own, as the Qt program
// sets it up: cleared settings, the program folder with its data folder
// DATA and backup folder Backup, the data modules, a scripted user
// interface and the service hooks. Everything is undone at the end, the
// database closed first.
#pragma once

#include <memory>

#include "base/settingkeys.h"
#include "base/userinterface.h"
#include "shell/appstate.h"
#include "shell/database.h"
#include "shell/dataservice.h"
#include "shell/registration.h"
#include "storage/datamodules.h"
#include "support/tempdir.h"

namespace ks::test {

// The program's state over `folder` (its DATA and Backup inside) and its
// undoing; for fixtures that keep their own folder and data modules.
inline void SetUpProgramState(const std::filesystem::path& folder, TDataModules& modules) {
  RegisterProgram();
  Settings().Clear();
  App() = AppState{};
  App().program_folder = folder;
  Set(keys::kDatabasePath, (folder / "DATA").string());
  Set(keys::kBackupPath, (folder / "Backup").string());
  SetDataModules(&modules);
  InstallServiceHooks();
}

inline void TearDownProgramState() {
  CloseDatabase();
  Hooks() = {};
  SetDataModules(nullptr);
  Settings().Clear();
  App() = AppState{};
}

class ProgramFolder {
 public:
  ProgramFolder() {
    SetUpProgramState(dir_.path(), modules_);
    SetUI(&ui);
  }
  ~ProgramFolder() {
    TearDownProgramState();
    SetUI(nullptr);
  }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  const std::filesystem::path& path() const { return dir_.path(); }
  std::filesystem::path Data() const { return dir_.path() / "DATA"; }
  std::filesystem::path Backups() const { return dir_.path() / "Backup"; }
  TDataModules& modules() { return modules_; }

  ScriptedUI ui;

 private:
  TempDir dir_;
  TDataModules modules_;
};

}  // namespace ks::test
