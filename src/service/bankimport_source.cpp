// Where the directory comes from: a ZIP archive holding bnkseek.dbf or an
// ED807 message, an XML file, or a DBF table chosen directly.
#include <unzip.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string_view>

#include "base/atomicfile.h"
#include "base/errors.h"
#include "base/format.h"
#include "base/rucase.h"
#include "service/bankimport.h"
#include "storage/folderops.h"

namespace ks {
namespace fs = std::filesystem;
namespace {

// A directory larger than this is no directory (the full ED807 is tens
// of megabytes).
constexpr uint64_t kMaxEntrySize = uint64_t{128} << 20;

// The first bytes of an XML text: a byte-order mark and blanks, then '<'.
bool StartsLikeXml(std::string_view s) {
  if (s.starts_with("\xEF\xBB\xBF")) s.remove_prefix(3);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\r' || s.front() == '\n' || s.front() == '\t'))
    s.remove_prefix(1);
  return s.starts_with("<");
}

// The first byte of a dBASE or FoxPro table.
bool LooksLikeDbf(std::string_view s) {
  static constexpr unsigned char kVersions[] = {0x03, 0x83, 0x30, 0x31, 0xF5};
  return !s.empty() && std::find(std::begin(kVersions), std::end(kVersions),
                                 static_cast<unsigned char>(s[0])) != std::end(kVersions);
}

class ZipReader {
 public:
  explicit ZipReader(const fs::path& file) : zip_(unzOpen64(file.c_str())) {}
  ~ZipReader() {
    if (zip_) unzClose(zip_);
  }
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;
  bool ok() const { return zip_ != nullptr; }

  // Entry names in the archive's order.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int r = unzGoToFirstFile(zip_); r == UNZ_OK; r = unzGoToNextFile(zip_)) {
      char name[1024];
      unz_file_info64 info;
      if (unzGetCurrentFileInfo64(zip_, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK)
        names.emplace_back(name);
    }
    return names;
  }

  // The bytes of an entry, or nothing when it cannot be read whole or its
  // first bytes do not pass `looks_right` (checked before the rest is read).
  std::optional<std::string> Read(const std::string& name,
                                  const std::function<bool(std::string_view)>& looks_right) {
    if (unzLocateFile(zip_, name.c_str(), 1) != UNZ_OK) return std::nullopt;
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.uncompressed_size > kMaxEntrySize)
      return std::nullopt;
    if (unzOpenCurrentFile(zip_) != UNZ_OK) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    int n = 0;
    while ((n = unzReadCurrentFile(zip_, buffer, sizeof buffer)) > 0) {
      const bool first = bytes.empty();
      bytes.append(buffer, static_cast<size_t>(n));
      if (bytes.size() > info.uncompressed_size || (first && !looks_right(bytes))) break;
    }
    // unzCloseCurrentFile checks the CRC once the entry was read to its end.
    const bool whole = n == 0 && unzCloseCurrentFile(zip_) == UNZ_OK;
    if (n != 0) unzCloseCurrentFile(zip_);
    if (!whole || bytes.size() != info.uncompressed_size) return std::nullopt;
    return bytes;
  }

 private:
  unzFile zip_;
};

std::string BaseName(const std::string& entry) {
  const size_t slash = entry.find_last_of("/\\");
  return slash == std::string::npos ? entry : entry.substr(slash + 1);
}

bool IsEd807Entry(const std::string& entry) {
  const std::string name = RuUpper(BaseName(entry));
  return name.ends_with(".XML") && name.find("ED807") != std::string::npos;
}

// A work folder removed with what it holds when the import ends.
class WorkFolder {
 public:
  explicit WorkFolder(const fs::path& parent) : path_(CreateNumberedFolder(parent, ".bak")) {}
  ~WorkFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

BankDirectory ReadZip(const fs::path& file, const fs::path& work_folder) {
  const std::string archive = file.filename().string();
  const std::string missing = Format("Справочник банков в архиве %s не найден", {Value(archive)});
  ZipReader zip(file);
  if (!zip.ok()) throw Exception(missing);
  const std::vector<std::string> names = zip.Names();
  for (const std::string& name : names) {
    if (!SameText(BaseName(name), "bnkseek.dbf")) continue;
    const std::optional<std::string> bytes = zip.Read(name, LooksLikeDbf);
    if (!bytes) throw Exception(missing);
    // The table is read through the DBF engine, which reads files.
    WorkFolder folder(work_folder);
    const fs::path dbf = folder.path() / "bnkseek.dbf";
    WriteFileAtomically(dbf, *bytes);
    return ReadBnkseekDbf(dbf);
  }
  for (const std::string& name : names) {
    if (!IsEd807Entry(name)) continue;
    const std::optional<std::string> bytes = zip.Read(name, StartsLikeXml);
    if (!bytes) throw Exception(missing);
    return ReadEd807(*bytes);
  }
  throw Exception(missing);
}

bool LooksLikeXml(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char head[8] = {};
  in.read(head, sizeof head);
  return StartsLikeXml(std::string_view(head, static_cast<size_t>(in.gcount())));
}

}  // namespace

BankDirectory ReadBankSource(const fs::path& file, const fs::path& work_folder) {
  const std::string extension = RuUpper(file.extension().string());
  if (extension == ".ZIP") return ReadZip(file, work_folder);
  if (extension == ".XML" || LooksLikeXml(file)) {
    std::string bytes;
    if (!ReadWholeFile(file, bytes)) throw Exception("Ошибка открытия файла " + file.string());
    return ReadEd807(bytes);
  }
  return ReadBnkseekDbf(file);
}

}  // namespace ks
