#include "storage/engine/cdx_cache.h"

namespace ks::engine::cdx {

PageCache& PageCache::Instance() {
  static PageCache cache;
  return cache;
}

void PageCache::SetCapacity(size_t bytes) {
  std::lock_guard lock(mutex_);
  capacity_ = bytes;
  TrimLocked();
}

size_t PageCache::capacity() const {
  std::lock_guard lock(mutex_);
  return capacity_;
}

size_t PageCache::bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

uint64_t PageCache::NewOwner() {
  std::lock_guard lock(mutex_);
  return next_owner_++;
}

std::shared_ptr<Node> PageCache::Get(uint64_t owner, uint32_t offset) {
  std::lock_guard lock(mutex_);
  auto it = map_.find(Key(owner, offset));
  if (it == map_.end()) return nullptr;
  lru_.splice(lru_.begin(), lru_, it->second);
  return it->second->node;
}

void PageCache::Put(uint64_t owner, uint32_t offset, std::shared_ptr<Node> node) {
  const size_t bytes = node->MemoryBytes();
  std::lock_guard lock(mutex_);
  const uint64_t key = Key(owner, offset);
  if (auto it = map_.find(key); it != map_.end()) {
    Entry& e = *it->second;
    bytes_ = bytes_ - e.bytes + bytes;
    e.node = std::move(node);
    e.bytes = bytes;
    lru_.splice(lru_.begin(), lru_, it->second);
  } else {
    lru_.push_front(Entry{key, std::move(node), bytes});
    map_.emplace(key, lru_.begin());
    bytes_ += bytes;
  }
  TrimLocked();
}

void PageCache::Erase(uint64_t owner, uint32_t offset) {
  std::lock_guard lock(mutex_);
  if (auto it = map_.find(Key(owner, offset)); it != map_.end()) EraseLocked(it->second);
}

void PageCache::DropOwner(uint64_t owner) {
  std::lock_guard lock(mutex_);
  for (auto it = lru_.begin(); it != lru_.end();) {
    auto next = std::next(it);
    if (it->key >> 32 == owner) EraseLocked(it);
    it = next;
  }
}

void PageCache::EraseLocked(std::list<Entry>::iterator it) {
  bytes_ -= it->bytes;
  map_.erase(it->key);
  lru_.erase(it);
}

void PageCache::TrimLocked() {
  // The page just used always stays, so that a tiny capacity still works.
  while (bytes_ > capacity_ && lru_.size() > 1) EraseLocked(std::prev(lru_.end()));
}

}  // namespace ks::engine::cdx
