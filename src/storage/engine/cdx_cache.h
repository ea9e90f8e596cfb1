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
// for few memory reads: an open-addressing table of keys points into an
// array of slots, and eviction is by the clock (a lookup sets the slot's
// used bit; the hand clears it and evicts slots not used since its last
// pass; a page enters unused), which needs no list to reorder on every hit.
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
  static constexpr uint32_t kNone = 0xFFFFFFFFu;
  struct Slot {
    uint64_t key = 0;  // 0: the slot is free (owners start at 1)
    std::shared_ptr<Node> node;
    size_t bytes = 0;
    bool used = false;
  };
  struct Cell {
    uint64_t key = 0;  // 0: empty
    uint32_t slot = 0;
  };
  static uint64_t Key(uint64_t owner, uint32_t offset) { return owner << 32 | offset; }
  size_t Home(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> shift_); }
  uint32_t FindLocked(uint64_t key) const;
  void InsertCell(uint64_t key, uint32_t slot);
  void RemoveCell(uint64_t key);
  void Grow();
  void EvictLocked(uint32_t slot);
  void TrimLocked(uint32_t keep);

  mutable std::mutex mutex_;
  size_t capacity_ = kDefaultCapacity;
  size_t bytes_ = 0;
  uint64_t next_owner_ = 1;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_slots_;
  size_t live_ = 0;
  size_t hand_ = 0;
  std::vector<Cell> table_;  // size a power of two, at most half full
  int shift_ = 64;
};

}  // namespace ks::engine::cdx
