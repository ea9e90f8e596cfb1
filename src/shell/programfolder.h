// Where the program keeps its files, and how folder settings are stored.
//
// The program folder holds ks.ini, the default data folder, backups and
// templates: ~/.local/share/dokumentor ($XDG_DATA_HOME/dokumentor), or the
// executable's own folder when a ks.ini stands beside it (portable use).
//
// Folder settings are stored relative to the program folder when they lie
// inside it and resolved at use time: the exact path first, then a unique
// match ignoring case, so that a stored value never silently points at a
// new empty folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ks {

// The program folder for an executable at `exe` (created when missing).
std::filesystem::path FindProgramFolder(const std::filesystem::path& exe);

// A folder the program ships ("templates", "help"): in the installed data
// folder (<prefix>/share/dokumentor/<name> beside <prefix>/bin), beside the
// executable, or else the source tree's (for `make run`).
std::filesystem::path ShippedFolder(const std::filesystem::path& exe, std::string_view name);
// The report templates the program ships.
std::filesystem::path ShippedTemplatesFolder(const std::filesystem::path& exe);
// The user guide's HTML pages.
std::filesystem::path ShippedHelpFolder(const std::filesystem::path& exe);

// A stored folder value is absolute when it does not start with a dot and
// starts with a character a file name may not hold (a slash among them) or
// contains a colon.
bool IsAbsoluteFolderValue(std::string_view value);
// Trailing separators removed; inside the program folder (compared without
// case) the value becomes relative. Letter case is kept.
std::string NormalizeFolderValue(std::string_view value, const std::filesystem::path& program_folder);
// The folder a stored value names.
std::filesystem::path ResolveFolderValue(std::string_view value, const std::filesystem::path& program_folder);

}  // namespace ks
