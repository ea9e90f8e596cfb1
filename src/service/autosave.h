// Autosaves: the numbered archives written at exit into the backup folder.
//
// An autosave is named "ls" + six upper-case hexadecimal digits + ".zip"
// (exactly 12 characters, "ls" and ".zip" in that case). The next one is the
// greatest existing name plus one ("ls000001.zip" in an empty folder). When
// the greatest reaches "lsFFFFFF.zip" all of them are renumbered from
// "ls000000.zip" in order, and only the MAXCOUNT greatest are kept.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/folderops.h"

namespace ks {

bool IsAutosaveName(std::string_view name);
// The autosave names of the folder, sorted.
std::vector<std::string> ListAutosaves(const std::filesystem::path& backup_folder);
// The name after the greatest of `names` (sorted autosave names, the
// greatest below "lsFFFFFF.zip").
std::string NextAutosaveName(const std::vector<std::string>& names);

struct AutosaveInfo {
  std::filesystem::path path;
  int date = 0;  // the file's modification day (local time)
};
// The greatest autosave of the folder, or nullopt when there is none.
std::optional<AutosaveInfo> NewestAutosave(const std::filesystem::path& backup_folder);

// Renumbers every autosave from "ls000000.zip" in order when the greatest
// name is "lsFFFFFF.zip".
void RenumberAutosaves(const std::filesystem::path& backup_folder);
// Renumbers as above, then deletes all but the `max_count` greatest (at
// least the newest one is kept).
void RotateAutosaves(const std::filesystem::path& backup_folder, int64_t max_count);

// The AUTOSAVE settings.
struct AutosaveSettings {
  bool enabled = true;
  int64_t interval = 1;  // whole days between two autosaves; 0: every exit
  int64_t max_count = 7;
  bool include_bank = false;
  double last = 0;  // the day of the last autosave (LAST1)
};
AutosaveSettings ReadAutosaveSettings();
// Whether an autosave is due today.
bool AutosaveDue(const AutosaveSettings& settings, int today);

// Writes the next autosave of the held folder into the backup folder
// (created when missing) and rotates; returns the new archive.
std::filesystem::path WriteAutosave(const TFolderHold& hold, const std::filesystem::path& backup_folder,
                                    const AutosaveSettings& settings);

}  // namespace ks
