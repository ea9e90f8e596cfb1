#include "storage/leftovers.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "base/errors.h"
#include "base/rucase.h"
#include "base/userinterface.h"
#include "storage/engine/file.h"
#include "storage/folderops.h"

namespace ks {
namespace fs = std::filesystem;

namespace {

constexpr const char* kWorkFolders[] = {kPackWorkFolder, kRestoreWorkFolder};
constexpr const char* kWorkExtensions[] = {".DBR", ".PACK"};

bool IsWorkFolder(const fs::directory_entry& e) {
  std::error_code ec;
  if (!e.is_directory(ec)) return false;
  const std::string name = RuLower(e.path().filename().string());
  return std::any_of(std::begin(kWorkFolders), std::end(kWorkFolders),
                     [&name](const char* w) { return name == w; }) &&
         !fs::is_empty(e.path(), ec);
}

bool IsWorkFile(const fs::directory_entry& e) {
  std::error_code ec;
  if (!e.is_regular_file(ec)) return false;
  const std::string ext = RuUpper(e.path().extension().string());
  return std::any_of(std::begin(kWorkExtensions), std::end(kWorkExtensions),
                     [&ext](const char* w) { return ext == w; });
}

}  // namespace

std::vector<fs::path> Leftovers(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (IsWorkFolder(*it) || IsWorkFile(*it)) found.push_back(it->path());
  std::sort(found.begin(), found.end());
  return found;
}

fs::path SetAsideLeftover(const fs::path& folder, const fs::path& leftover) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(leftover, ec))) return {};
  if (fs::is_directory(leftover, ec) && fs::is_empty(leftover, ec)) {
    fs::remove(leftover, ec);
    return {};
  }
  const fs::path aside = CreateNumberedFolder(folder, ".old");
  const fs::path target = aside / leftover.filename();
  engine::RenameFile(leftover, target);
  UI().ShowInfo("Файлы прерванной операции (" + leftover.filename().string() + ") перенесены в папку " +
                aside.string() + ": они не удалены, проверьте их и удалите, когда они не нужны");
  return target;
}

}  // namespace ks
