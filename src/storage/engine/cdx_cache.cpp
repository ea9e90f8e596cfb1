#include "storage/engine/cdx_cache.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace ks::engine::cdx {

PageCache& PageCache::Instance() {
  static PageCache cache;
  return cache;
}

void PageCache::SetCapacity(size_t bytes) {
  std::lock_guard lock(mutex_);
  capacity_ = bytes;
  TrimLocked(0);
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
  if (table_.empty()) return nullptr;
  Cell& c = table_[Probe(Key(owner, offset))];
  if (c.key == 0) return nullptr;
  c.used = true;
  return c.node;
}

void PageCache::Put(uint64_t owner, uint32_t offset, std::shared_ptr<Node> node) {
  const size_t bytes = node->MemoryBytes();
  const uint64_t key = Key(owner, offset);
  std::lock_guard lock(mutex_);
  if ((live_ + 1) * 2 > table_.size()) Grow();
  Cell& c = table_[Probe(key)];
  // A page new to the cache enters unused: one read (a page passed once by
  // a scan) does not make it as dear as a page read again and again.
  if (c.key == 0) {
    c.key = key;
    ++live_;
  } else {
    c.used = true;
  }
  bytes_ = bytes_ - c.bytes + bytes;
  c.node = std::move(node);
  c.bytes = bytes;
  TrimLocked(key);
}

void PageCache::Erase(uint64_t owner, uint32_t offset) {
  std::lock_guard lock(mutex_);
  if (table_.empty()) return;
  if (const size_t cell = Probe(Key(owner, offset)); table_[cell].key != 0) RemoveAt(cell);
}

void PageCache::DropOwner(uint64_t owner) {
  std::lock_guard lock(mutex_);
  // A removal may move a later cell into this one: it is looked at again.
  for (size_t cell = 0; cell < table_.size();) {
    if (table_[cell].key != 0 && table_[cell].key >> 32 == owner)
      RemoveAt(cell);
    else
      ++cell;
  }
}

size_t PageCache::Probe(uint64_t key) const {
  const size_t mask = table_.size() - 1;
  size_t i = Home(key);
  while (table_[i].key != 0 && table_[i].key != key) i = (i + 1) & mask;
  return i;
}

// Linear probing without tombstones: the cells after the removed one move
// back where their probe sequence still finds them.
void PageCache::RemoveAt(size_t hole) {
  bytes_ -= table_[hole].bytes;
  --live_;
  const size_t mask = table_.size() - 1;
  for (size_t next = (hole + 1) & mask; table_[next].key != 0; next = (next + 1) & mask) {
    const size_t home = Home(table_[next].key);
    // The cell may fill the hole when its home is not in (hole, next].
    const bool movable = hole <= next ? (home <= hole || home > next) : (home <= hole && home > next);
    if (movable) {
      table_[hole] = std::move(table_[next]);
      hole = next;
    }
  }
  table_[hole] = Cell{};
}

void PageCache::Grow() {
  const size_t size = std::max<size_t>(64, table_.size() * 2);
  std::vector<Cell> old = std::exchange(table_, std::vector<Cell>(size));
  shift_ = 64 - std::countr_zero(size);
  hand_ = 0;
  for (Cell& c : old)
    if (c.key != 0) table_[Probe(c.key)] = std::move(c);
}

void PageCache::TrimLocked(uint64_t keep) {
  // The page just used always stays, so that a tiny capacity still works.
  while (bytes_ > capacity_ && live_ > (keep == 0 ? 0 : 1)) {
    if (hand_ >= table_.size()) hand_ = 0;
    Cell& c = table_[hand_];
    if (c.key == 0 || c.key == keep) {
      ++hand_;
    } else if (c.used) {
      c.used = false;
      ++hand_;
    } else {
      RemoveAt(hand_);  // the cell may now hold a moved one: looked at next
    }
  }
}

}  // namespace ks::engine::cdx
