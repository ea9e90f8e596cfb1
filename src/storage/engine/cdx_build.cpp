// Bulk load of a tag: sorted entries packed into full leaves, then each
// level of interior pages over the one below, written in long runs.
#include <algorithm>

#include "storage/engine/cdx_store.h"

namespace ks::engine::cdx {
namespace {

std::shared_ptr<Node> NewNode(uint16_t attributes, int key_length, uint8_t filler) {
  auto node = std::make_shared<Node>();
  node->attributes = attributes;
  node->key_length = key_length;
  node->filler = filler;
  return node;
}

// Sorted by (key, recno) without repeats; a unique tag keeps the first
// record of each key, as xBase unique indexes do.
void Prepare(Entries& entries, int key_length, uint8_t filler, bool unique) {
  for (auto& e : entries)
    if (e.first.size() != size_t(key_length)) e.first.resize(size_t(key_length), char(filler));
  // Keys order as unsigned bytes.
  auto byte_less = [&](const auto& a, const auto& b) {
    const int c = std::memcmp(a.first.data(), b.first.data(), a.first.size());
    return c ? c < 0 : a.second < b.second;
  };
  if (!std::is_sorted(entries.begin(), entries.end(), byte_less))
    std::sort(entries.begin(), entries.end(), byte_less);
  auto same = [&](const auto& a, const auto& b) {
    return a.first == b.first && (unique || a.second == b.second);
  };
  entries.erase(std::unique(entries.begin(), entries.end(), same), entries.end());
}

std::vector<std::shared_ptr<Node>> PackLeaves(const Entries& entries, int key_length, uint8_t filler) {
  std::vector<std::shared_ptr<Node>> leaves{NewNode(kAttrLeaf, key_length, filler)};
  uint32_t max_recno = 0;
  int key_bytes = 0, prev_trail = 0;
  const uint8_t* prev = nullptr;
  for (const auto& [text, recno] : entries) {
    const auto* key = reinterpret_cast<const uint8_t*>(text.data());
    const int trail = TrailingCount(key, key_length, filler);
    int stored = key_length - trail - (prev ? DuplicateCount(prev, prev_trail, key, trail, key_length) : 0);
    Node* leaf = leaves.back().get();
    const uint32_t m = std::max(max_recno, recno);
    const int n = leaf->count() + 1;
    if (leaf->count() > 0 &&
        n * LeafLayoutFor(key_length, m).entry_bytes + key_bytes + stored > kLeafDataSize) {
      leaves.push_back(NewNode(kAttrLeaf, key_length, filler));
      leaf = leaves.back().get();
      max_recno = 0;
      key_bytes = 0;
      stored = key_length - trail;
    }
    leaf->keys.insert(leaf->keys.end(), key, key + key_length);
    leaf->recnos.push_back(recno);
    max_recno = std::max(max_recno, recno);
    key_bytes += stored;
    prev = key;
    prev_trail = trail;
  }
  return leaves;
}

std::vector<std::shared_ptr<Node>> PackInterior(const std::vector<std::shared_ptr<Node>>& below,
                                                int key_length, uint8_t filler) {
  const size_t cap = size_t(InteriorCapacity(key_length));
  std::vector<std::shared_ptr<Node>> level;
  for (size_t i = 0; i < below.size(); i += cap) {
    auto node = NewNode(0, key_length, filler);
    for (size_t j = i; j < std::min(below.size(), i + cap); ++j)
      node->Insert(node->count(), below[j]->last_key(), below[j]->last_recno(), 0);
    level.push_back(std::move(node));
  }
  return level;
}

}  // namespace

void TagImpl::Build(Entries&& entries) {
  store_.Writing([&] {
    Prepare(entries, key_length_, filler_, desc_.unique);

    // The old tree's pages are reused first; a damaged old tree is left
    // behind rather than followed.
    std::vector<uint32_t> reuse;
    try {
      reuse = TreePages();
    } catch (const CdxDamaged&) {
      reuse.clear();
    }
    std::sort(reuse.begin(), reuse.end(), std::greater<>());

    std::vector<std::vector<std::shared_ptr<Node>>> levels{PackLeaves(entries, key_length_, filler_)};
    while (levels.back().size() > 1) levels.push_back(PackInterior(levels.back(), key_length_, filler_));
    levels.back().front()->attributes |= kAttrRoot;

    size_t total = 0;
    for (const auto& level : levels) total += level.size();
    std::vector<std::shared_ptr<Node>> order;
    order.reserve(total);
    for (const auto& level : levels)
      for (const auto& node : level) order.push_back(node);
    // Pages: the old ones, then the free list, then one run at the end.
    size_t next = 0;
    for (; next < order.size() && !reuse.empty(); ++next) {
      order[next]->offset = reuse.back();
      reuse.pop_back();
    }
    for (; next < order.size() && free_list_ != kNoPage; ++next) order[next]->offset = AllocPage();
    if (next < order.size()) {
      uint32_t offset = store_.AllocateAtEnd(uint32_t((order.size() - next) * kPageSize));
      for (; next < order.size(); ++next, offset += kPageSize) order[next]->offset = offset;
    }

    for (size_t l = 0; l < levels.size(); ++l) {
      auto& level = levels[l];
      for (size_t i = 0; i < level.size(); ++i) {
        level[i]->left = i ? level[i - 1]->offset : kNoPage;
        level[i]->right = i + 1 < level.size() ? level[i + 1]->offset : kNoPage;
        if (l > 0) {
          const size_t cap = size_t(InteriorCapacity(key_length_));
          for (size_t j = 0; j < size_t(level[i]->count()); ++j)
            level[i]->children[j] = levels[l - 1][i * cap + j]->offset;
        }
      }
    }
    for (uint32_t offset : reuse) FreePage(offset);
    store_.WriteMany(order);
    root_ = levels.back().front()->offset;
    WriteLinks();
  });
}

}  // namespace ks::engine::cdx
