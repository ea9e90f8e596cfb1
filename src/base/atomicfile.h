// Files the program writes are written to a temporary name in the same
// folder and renamed over the target only when complete, so a reader never
// sees half a file and a failure leaves the old file as it was.
#pragma once

#include <filesystem>
#include <string>

namespace ks {

// Writes go to `<target>.tmp-<pid>`; Commit() syncs and renames it over the
// target. Without Commit the temporary file is removed.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::filesystem::path target);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  const std::filesystem::path& temp_path() const { return temp_; }
  void Write(const void* data, size_t n);
  void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
  void Commit();

 private:
  std::filesystem::path target_, temp_;
  int fd_ = -1;
};

// Writes a whole file atomically.
void WriteFileAtomically(const std::filesystem::path& target, const std::string& bytes);
// Reads a whole file; nothing when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out);

}  // namespace ks
