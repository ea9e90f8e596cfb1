#include "shell/appstate.h"

#include "base/settingkeys.h"
#include "shell/programfolder.h"

namespace ks {

AppState& App() {
  static AppState state;
  return state;
}

std::filesystem::path AppState::DatabaseFolder() const {
  return ResolveFolderValue(Get(keys::kDatabasePath), program_folder);
}
std::filesystem::path AppState::ReportsFolder() const {
  return ResolveFolderValue(Get(keys::kReportsPath), program_folder);
}
std::filesystem::path AppState::BackupFolder() const {
  return ResolveFolderValue(Get(keys::kBackupPath), program_folder);
}

}  // namespace ks
