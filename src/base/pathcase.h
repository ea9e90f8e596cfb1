// File names compared without regard to case, on a file system that
// distinguishes them.
//
// A path is resolved one component at a time: the exact name first, then
// the one entry of the folder whose name differs only in case. Two or more
// such entries make the name ambiguous.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ks {

struct CaseMatch {
  std::filesystem::path path;  // the existing file, or the path as given
  bool found = false;
  std::vector<std::filesystem::path> ambiguous;  // all candidates when several match
};

// Resolves every component of `path` (an existing prefix stays exact).
CaseMatch ResolveIgnoringCase(const std::filesystem::path& path);

// The entry of `folder` named `name` without regard to case; throws
// ks::Exception naming both files when two entries differ only in case.
// Returns folder/name (the spelling given) when none exists.
std::filesystem::path FindInFolderIgnoringCase(const std::filesystem::path& folder, const std::string& name,
                                               bool* exists = nullptr);

}  // namespace ks
