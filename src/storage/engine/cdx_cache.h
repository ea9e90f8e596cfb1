// The process's cache of decoded .cdx pages.
//
// One cache serves every open index of the process, bounded by the memory
// its pages take (16 MB unless set otherwise) and emptied least recently
// used first. Entries are keyed by an owner (one per open .cdx file, see
// NewOwner) and the page offset. Pages enter only after validation, and
// writers put the page they wrote, so an entry always matches the file as
// this process last read or wrote it; when another program changes the file
// its owner drops everything (DropOwner).
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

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
  struct Entry {
    uint64_t key;
    std::shared_ptr<Node> node;
    size_t bytes;
  };
  static uint64_t Key(uint64_t owner, uint32_t offset) { return owner << 32 | offset; }
  void EraseLocked(std::list<Entry>::iterator it);
  void TrimLocked();

  mutable std::mutex mutex_;
  size_t capacity_ = kDefaultCapacity;
  size_t bytes_ = 0;
  uint64_t next_owner_ = 1;
  std::list<Entry> lru_;  // most recently used first
  std::unordered_map<uint64_t, std::list<Entry>::iterator> map_;
};

}  // namespace ks::engine::cdx
