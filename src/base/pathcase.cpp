#include "base/pathcase.h"

#include "base/errors.h"
#include "base/rucase.h"

namespace ks {
namespace fs = std::filesystem;

namespace {

std::vector<fs::path> Candidates(const fs::path& folder, const std::string& name) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (SameText(it->path().filename().string(), name)) out.push_back(it->path());
  return out;
}

}  // namespace

CaseMatch ResolveIgnoringCase(const fs::path& path) {
  CaseMatch m;
  std::error_code ec;
  if (fs::exists(path, ec)) {
    m.path = path;
    m.found = true;
    return m;
  }
  fs::path current = path.root_path();
  bool lost = false;
  for (const fs::path& part : path.relative_path()) {
    if (lost) {
      current /= part;
      continue;
    }
    const fs::path exact = current / part;
    if (part == "." || part == ".." || fs::exists(exact, ec)) {
      current = exact;
      continue;
    }
    auto found = Candidates(current.empty() ? fs::path(".") : current, part.string());
    if (found.size() == 1) {
      current = current.empty() ? found[0].filename() : found[0];
    } else {
      if (found.size() > 1) m.ambiguous = found;
      current = exact;
      lost = true;
    }
  }
  m.path = current;
  m.found = !lost && fs::exists(current, ec);
  return m;
}

fs::path FindInFolderIgnoringCase(const fs::path& folder, const std::string& name, bool* exists) {
  std::error_code ec;
  auto found = Candidates(folder, name);
  if (found.size() > 1)
    throw Exception("Файлы " + found[0].string() + " и " + found[1].string() +
                    " отличаются только регистром букв; оставьте один из них");
  if (exists) *exists = found.size() == 1;
  return found.empty() ? folder / name : found[0];
}

}  // namespace ks
