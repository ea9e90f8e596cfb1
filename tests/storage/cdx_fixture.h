// Helpers for the .cdx tests: a fresh index in a temporary folder, keys of
// both kinds and walks that collect a tag's entries.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "storage/engine/cdx.h"
#include "support/tempdir.h"

namespace ks::test {

using CdxEntries = std::vector<std::pair<std::string, uint32_t>>;

// The sortable 8-byte form of a number, as numeric tags store it.
inline std::string NumKey(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  bits = (bits >> 63) ? ~bits : bits | (uint64_t{1} << 63);
  std::string key(8, '\0');
  for (int i = 0; i < 8; ++i) key[size_t(i)] = char(bits >> (8 * (7 - i)));
  return key;
}

inline std::string Pad(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

inline engine::CdxTagDesc CharTag(std::string name, int length, bool unique = false,
                                  bool descending = false) {
  engine::CdxTagDesc s;
  s.name = std::move(name);
  s.expression = "UPPER(NAME)";
  s.unique = unique;
  s.descending = descending;
  s.kind = engine::KeyKind::Character;
  s.key_length = length;
  return s;
}

inline engine::CdxTagDesc NumTag(std::string name, bool descending = false) {
  engine::CdxTagDesc s;
  s.name = std::move(name);
  s.expression = "SUM";
  s.descending = descending;
  s.kind = engine::KeyKind::Numeric;
  s.key_length = 8;
  return s;
}

// Every entry of a tag in its logical order, walking forward or backward.
inline CdxEntries Walk(engine::CdxTag* tag, bool forward = true) {
  CdxEntries out;
  engine::CdxPosition pos;
  for (bool ok = forward ? tag->First(pos) : tag->Last(pos); ok;
       ok = forward ? tag->Next(pos) : tag->Prev(pos))
    out.emplace_back(pos.key, pos.recno);
  return out;
}

// An index file in a temporary folder.
class CdxFile {
 public:
  explicit CdxFile(const std::vector<engine::CdxTagDesc>& tags, const std::string& name = "t.cdx")
      : path_(dir_ / name) {
    file_ = engine::File::Create(path_);
    index_ = engine::CdxIndex::Create(file_, tags);
  }
  // Drops this process's objects and opens the file again from disk.
  void Reopen() {
    index_.reset();
    file_.reset();
    file_ = engine::File::Open(path_);
    index_ = engine::CdxIndex::Open(file_);
  }

  engine::CdxIndex& index() { return *index_; }
  engine::CdxTag* tag(const std::string& name) { return index_->Tag(name); }
  const std::filesystem::path& path() const { return path_; }
  void Close() {
    index_.reset();
    file_.reset();
  }

  // One write section.
  template <class F>
  void Write(F&& f) {
    index_->BeginWrite();
    f();
    index_->EndWrite();
  }

 private:
  TempDir dir_;
  std::filesystem::path path_;
  std::shared_ptr<engine::File> file_;
  std::unique_ptr<engine::CdxIndex> index_;
};

}  // namespace ks::test
