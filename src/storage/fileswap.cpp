/*
 * Replaces a data folder's files by rename under a journal, and undoes such a swap. SwapInFiles
 * writes a synced journal listing each target, its work file and its parked name, and marks the
 * folder as owned by this process. Then, entry by entry, it parks the target and renames the work
 * file over it; any failure runs RollBackSwap. RollBackSwap reads the journal and undoes the
 * entries in reverse order. It then deletes the index of each swapped table whose index was not
 * swapped with it, and removes the journal and the parked folder. UndoInterruptedSwap rolls back
 * only journals this process does not own; FinishSwap keeps the swap by removing the journal.
 */
#include "storage/fileswap.h"

#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "base/atomicfile.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/pathcase.h"
#include "base/rucase.h"
#include "base/userinterface.h"
#include "storage/engine/file.h"

namespace ks {
namespace fs = std::filesystem;

namespace {

// Must be the journal's first line; ReadJournal refuses any other.
constexpr const char* kJournalMark = "KSSWAP 1";

// One line of the journal: the target, the work file and the parked
// original ("" when the target did not exist), relative to the folder.
struct Entry {
  fs::path target, work, parked;
};

struct Journal {
  fs::path parked_folder;
  std::vector<Entry> entries;
};

// Canonical paths of folders whose swap this process started and has not yet removed;
// RemoveJournal erases the entry.
std::set<fs::path>& Owned() {
  static std::set<fs::path> owned;
  return owned;
}

// An empty path stays empty, so a blank column reads back as "none". The generic form uses "/"
// separators.
std::string Relative(const fs::path& path, const fs::path& folder) {
  return path.empty() ? std::string() : path.lexically_relative(folder).generic_string();
}

// Layout: the mark, the parked folder, then one "target\twork\tparked" line per entry. The file is
// written atomically and the folder is synced, so the journal is on disk before the first rename.
void WriteJournal(const fs::path& folder, const Journal& journal) {
  std::ostringstream out;
  out << kJournalMark << "\n" << Relative(journal.parked_folder, folder) << "\n";
  for (const Entry& e : journal.entries)
    out << Relative(e.target, folder) << "\t" << Relative(e.work, folder) << "\t"
        << Relative(e.parked, folder) << "\n";
  engine::BeforeChange();
  WriteFileAtomically(SwapJournal(folder), out.str());
  engine::SyncFolder(folder);
}

Journal ReadJournal(const fs::path& folder) {
  std::string text;
  if (!ReadWholeFile(SwapJournal(folder), text))
    throw Exception("Невозможно прочитать файл " + SwapJournal(folder).string());
  std::istringstream in(text);
  std::string line;
  Journal journal;
  auto path_of = [&folder](const std::string& part) { return part.empty() ? fs::path() : folder / part; };
  // The second line, holding the parked folder, is required even when it is empty.
  if (!std::getline(in, line) || line != kJournalMark || !std::getline(in, line))
    throw Exception("Файл " + SwapJournal(folder).string() + " поврежден");
  journal.parked_folder = path_of(line);
  while (std::getline(in, line)) {
    const std::vector<std::string> parts = SplitText(line, "\t");
    // Each entry line must have exactly three tab-separated parts and a non-empty target.
    if (parts.size() != 3 || parts[0].empty())
      throw Exception("Файл " + SwapJournal(folder).string() + " поврежден");
    journal.entries.push_back({path_of(parts[0]), path_of(parts[1]), path_of(parts[2])});
  }
  return journal;
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  // symlink_status makes a dangling link count as existing. A status error counts as absent.
  return fs::exists(fs::symlink_status(path, ec));
}

// Undoes one move as far as it went.
void UndoEntry(const Entry& e) {
  // If the parked copy exists, it goes back over the target, replacing whatever work file was
  // moved in. If it does not exist, the park never happened, and so neither did the move after it.
  if (!e.parked.empty()) {
    if (Exists(e.parked)) engine::RenameFile(e.parked, e.target);
    return;
  }
  // The target was new: it leaves when the work file was moved in.
  if (!e.work.empty() && !Exists(e.work) && Exists(e.target)) {
    engine::BeforeChange();
    std::error_code ec;
    fs::remove(e.target, ec);
    if (ec) throw Exception("Невозможно удалить файл " + e.target.string() + ": " + ec.message());
  }
}

// The index of a table whose file was swapped back, unless it was swapped too.
void DropStaleIndexes(const Journal& journal) {
  std::set<std::string> moved;
  // Upper-cased file names, so an index swapped in any letter case is matched.
  for (const Entry& e : journal.entries) moved.insert(RuUpper(e.target.filename().string()));
  for (const Entry& e : journal.entries) {
    if (RuUpper(e.target.extension().string()) != ".DBF") continue;
    const std::string cdx_name = RuUpper(e.target.stem().string()) + ".CDX";
    // An index swapped along with its table was put back with it, and stays.
    if (moved.count(cdx_name)) continue;
    bool exists = false;
    const fs::path cdx = FindInFolderIgnoringCase(e.target.parent_path(), cdx_name, &exists);
    if (!exists) continue;
    engine::BeforeChange();
    std::error_code ec;
    fs::remove(cdx, ec);
    if (ec) throw Exception("Невозможно удалить файл " + cdx.string() + ": " + ec.message());
  }
}

void RemoveJournal(const fs::path& folder, const Journal& journal) {
  engine::BeforeChange();
  std::error_code ec;
  fs::remove(SwapJournal(folder), ec);
  engine::SyncFolder(folder);
  // The journal is removed and the folder synced before the parked folder goes. Errors from either
  // removal are ignored.
  if (!journal.parked_folder.empty()) fs::remove_all(journal.parked_folder, ec);
  Owned().erase(fs::weakly_canonical(folder, ec));
}

}  // namespace

fs::path SwapJournal(const fs::path& folder) { return folder / kSwapJournal; }

bool SwapPending(const fs::path& folder) { return Exists(SwapJournal(folder)); }

bool SwapOwnedHere(const fs::path& folder) {
  std::error_code ec;
  return SwapPending(folder) && Owned().count(fs::weakly_canonical(folder, ec)) > 0;
}

void SwapInFiles(const fs::path& folder, const fs::path& parked, const std::vector<SwapMove>& moves) {
  if (SwapPending(folder))
    throw Exception("В папке " + folder.string() + " осталась незавершенная замена файлов");
  std::error_code ec;
  // Files parked by an earlier swap may be the only copy of some data.
  if (fs::exists(parked, ec) && !fs::is_empty(parked, ec))
    throw Exception("В папке " + parked.string() + " остались файлы прерванной операции");
  fs::create_directory(parked, ec);
  if (ec) throw Exception("Невозможно создать папку " + parked.string() + ": " + ec.message());
  Journal journal{parked, {}};
  // Each original is parked under its own file name; the name is empty when the target does not
  // exist.
  for (const SwapMove& m : moves)
    journal.entries.push_back(
        {m.target, m.work, Exists(m.target) ? parked / m.target.filename() : fs::path()});
  // The journal is on disk before any rename, so every move that happens is listed in it.
  WriteJournal(folder, journal);
  // Marked as owned, so UndoInterruptedSwap in this process leaves this swap alone.
  Owned().insert(fs::weakly_canonical(folder, ec));
  try {
    for (const Entry& e : journal.entries) {
      // Per entry, the target is parked first, then the work file takes its name.
      if (!e.parked.empty()) engine::RenameFile(e.target, e.parked);
      if (!e.work.empty()) engine::RenameFile(e.work, e.target);
    }
  } catch (...) {
    // Undoes the moves made so far, then rethrows the original failure.
    RollBackSwap(folder);
    throw;
  }
}

std::vector<std::string> RollBackSwap(const fs::path& folder) {
  const Journal journal = ReadJournal(folder);
  std::vector<std::string> names;
  // Entries are undone last first. Every target's name is returned, whether or not it had moved.
  for (auto it = journal.entries.rbegin(); it != journal.entries.rend(); ++it) {
    UndoEntry(*it);
    names.push_back(it->target.filename().string());
  }
  DropStaleIndexes(journal);
  RemoveJournal(folder, journal);
  return names;
}

bool UndoInterruptedSwap(const fs::path& folder) {
  // A journal owned here belongs to a swap still running in this process.
  if (!SwapPending(folder) || SwapOwnedHere(folder)) return false;
  std::string names;
  for (const std::string& name : RollBackSwap(folder)) names += (names.empty() ? "" : ", ") + name;
  UI().ShowInfo("Прерванная замена файлов данных отменена, прежние файлы возвращены: " + names);
  return true;
}

void FinishSwap(const fs::path& folder) {
  if (!SwapPending(folder)) return;
  RemoveJournal(folder, ReadJournal(folder));
}

void SyncFiles(const fs::path& folder) {
  // Only regular files are synced, not subfolders. A file that cannot be opened read-only throws
  // before the folder entries are synced.
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    auto file = engine::File::Open(e.path(), engine::File::Mode::ReadOnly);
    if (!file) throw Exception("Невозможно открыть файл " + e.path().string());
    file->Sync();
  }
  engine::SyncFolder(folder);
}

}  // namespace ks
