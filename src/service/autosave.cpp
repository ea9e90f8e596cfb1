/*
 * Names, lists, renumbers, rotates and writes the numbered autosave archives, and reads the
 * settings that decide when one is due. WriteAutosave drives the sequence: create the folder,
 * renumber when the top number is taken, write the next name, rotate, then return the greatest
 * name. Each step lists the folder again, because the step before it may have renamed or deleted
 * files.
 */
#include "service/autosave.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "base/clock.h"
#include "base/date.h"
#include "base/errors.h"
#include "base/settingkeys.h"
#include "service/backup.h"

namespace ks {
namespace fs = std::filesystem;

namespace {

// The greatest six-digit hexadecimal number. Capping NextAutosaveName here keeps names at 12
// characters.
constexpr uint32_t kLastNumber = 0xFFFFFF;

std::string Numbered(const char* format, size_t n) {
  char name[32];
  std::snprintf(name, sizeof name, format, static_cast<unsigned>(n));
  return name;
}

void Rename(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) throw Exception("Невозможно переименовать файл " + from.string() + ": " + ec.message());
}

}  // namespace

bool IsAutosaveName(std::string_view name) {
  // Lower-case hex digits are refused, so comparing names as plain strings orders them by number.
  if (name.size() != 12 || name.substr(0, 2) != "ls" || name.substr(8) != ".zip") return false;
  return std::all_of(name.begin() + 2, name.begin() + 8,
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

std::vector<std::string> ListAutosaves(const fs::path& backup_folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(backup_folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (IsAutosaveName(name) && it->is_regular_file()) names.push_back(name);
  }
  // The names have a fixed width and upper-case digits, so string order equals numeric order.
  std::sort(names.begin(), names.end());
  return names;
}

std::string NextAutosaveName(const std::vector<std::string>& names) {
  // The six characters after "ls" are read as hexadecimal. For example, "ls00000A.zip" gives 10,
  // so the next name is "ls00000B.zip".
  const uint32_t last = names.empty() ? 0 : std::stoul(names.back().substr(2, 6), nullptr, 16);
  return Numbered("ls%06X.zip", std::min(last + 1, kLastNumber));
}

std::optional<AutosaveInfo> NewestAutosave(const fs::path& backup_folder) {
  const std::vector<std::string> names = ListAutosaves(backup_folder);
  if (names.empty()) return std::nullopt;
  AutosaveInfo info;
  info.path = backup_folder / names.back();
  struct stat st {};
  std::tm tm{};
  // If stat or the time conversion fails, the date stays 0.
  if (::stat(info.path.c_str(), &st) == 0 && localtime_r(&st.st_mtime, &tm))
    info.date = EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return info;
}

void RenumberAutosaves(const fs::path& backup_folder) {
  const std::vector<std::string> names = ListAutosaves(backup_folder);
  // Runs only when the greatest name is "lsFFFFFF.zip"; otherwise the names stay as they are.
  if (names.empty() || names.back() != Numbered("ls%06X.zip", kLastNumber)) return;
  // Through temporary names, so that no new name meets an old one.
  for (size_t i = 0; i < names.size(); ++i)
    Rename(backup_folder / names[i], backup_folder / Numbered("~~%06X.~~~", i));
  // The second pass gives the files, taken in their old order, the numbers 0, 1, 2 and so on.
  for (size_t i = 0; i < names.size(); ++i)
    Rename(backup_folder / Numbered("~~%06X.~~~", i), backup_folder / Numbered("ls%06X.zip", i));
}

void RotateAutosaves(const fs::path& backup_folder, int64_t max_count) {
  RenumberAutosaves(backup_folder);
  const std::vector<std::string> names = ListAutosaves(backup_folder);
  // The archive just written is never deleted, whatever the setting says.
  const size_t keep = static_cast<size_t>(std::max<int64_t>(max_count, 1));
  // Names are sorted from oldest to newest. With 10 names and keep 7, indices 0 to 2 are deleted.
  for (size_t i = 0; i + keep < names.size(); ++i) {
    std::error_code ec;
    fs::remove(backup_folder / names[i], ec);
    if (ec)
      throw Exception("Невозможно удалить файл " + (backup_folder / names[i]).string() + ": " + ec.message());
  }
}

AutosaveSettings ReadAutosaveSettings() {
  using namespace keys;
  AutosaveSettings s;
  s.enabled = Get(kAutoSaveEnabled);
  s.interval = Get(kAutoSaveInterval);
  s.max_count = Get(kAutoSaveMaxCount);
  s.include_bank = Get(kAutoSaveIncludeBank);
  const int today = Today();
  // A stored date later than today is treated as today. A missing date also defaults to today, so
  // with interval 1 nothing is due until the next day.
  s.last = std::min<double>(Settings().ReadDate(kAutoSaveLast1.section, kAutoSaveLast1.key, today), today);
  return s;
}

bool AutosaveDue(const AutosaveSettings& settings, int today) {
  if (!settings.enabled) return false;
  // Example: last 100.0, today 101 and interval 1 give floor(1) = 1, which is at least 1, so an
  // autosave is due.
  return settings.interval == 0 ||
         std::floor(today - settings.last) >= static_cast<double>(settings.interval);
}

fs::path WriteAutosave(const TFolderHold& hold, const fs::path& backup_folder,
                       const AutosaveSettings& settings) {
  std::error_code ec;
  fs::create_directories(backup_folder, ec);
  if (ec) throw Exception("Невозможно создать папку " + backup_folder.string() + ": " + ec.message());
  RenumberAutosaves(backup_folder);  // left full by an earlier failure
  WriteBackup(hold, backup_folder / NextAutosaveName(ListAutosaves(backup_folder)), settings.include_bank);
  RotateAutosaves(backup_folder, settings.max_count);
  // The list is read again because rotation may have renumbered the file just written. The
  // greatest name is still that file, since rotation keeps the newest.
  return backup_folder / ListAutosaves(backup_folder).back();
}

}  // namespace ks
