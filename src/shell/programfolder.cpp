#include "shell/programfolder.h"

#include <cstdlib>

#include "base/pathcase.h"
#include "base/rucase.h"

namespace ks {
namespace fs = std::filesystem;

fs::path FindProgramFolder(const fs::path& exe) {
  const fs::path beside = exe.parent_path();
  std::error_code ec;
  if (!beside.empty() && fs::exists(beside / "ks.ini", ec)) return fs::absolute(beside, ec);
  fs::path base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = fs::path(home) / ".local/share";
  else
    base = fs::temp_directory_path();
  const fs::path folder = base / "dokumentor";
  fs::create_directories(folder, ec);
  return folder;
}

fs::path ShippedFolder(const fs::path& exe, std::string_view name) {
  const fs::path bin = exe.parent_path();
  std::error_code ec;
  for (const fs::path& candidate : {bin.parent_path() / KS_INSTALL_DATADIR / "dokumentor" / name, bin / name})
    if (!bin.empty() && fs::is_directory(candidate, ec)) return candidate;
  return fs::path(KS_SOURCE_DIR) / name;
}

fs::path ShippedTemplatesFolder(const fs::path& exe) { return ShippedFolder(exe, "templates"); }

fs::path ShippedHelpFolder(const fs::path& exe) { return ShippedFolder(exe, "help"); }

bool IsAbsoluteFolderValue(std::string_view value) {
  if (value.empty() || value.front() == '.') return false;
  const auto c = static_cast<unsigned char>(value.front());
  static constexpr std::string_view kForbidden = "\\/\"*:<>?|";
  return c < 32 || kForbidden.find(static_cast<char>(c)) != std::string_view::npos ||
         value.find(':') != std::string_view::npos;
}

std::string NormalizeFolderValue(std::string_view value, const fs::path& program_folder) {
  std::string v(value);
  while (v.size() > 1 && (v.back() == '/' || v.back() == '\\')) v.pop_back();
  if (!IsAbsoluteFolderValue(v)) return v;
  std::string prefix = program_folder.string();
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  const std::string upper_v = RuUpper(v), upper_prefix = RuUpper(prefix);
  if (upper_v.size() > upper_prefix.size() + 1 &&
      upper_v.compare(0, upper_prefix.size(), upper_prefix) == 0 &&
      (v[prefix.size()] == '/' || v[prefix.size()] == '\\'))
    return v.substr(prefix.size() + 1);
  return v;
}

fs::path ResolveFolderValue(std::string_view value, const fs::path& program_folder) {
  const std::string v(value);
  const fs::path path = IsAbsoluteFolderValue(v) ? fs::path(v) : program_folder / v;
  return ResolveIgnoringCase(path.lexically_normal()).path;
}

}  // namespace ks
