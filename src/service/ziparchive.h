// ZIP archives through zlib's minizip routines: the writer of backups and
// autosaves, and a reader that checks what it hands out.
//
// The reader trusts nothing in the archive: an entry is read only up to the
// size its directory record declares, and a short stream, a CRC mismatch,
// an encrypted entry or a compression method other than stored and deflate
// is an error naming the entry.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ks {

class ZipWriter {
 public:
  // Creates the archive at `path` (replacing a file of that name).
  explicit ZipWriter(const std::filesystem::path& path);
  // Closes the archive if Close was not called (errors ignored).
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Starts an entry compressed with deflate at level 9, stamped with the
  // local date and time of `modified`.
  void BeginEntry(const std::string& name, std::time_t modified, bool large = false);
  void Write(const void* data, size_t size);
  void EndEntry();
  // Writes the central directory; "error in closing zip file" on failure.
  void Close();

 private:
  void* zip_ = nullptr;
  std::string entry_;
};

// An entry name fit for a message: bytes outside printable ASCII as '?'.
std::string ShownEntryName(const std::string& name);

struct ZipEntry {
  std::string name;   // as stored (bytes of the archive)
  uint64_t size = 0;  // uncompressed, as declared
};

class ZipReader {
 public:
  // Opens the archive and reads its directory (at most `max_entries`
  // entries). Throws ks::Exception when the file is not a ZIP archive.
  explicit ZipReader(const std::filesystem::path& path, size_t max_entries = 4096);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  const std::vector<ZipEntry>& entries() const { return entries_; }
  // Reads entry `index` in blocks into `sink`, which gets the declared size
  // exactly or the read fails.
  void Read(size_t index, const std::function<void(const char* data, size_t size)>& sink);

 private:
  void ReadDirectory(size_t max_entries);

  struct Position {
    uint64_t pos_in_zip_directory;
    uint64_t num_of_file;
  };
  std::filesystem::path path_;
  void* unz_ = nullptr;
  std::vector<ZipEntry> entries_;
  std::vector<Position> positions_;
};

}  // namespace ks
