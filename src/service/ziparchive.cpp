#include "service/ziparchive.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>

#include "base/errors.h"

namespace ks {
namespace {

constexpr size_t kReadBlock = 16384;
constexpr uLong kEncryptedFlag = 1;
constexpr size_t kMaxNameBytes = 1024;

zipFile Zip(void* p) { return static_cast<zipFile>(p); }

std::string BrokenArchive(const std::filesystem::path& path) {
  return "Файл " + path.string() + " не является архивом ZIP или поврежден";
}
unzFile Unz(void* p) { return static_cast<unzFile>(p); }

}  // namespace

std::string ShownEntryName(const std::string& name) {
  std::string out;
  for (unsigned char c : name) out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  return out;
}

// --- Writer --------------------------------------------------------------------

ZipWriter::ZipWriter(const std::filesystem::path& path) {
  zip_ = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip_) throw Exception("Невозможно создать файл " + path.string());
}

ZipWriter::~ZipWriter() {
  if (!zip_) return;
  if (!entry_.empty()) zipCloseFileInZip(Zip(zip_));
  zipClose(Zip(zip_), nullptr);
}

void ZipWriter::BeginEntry(const std::string& name, std::time_t modified, bool large) {
  zip_fileinfo info{};
  std::tm tm{};
  localtime_r(&modified, &tm);
  info.tmz_date.tm_sec = static_cast<uInt>(tm.tm_sec);
  info.tmz_date.tm_min = static_cast<uInt>(tm.tm_min);
  info.tmz_date.tm_hour = static_cast<uInt>(tm.tm_hour);
  info.tmz_date.tm_mday = static_cast<uInt>(tm.tm_mday);
  info.tmz_date.tm_mon = static_cast<uInt>(tm.tm_mon);
  info.tmz_date.tm_year = static_cast<uInt>(tm.tm_year + 1900);
  if (zipOpenNewFileInZip64(Zip(zip_), name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9,
                            large ? 1 : 0) != ZIP_OK)
    throw Exception("error in opening " + name + " in zipfile");
  entry_ = name;
}

void ZipWriter::Write(const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const unsigned n = static_cast<unsigned>(std::min<size_t>(size, 1u << 30));
    if (zipWriteInFileInZip(Zip(zip_), p, n) != ZIP_OK)
      throw Exception("error in writing " + entry_ + " in the zipfile");
    p += n;
    size -= n;
  }
}

void ZipWriter::EndEntry() {
  const std::string name = std::move(entry_);
  entry_.clear();
  if (zipCloseFileInZip(Zip(zip_)) != ZIP_OK) throw Exception("error in closing " + name + " in the zipfile");
}

void ZipWriter::Close() {
  void* zip = zip_;
  zip_ = nullptr;
  if (zipClose(Zip(zip), nullptr) != ZIP_OK) throw Exception("error in closing zip file");
}

// --- Reader --------------------------------------------------------------------

ZipReader::ZipReader(const std::filesystem::path& path, size_t max_entries) : path_(path) {
  unz_ = unzOpen64(path.c_str());
  if (!unz_) throw Exception(BrokenArchive(path));
  try {
    ReadDirectory(max_entries);
  } catch (...) {
    unzClose(Unz(unz_));
    throw;
  }
}

void ZipReader::ReadDirectory(size_t max_entries) {
  const std::string broken = BrokenArchive(path_);
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(Unz(unz_), &global) != UNZ_OK) throw Exception(broken);
  if (global.number_entry > max_entries)
    throw Exception("В архиве " + path_.string() + " слишком много файлов");
  for (int rc = unzGoToFirstFile(Unz(unz_)); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(Unz(unz_))) {
    if (rc != UNZ_OK || entries_.size() >= max_entries) throw Exception(broken);
    unz_file_info64 info{};
    char name[kMaxNameBytes + 1] = {};
    if (unzGetCurrentFileInfo64(Unz(unz_), &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.size_filename > kMaxNameBytes)
      throw Exception(broken);
    ZipEntry e;
    e.name.assign(name, info.size_filename);
    e.size = info.uncompressed_size;
    if (e.name.find('\0') != std::string::npos) throw Exception(broken);
    unz64_file_pos pos{};
    if (unzGetFilePos64(Unz(unz_), &pos) != UNZ_OK) throw Exception(broken);
    entries_.push_back(std::move(e));
    positions_.push_back({pos.pos_in_zip_directory, pos.num_of_file});
  }
}

ZipReader::~ZipReader() {
  if (unz_) unzClose(Unz(unz_));
}

void ZipReader::Read(size_t index, const std::function<void(const char*, size_t)>& sink) {
  const ZipEntry& e = entries_.at(index);
  const std::string damaged = "Файл " + ShownEntryName(e.name) + " в архиве поврежден";
  unz64_file_pos pos{positions_[index].pos_in_zip_directory, positions_[index].num_of_file};
  if (unzGoToFilePos64(Unz(unz_), &pos) != UNZ_OK) throw Exception(damaged);
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(Unz(unz_), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
    throw Exception(damaged);
  if (info.flag & kEncryptedFlag) throw Exception("Файл " + ShownEntryName(e.name) + " в архиве зашифрован");
  if (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
    throw Exception("Файл " + ShownEntryName(e.name) + " в архиве сжат неизвестным методом");
  if (unzOpenCurrentFile(Unz(unz_)) != UNZ_OK) throw Exception(damaged);
  // minizip reads no more than the declared size; fewer bytes, a stream
  // error or a CRC mismatch (reported when the entry is closed) is damage.
  std::string block(kReadBlock, '\0');
  uint64_t total = 0;
  bool ok = true;
  try {
    for (;;) {
      const int n = unzReadCurrentFile(Unz(unz_), block.data(), static_cast<unsigned>(block.size()));
      if (n < 0) {
        ok = false;
        break;
      }
      if (n == 0) break;
      total += static_cast<uint64_t>(n);
      if (total > e.size) {
        ok = false;
        break;
      }
      sink(block.data(), static_cast<size_t>(n));
    }
  } catch (...) {
    unzCloseCurrentFile(Unz(unz_));
    throw;
  }
  const int closed = unzCloseCurrentFile(Unz(unz_));
  if (!ok || total != e.size || closed != UNZ_OK) throw Exception(damaged);
}

}  // namespace ks
