// Finding, reading and writing ks.ini.
//
// The file is read once at start into the settings image and written once
// at shutdown, through a temporary file and a rename. It is read as CP1251,
// or as UTF-8 when it is valid UTF-8 holding non-ASCII text; it is written
// as CP1251 with CR LF (as UTF-8 only when a value holds a character CP1251
// cannot, so that nothing is lost).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "base/settings.h"
#include "shell/commandline.h"

namespace ks {

// ks.ini in the program folder, unless `/i NAME` (relative to the program
// folder) or `--ini-file PATH` (as given) choose another; all /i values
// apply first, then all --ini-file values, each later one winning.
std::filesystem::path ChooseIniFile(const std::filesystem::path& program_folder,
                                    const CommandLine& command_line);

// Settings files larger than this are refused.
inline constexpr uintmax_t kMaxIniFileBytes = uintmax_t{16} << 20;

// A missing file leaves the image empty (every key takes its default).
// Anything but a regular file of at most kMaxIniFileBytes is refused with
// a message naming the file and the cause.
void LoadIniFile(const std::filesystem::path& file, SettingsImage& image);
// Sets one key in the file and changes nothing else: every other line
// (comments and keys the program does not know included) stays as it was;
// a missing key is added at the end of its section, a missing section at
// the end of the file.
void WriteIniValue(const std::filesystem::path& file, std::string_view section, std::string_view key,
                   std::string_view value);
void SaveIniFile(const std::filesystem::path& file, const SettingsImage& image);

}  // namespace ks
