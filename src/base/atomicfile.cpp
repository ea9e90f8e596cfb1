#include "base/atomicfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/errors.h"

namespace ks {
namespace {
std::string ErrnoText() { return std::strerror(errno); }
}  // namespace

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target) : target_(std::move(target)) {
  temp_ = target_;
  temp_ += ".tmp-" + std::to_string(::getpid());
  fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) throw Exception("Невозможно создать файл " + temp_.string() + ": " + ErrnoText());
}

AtomicFileWriter::~AtomicFileWriter() {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(temp_.c_str());
  }
}

void AtomicFileWriter::Write(const void* data, size_t n) {
  const auto* p = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t w = ::write(fd_, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      throw Exception("Ошибка записи в файл " + temp_.string() + ": " + ErrnoText());
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

void AtomicFileWriter::Commit() {
  if (::fsync(fd_) != 0 || ::close(fd_) != 0) {
    fd_ = -1;
    ::unlink(temp_.c_str());
    throw Exception("Ошибка записи в файл " + temp_.string() + ": " + ErrnoText());
  }
  fd_ = -1;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    const std::string err = ErrnoText();
    ::unlink(temp_.c_str());
    throw Exception("Невозможно заменить файл " + target_.string() + ": " + err);
  }
}

void WriteFileAtomically(const std::filesystem::path& target, const std::string& bytes) {
  AtomicFileWriter w(target);
  w.Write(bytes);
  w.Commit();
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return false;
  out = ss.str();
  return true;
}

}  // namespace ks
