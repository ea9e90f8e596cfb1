// Loading the settings at start and saving them at shutdown.
#pragma once

#include <filesystem>

#include "base/settings.h"
#include "documents/kinds.h"

namespace ks {

// Reads ks.ini into the settings image and normalises every key the shell
// owns: a bad value becomes its default, folder values are normalised,
// SESSION is drawn once, LAST1 is never later than today, and REPORTS
// falls back to "REPORTS" when it misses a kind's report folder. Uses
// App().program_folder and App().command_line.
void LoadSettings(const KindRegistry& kinds);
// Writes the settings image to App().ini_file.
void SaveSettings();

// The normalisation alone (tests drive it over an image of their own).
void NormalizeShellKeys(SettingsImage& ini, const std::filesystem::path& program_folder,
                        const KindRegistry& kinds);
// The default tab order: every kind's code as four digits, ascending, then ";0".
std::string DefaultDocSheetOrder(const KindRegistry& kinds);
// Whether a reports folder holds every kind's report folder.
bool ReportsFolderComplete(const std::filesystem::path& folder, const KindRegistry& kinds);

}  // namespace ks
