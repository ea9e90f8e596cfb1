#include "storage/engine/cdx_cache.h"

#include <algorithm>
#include <bit>

namespace ks::engine::cdx {

PageCache& PageCache::Instance() {
  static PageCache cache;
  return cache;
}

void PageCache::SetCapacity(size_t bytes) {
  std::lock_guard lock(mutex_);
  capacity_ = bytes;
  TrimLocked(kNone);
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
  const uint32_t slot = FindLocked(Key(owner, offset));
  if (slot == kNone) return nullptr;
  Slot& s = slots_[slot];
  s.used = true;
  return s.node;
}

void PageCache::Put(uint64_t owner, uint32_t offset, std::shared_ptr<Node> node) {
  const size_t bytes = node->MemoryBytes();
  const uint64_t key = Key(owner, offset);
  std::lock_guard lock(mutex_);
  uint32_t slot = FindLocked(key);
  if (slot == kNone) {
    if (free_slots_.empty()) {
      slot = uint32_t(slots_.size());
      slots_.emplace_back();
    } else {
      slot = free_slots_.back();
      free_slots_.pop_back();
    }
    InsertCell(key, slot);
    ++live_;
    slots_[slot].key = key;
    slots_[slot].bytes = 0;
  }
  // A page new to the cache enters unused: one read (a page passed once by
  // a scan) does not make it as dear as a page read again and again.
  Slot& s = slots_[slot];
  s.used = s.bytes != 0;
  bytes_ = bytes_ - s.bytes + bytes;
  s.node = std::move(node);
  s.bytes = bytes;
  TrimLocked(slot);
}

void PageCache::Erase(uint64_t owner, uint32_t offset) {
  std::lock_guard lock(mutex_);
  if (const uint32_t slot = FindLocked(Key(owner, offset)); slot != kNone) EvictLocked(slot);
}

void PageCache::DropOwner(uint64_t owner) {
  std::lock_guard lock(mutex_);
  for (uint32_t slot = 0; slot < slots_.size(); ++slot)
    if (slots_[slot].key != 0 && slots_[slot].key >> 32 == owner) EvictLocked(slot);
}

uint32_t PageCache::FindLocked(uint64_t key) const {
  if (table_.empty()) return kNone;
  const size_t mask = table_.size() - 1;
  for (size_t i = Home(key);; i = (i + 1) & mask) {
    const Cell& c = table_[i];
    if (c.key == key) return c.slot;
    if (c.key == 0) return kNone;
  }
}

void PageCache::InsertCell(uint64_t key, uint32_t slot) {
  if ((live_ + 1) * 2 > table_.size()) Grow();
  const size_t mask = table_.size() - 1;
  size_t i = Home(key);
  while (table_[i].key != 0) i = (i + 1) & mask;
  table_[i] = {key, slot};
}

// Linear probing without tombstones: the cells after the removed one move
// back where their probe sequence still finds them.
void PageCache::RemoveCell(uint64_t key) {
  const size_t mask = table_.size() - 1;
  size_t hole = Home(key);
  while (table_[hole].key != key) hole = (hole + 1) & mask;
  for (size_t next = (hole + 1) & mask; table_[next].key != 0; next = (next + 1) & mask) {
    const size_t home = Home(table_[next].key);
    // The cell may fill the hole when its home is not in (hole, next].
    const bool movable = hole <= next ? (home <= hole || home > next) : (home <= hole && home > next);
    if (movable) {
      table_[hole] = table_[next];
      hole = next;
    }
  }
  table_[hole] = {};
}

void PageCache::Grow() {
  const size_t size = std::max<size_t>(64, table_.size() * 2);
  std::vector<Cell> old = std::move(table_);
  table_.assign(size, Cell{});
  shift_ = 64 - std::countr_zero(size);
  for (const Cell& c : old)
    if (c.key != 0) {
      size_t i = Home(c.key);
      while (table_[i].key != 0) i = (i + 1) & (size - 1);
      table_[i] = c;
    }
}

void PageCache::EvictLocked(uint32_t slot) {
  Slot& s = slots_[slot];
  RemoveCell(s.key);
  bytes_ -= s.bytes;
  s = Slot{};
  free_slots_.push_back(slot);
  --live_;
}

void PageCache::TrimLocked(uint32_t keep) {
  // The page just used always stays, so that a tiny capacity still works.
  while (bytes_ > capacity_ && live_ > (keep == kNone ? 0 : 1)) {
    if (hand_ >= slots_.size()) hand_ = 0;
    Slot& s = slots_[hand_];
    if (s.key != 0 && hand_ != keep) {
      if (s.used)
        s.used = false;
      else
        EvictLocked(uint32_t(hand_));
    }
    ++hand_;
  }
}

}  // namespace ks::engine::cdx
