// The process's cache of decoded .cdx pages.
//
// One cache serves every open index of the process, bounded by the memory
// its pages take (16 MB unless set otherwise). Entries are keyed by an owner
// (one per open .cdx file, see NewOwner) and the page offset. Pages enter
// only after validation, and writers put the page they wrote, so an entry
// always matches the file as this process last read or wrote it; when
// another program changes the file its owner drops everything (DropOwner).
//
// A lookup is the hottest step of every tree walk, so the cache is laid out
// for few memory reads: one open-addressing table holds the pages, and
// eviction is by the clock over that table (a lookup sets the cell's used
// bit; the hand clears it and evicts cells not used since its last pass; a
// page enters unused), which needs no list to reorder on every hit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "storage/engine/cdx_format.h"

namespace ks::engine::cdx {

class PageCache {
 public:
  static constexpr size_t kDefaultCapacity = size_t{16} << 20;

  static PageCache& Instance();

  void SetCapacity(size_t bytes);
  size_t capacity() const;
  size_t bytes() const;

  uint64_t NewOwner();
  std::shared_ptr<Node> Get(uint64_t owner, uint32_t offset);
  void Put(uint64_t owner, uint32_t offset, std::shared_ptr<Node> node);
  void Erase(uint64_t owner, uint32_t offset);
  void DropOwner(uint64_t owner);

 private:
  // A table cell: a page under its key, or empty (key 0; owners start at 1).
  struct Cell {
    uint64_t key = 0;
    std::shared_ptr<Node> node;
    size_t bytes = 0;
    bool used = false;
  };
  static uint64_t Key(uint64_t owner, uint32_t offset) { return owner << 32 | offset; }
  size_t Home(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> shift_); }
  // The cell holding the key, or the empty cell where it would go.
  size_t Probe(uint64_t key) const;
  void RemoveAt(size_t cell);
  void Grow();
  void TrimLocked(uint64_t keep);

  mutable std::mutex mutex_;
  size_t capacity_ = kDefaultCapacity;
  size_t bytes_ = 0;
  uint64_t next_owner_ = 1;
  std::vector<Cell> table_;  // size a power of two, at most half full
  int shift_ = 64;
  size_t live_ = 0;
  size_t hand_ = 0;
};

}  // namespace ks::engine::cdx
