// Files that an operation cut short left in the data folder.
//
// The whole-folder operations work under names of their own: the
// optimisation in the folder "pack.tmp", the restore in "restore.tmp", the
// header repair in "<TABLE>.dbr" files (and older copies of the program
// packed a memo file through "<file>.pack"). When such an operation is cut
// short, what it leaves may be the only copy of some data, so the program
// never deletes it without the user's word: the check lists it, and an
// operation that needs the name first moves the leftover into a new folder
// "NNNNNNNN.old" of the data folder and says where.
#pragma once

#include <filesystem>
#include <vector>

namespace ks {

inline constexpr const char* kPackWorkFolder = "pack.tmp";
inline constexpr const char* kRestoreWorkFolder = "restore.tmp";

// The leftovers of the data folder: work folders that are not empty and
// "*.dbr" and "*.pack" files, in name order.
std::vector<std::filesystem::path> Leftovers(const std::filesystem::path& folder);

// Moves `leftover` (a file or folder inside `folder`) into a new
// "NNNNNNNN.old" folder and shows where it went. An empty folder is simply
// removed; a missing one is nothing. Returns the new place (empty when
// nothing was moved).
std::filesystem::path SetAsideLeftover(const std::filesystem::path& folder,
                                       const std::filesystem::path& leftover);

}  // namespace ks
