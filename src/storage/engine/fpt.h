// The .fpt memo file.
//
// A 512-byte header: bytes 0..3 the next free block (big-endian), 6..7 the
// block size (big-endian). Block numbers count from the start of the file
// in block units, so the first data block follows the header. A memo
// occupies whole blocks: type (4, BE; 1 = text), length (4, BE), the bytes.
//
// A rewritten memo that still fits its blocks stays in place; a larger one
// goes to the end of the file, moving the next-free pointer under the memo
// lock of the table (file.h). Pack rewrites the file densely.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "storage/engine/file.h"

namespace ks::engine {

// Where a memo lies: its type and length as its block says, or why the
// block holds none.
struct MemoExtent {
  uint32_t type = 0;    // 0 picture, 1 text, 2 object
  uint32_t length = 0;  // bytes of data after the 8-byte block header
  std::string error;    // empty when the memo lies whole within the file
};

class FptFile {
 public:
  static constexpr uint32_t kDefaultBlockSize = 64;

  // Reads and validates the header (ECBReadFile when damaged). `lock_file`
  // carries the memo lock (the table's .dbf).
  FptFile(std::shared_ptr<File> file, File* lock_file);
  static void Create(File& file, uint32_t block_size = kDefaultBlockSize);

  File& file() { return *file_; }
  uint32_t block_size() const { return block_size_; }

  // The memo at `block` (0 = none gives ""). ECBReadFile, naming the file
  // and the cause, when the block holds no memo start or the memo runs past
  // the end of the file.
  std::string Read(uint32_t block) const;
  // The memo's extent at a block other than 0 (see MemoExtent).
  MemoExtent Extent(uint32_t block) const;
  // Stores `data` for a field that held `old_block`; returns the block now
  // holding it (0 for empty data).
  uint32_t Write(uint32_t old_block, std::string_view data);

 private:
  uint32_t Allocate(uint32_t blocks);
  uint32_t BlocksFor(uint64_t length) const;

  std::shared_ptr<File> file_;
  File* lock_file_;
  uint32_t block_size_ = kDefaultBlockSize;
};

}  // namespace ks::engine
