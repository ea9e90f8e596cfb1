// Table files and the locks between programs that share a data folder.
//
// A process opens each file once: File::Open returns the one shared File of
// a path (keyed by device and inode), so every table object of the process
// uses the same descriptor. Locks are open-file-description locks
// (F_OFD_SETLK) on single bytes far past any real data; they belong to the
// shared descriptor, so a process never conflicts with itself, and a
// per-file holder count keeps one object's release from dropping a lock
// that another object of the process still holds.
//
// Lock bytes (all on the .dbf file; the same offsets in every copy of the
// program are the whole protocol):
//   kLockInUse            held shared while the table is open; a
//                         whole-folder operation takes it exclusively
//   kLockHeader           header/append lock (record count, memo free list)
//   kLockIndex            index lock: exclusive for writers, shared for
//                         readers descending or stepping a tag
//   kLockTable            a table-wide lock of the program's own (for
//                         example to add a missing counter row once)
//   kLockRecord + recno   record locks
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace ks::engine {

inline constexpr uint64_t kLockInUse = uint64_t{1} << 40;
inline constexpr uint64_t kLockHeader = kLockInUse + 1;
inline constexpr uint64_t kLockIndex = kLockInUse + 2;
inline constexpr uint64_t kLockMemo = kLockInUse + 3;
inline constexpr uint64_t kLockTable = kLockInUse + 4;
inline constexpr uint64_t kLockRecord = kLockInUse + 16;

enum class LockMode { Shared, Exclusive };

class File {
 public:
  enum class Mode { ReadWrite, ReadOnly };

  // The process's File for the path, opened if needed. Returns nullptr
  // with errno set when the file cannot be opened.
  static std::shared_ptr<File> Open(const std::filesystem::path& path, Mode mode = Mode::ReadWrite);
  // Creates (or truncates) the file and returns it.
  static std::shared_ptr<File> Create(const std::filesystem::path& path);

  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  const std::filesystem::path& path() const { return path_; }
  int fd() const { return fd_; }
  bool read_only() const { return read_only_; }

  // Reads up to n bytes; returns the count read (short at the end of file).
  size_t ReadAt(uint64_t offset, void* buffer, size_t n) const;
  // Reads exactly n bytes or throws ECBReadFile (a file shorter than its
  // structures claims is damaged).
  void ReadExactAt(uint64_t offset, void* buffer, size_t n) const;
  // Writes all bytes (throws EcbException on failure).
  void WriteAt(uint64_t offset, const void* buffer, size_t n);
  uint64_t Size() const;
  void Truncate(uint64_t size);
  void Sync();

  // True when the path still names this open file (it was not replaced).
  bool StillAt(const std::filesystem::path& path) const;

  // Lock a byte at `offset`. Counted per process: the engine lock is taken
  // on the first hold and released after the last. Returns false when
  // another program holds a conflicting lock.
  bool TryLock(uint64_t offset, LockMode mode);
  // As TryLock, retrying for up to `timeout_ms` milliseconds.
  bool Lock(uint64_t offset, LockMode mode, int timeout_ms);
  void Unlock(uint64_t offset, LockMode mode);
  // Whether another program holds a lock at offset that conflicts with an
  // exclusive one. Locks of this process never count.
  bool LockedByOther(uint64_t offset) const;
  // Holds of this process at offset (for tests and checks).
  int HeldCount(uint64_t offset) const;

 private:
  File(std::filesystem::path path, int fd, bool read_only, dev_t dev, ino_t ino);
  bool SetEngineLock(uint64_t offset, short type);

  struct Holders {
    int shared = 0;
    int exclusive = 0;
  };

  std::filesystem::path path_;
  int fd_;
  bool read_only_;
  dev_t dev_;
  ino_t ino_;
  pid_t owner_;  // the process that opened it
  std::map<uint64_t, Holders> holders_;
};

// One hold of a lock of a File, released when the holder ends however the
// scope ends (or when it is handed on by a move). An empty holder holds
// nothing: a lock that was refused, or one handed on.
class HeldLock {
 public:
  HeldLock() = default;
  // Takes the lock, or gives an empty holder when it is refused.
  static HeldLock Try(File& file, uint64_t offset, LockMode mode);
  // As Try, waiting for the lock up to `timeout_ms` milliseconds.
  static HeldLock Wait(File& file, uint64_t offset, LockMode mode, int timeout_ms);

  ~HeldLock() { Release(); }
  HeldLock(HeldLock&& other) noexcept;
  HeldLock& operator=(HeldLock&& other) noexcept;
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  explicit operator bool() const { return file_ != nullptr; }
  // Releases the lock now.
  void Release();

 private:
  HeldLock(File& file, uint64_t offset, LockMode mode) : file_(&file), offset_(offset), mode_(mode) {}

  File* file_ = nullptr;
  uint64_t offset_ = 0;
  LockMode mode_ = LockMode::Shared;
};

// Renames a file, replacing `to`, and syncs the folder of `to` so that the
// rename outlives a crash. Throws EcbException naming both files.
void RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);
// Syncs a folder's entries (a created, renamed or removed file).
void SyncFolder(const std::filesystem::path& folder);

// Called before every write, truncate and rename the engine and the
// whole-folder operations make; the crash tests count these calls and end
// the process at a chosen one. Empty by default.
using ChangeHook = void (*)();
void SetChangeHook(ChangeHook hook);
// Runs the hook (for writers outside this file, such as the journals).
void BeforeChange();

}  // namespace ks::engine
