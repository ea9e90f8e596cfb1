// Process-wide state set up at start and read by many parts of the program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "shell/commandline.h"
#include "storage/schema.h"

namespace ks {

inline constexpr const char* kAppTitle = "Документор (версия 6.43)";
inline constexpr const char* kInstallTitle = "Установка программы Документор";
inline constexpr const char* kRowClipboardFormat = "quorbant.ks6.table.rows";

struct AppState {
  std::filesystem::path program_folder;
  std::filesystem::path ini_file;
  CommandLine command_line;
  std::string title = kAppTitle;
  std::filesystem::path help_folder;  // the user guide, found at start
  bool docxls_enabled = false;        // docxls.txt in the program folder
  // Set by the database open.
  int32_t dbgid = 0;
  int32_t stored_version = 0;
  bool upgraded = false;
  std::string logged_user;  // empty without users

  // The folders of the PATH settings, resolved now.
  std::filesystem::path DatabaseFolder() const;
  std::filesystem::path ReportsFolder() const;
  std::filesystem::path BackupFolder() const;
};

AppState& App();

}  // namespace ks
