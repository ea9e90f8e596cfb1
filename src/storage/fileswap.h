// Files put in place of a data folder's files by rename, with a journal.
//
// The new files are written and synced under work names first. The swap
// then writes its journal (the list of moves, synced), parks each existing
// target in a folder of its own and renames the work file over it. Until
// FinishSwap the parked originals and the journal stay: a swap that is cut
// short (a crash, a failed reopen of the new data) is rolled back by
// RollBackSwap, which the next database open runs when it finds a journal.
// A batch of many pages uses the same idea inside the index (engine/cdx.h).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ks {

inline constexpr const char* kSwapJournal = "swap.jnl";

struct SwapMove {
  std::filesystem::path work;    // the new file; empty: the target is only parked
  std::filesystem::path target;  // the folder's file it replaces (may not exist)
};

// The journal of the folder's pending swap.
std::filesystem::path SwapJournal(const std::filesystem::path& folder);
bool SwapPending(const std::filesystem::path& folder);
// Whether this process made the pending swap (and is checking it now).
bool SwapOwnedHere(const std::filesystem::path& folder);

// Swaps the files in; the caller holds the folder. `parked` is a new
// folder inside the data folder. A failure undoes the moves made and
// throws.
void SwapInFiles(const std::filesystem::path& folder, const std::filesystem::path& parked,
                 const std::vector<SwapMove>& moves);

// Undoes the pending swap as far as it went: parked originals return, new
// files that had no original leave, and the index of every table whose
// file changed is deleted unless it was swapped with it (it is rebuilt at
// the next open). Removes the journal and the parked folder. Returns the
// names of the files put back. The caller holds the folder.
std::vector<std::string> RollBackSwap(const std::filesystem::path& folder);

// Undoes a swap that another run left unfinished (a crash), as the open
// does, and says which files came back; false when none was pending. The
// caller holds the folder. A whole-folder operation calls it before it
// looks at work folders, which may hold the parked originals.
bool UndoInterruptedSwap(const std::filesystem::path& folder);

// Keeps the swap: the parked originals and the journal are removed.
void FinishSwap(const std::filesystem::path& folder);

// Forces every file of a folder, and the folder's entries, to disk: work
// files are synced before a journal names them.
void SyncFiles(const std::filesystem::path& folder);

}  // namespace ks
