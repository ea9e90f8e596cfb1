#include "storage/engine/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "base/errors.h"
#include "storage/engine/codes.h"

namespace ks::engine {
namespace {

struct Key {
  dev_t dev;
  ino_t ino;
  bool operator<(const Key& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
};

// Weak references: a File lives while some object holds it.
std::map<Key, std::weak_ptr<File>>& Registry() {
  static std::map<Key, std::weak_ptr<File>> files;
  return files;
}

std::string ErrnoText() { return std::strerror(errno); }

ChangeHook g_change_hook = nullptr;

}  // namespace

void SetChangeHook(ChangeHook hook) { g_change_hook = hook; }

void BeforeChange() {
  if (g_change_hook) g_change_hook();
}

void RenameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  BeforeChange();
  if (::rename(from.c_str(), to.c_str()) != 0)
    throw EcbException(
        "Невозможно переименовать файл " + from.string() + " в " + to.string() + ": " + ErrnoText(),
        kErrFailed);
  SyncFolder(to.parent_path());
  if (from.parent_path() != to.parent_path()) SyncFolder(from.parent_path());
}

void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

File::File(std::filesystem::path path, int fd, bool read_only, dev_t dev, ino_t ino)
    : path_(std::move(path)), fd_(fd), read_only_(read_only), dev_(dev), ino_(ino), owner_(::getpid()) {}

File::~File() {
  auto& reg = Registry();
  if (auto it = reg.find(Key{dev_, ino_}); it != reg.end() && it->second.expired()) reg.erase(it);
  // An object inherited through fork must not release its parent's locks
  // (closing a descriptor does not drop open-file-description locks).
  ::close(fd_);
}

std::shared_ptr<File> File::Open(const std::filesystem::path& path, Mode mode) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return nullptr;
  auto& reg = Registry();
  if (auto it = reg.find(Key{st.st_dev, st.st_ino}); it != reg.end())
    if (auto existing = it->second.lock()) {
      // A descriptor inherited through fork shares its locks with the
      // parent: a child opens the file afresh.
      if (existing->owner_ == ::getpid() && (mode == Mode::ReadOnly || !existing->read_only_))
        return existing;
    }
  const bool ro = mode == Mode::ReadOnly;
  int fd = ::open(path.c_str(), (ro ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return nullptr;
  }
  std::shared_ptr<File> file(new File(path, fd, ro, st.st_dev, st.st_ino));
  reg[Key{st.st_dev, st.st_ino}] = file;
  return file;
}

std::shared_ptr<File> File::Create(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat st {};
  ::fstat(fd, &st);
  auto& reg = Registry();
  if (auto it = reg.find(Key{st.st_dev, st.st_ino}); it != reg.end())
    if (auto existing = it->second.lock(); existing && existing->owner_ == ::getpid()) {
      // Truncated through another descriptor; keep using the shared one.
      ::close(fd);
      return existing;
    }
  std::shared_ptr<File> file(new File(path, fd, false, st.st_dev, st.st_ino));
  reg[Key{st.st_dev, st.st_ino}] = file;
  return file;
}

size_t File::ReadAt(uint64_t offset, void* buffer, size_t n) const {
  size_t done = 0;
  auto* p = static_cast<char*>(buffer);
  while (done < n) {
    const ssize_t r = ::pread(fd_, p + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      throw ECBReadFile("Ошибка чтения файла " + path_.string() + ": " + ErrnoText(), kErrRead);
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return done;
}

void File::ReadExactAt(uint64_t offset, void* buffer, size_t n) const {
  if (ReadAt(offset, buffer, n) != n) throw ECBReadFile("Ошибка чтения файла " + path_.string(), kErrRead);
}

void File::WriteAt(uint64_t offset, const void* buffer, size_t n) {
  BeforeChange();
  size_t done = 0;
  const auto* p = static_cast<const char*>(buffer);
  while (done < n) {
    const ssize_t w = ::pwrite(fd_, p + done, n - done, static_cast<off_t>(offset + done));
    if (w < 0) {
      if (errno == EINTR) continue;
      throw EcbException("Ошибка записи в файл " + path_.string() + ": " + ErrnoText(), kErrFailed);
    }
    done += static_cast<size_t>(w);
  }
}

uint64_t File::Size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) throw ECBReadFile("Ошибка чтения файла " + path_.string(), kErrRead);
  return static_cast<uint64_t>(st.st_size);
}

void File::Truncate(uint64_t size) {
  BeforeChange();
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
    throw EcbException("Ошибка записи в файл " + path_.string() + ": " + ErrnoText(), kErrFailed);
}

void File::Sync() { ::fsync(fd_); }

bool File::StillAt(const std::filesystem::path& path) const {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_;
}

bool File::SetEngineLock(uint64_t offset, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = 1;
  while (true) {
    if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0) return true;
    if (errno == EINTR) continue;
    return false;
  }
}

bool File::TryLock(uint64_t offset, LockMode mode) {
  Holders& h = holders_[offset];
  bool ok = true;
  if (mode == LockMode::Exclusive) {
    if (h.exclusive == 0) ok = SetEngineLock(offset, F_WRLCK);
    if (ok) ++h.exclusive;
  } else {
    // An exclusive hold of this process already covers a shared one.
    if (h.shared == 0 && h.exclusive == 0) ok = SetEngineLock(offset, F_RDLCK);
    if (ok) ++h.shared;
  }
  if (!ok && h.shared == 0 && h.exclusive == 0) holders_.erase(offset);
  return ok;
}

bool File::Lock(uint64_t offset, LockMode mode, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  int pause_us = 200;
  while (!TryLock(offset, mode)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(pause_us));
    pause_us = std::min(pause_us * 2, 20000);
  }
  return true;
}

void File::Unlock(uint64_t offset, LockMode mode) {
  auto it = holders_.find(offset);
  if (it == holders_.end()) return;
  Holders& h = it->second;
  if (mode == LockMode::Exclusive) {
    if (h.exclusive == 0) return;
    if (--h.exclusive == 0) SetEngineLock(offset, h.shared > 0 ? F_RDLCK : F_UNLCK);
  } else {
    if (h.shared == 0) return;
    if (--h.shared == 0 && h.exclusive == 0) SetEngineLock(offset, F_UNLCK);
  }
  if (h.shared == 0 && h.exclusive == 0) holders_.erase(it);
}

bool File::LockedByOther(uint64_t offset) const {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = 1;
  if (::fcntl(fd_, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

HeldLock HeldLock::Try(File& file, uint64_t offset, LockMode mode) {
  return file.TryLock(offset, mode) ? HeldLock(file, offset, mode) : HeldLock();
}

HeldLock HeldLock::Wait(File& file, uint64_t offset, LockMode mode, int timeout_ms) {
  return file.Lock(offset, mode, timeout_ms) ? HeldLock(file, offset, mode) : HeldLock();
}

HeldLock::HeldLock(HeldLock&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), offset_(other.offset_), mode_(other.mode_) {}

HeldLock& HeldLock::operator=(HeldLock&& other) noexcept {
  if (this != &other) {
    Release();
    file_ = std::exchange(other.file_, nullptr);
    offset_ = other.offset_;
    mode_ = other.mode_;
  }
  return *this;
}

void HeldLock::Release() {
  if (file_) std::exchange(file_, nullptr)->Unlock(offset_, mode_);
}

int File::HeldCount(uint64_t offset) const {
  auto it = holders_.find(offset);
  return it == holders_.end() ? 0 : it->second.shared + it->second.exclusive;
}

}  // namespace ks::engine
