// The B+tree of one tag: searching, walking, inserting and removing.
//
// Interior entries carry the key and record number of their child's last
// entry, so a search for (key, recno) follows the first interior entry not
// below it. Pages are chained both ways at every level. Walking checks at
// each step to another page that entries keep rising, so a damaged chain
// can neither loop nor run off into foreign pages.
#include <algorithm>
#include <set>

#include "storage/engine/cdx_store.h"

namespace ks::engine::cdx {

TagImpl::TagImpl(Store& store, uint32_t header_offset, CdxTagDesc desc, const Header& header)
    : store_(store),
      header_offset_(header_offset),
      desc_(std::move(desc)),
      key_length_(header.key_length),
      filler_(header.kind == 'N' ? 0 : ' '),
      root_(header.root),
      free_list_(header.free_list) {}

void TagImpl::SetLinks(const Header& header) {
  root_ = header.root;
  free_list_ = header.free_list;
}

bool TagImpl::SameShape(const Header& header) const {
  return header.key_length == key_length_ && (header.kind == 'N' ? 0 : ' ') == filler_ &&
         header.descending == desc_.descending && bool(header.options & kOptUnique) == desc_.unique;
}

const uint8_t* TagImpl::Normalize(std::string_view key, uint8_t* buffer) const {
  const size_t n = std::min(key.size(), size_t(key_length_));
  std::memcpy(buffer, key.data(), n);
  std::memset(buffer + n, filler_, size_t(key_length_) - n);
  return buffer;
}

std::shared_ptr<Node> TagImpl::Page(uint32_t offset) { return store_.Read(offset, key_length_, filler_); }

// ---- Reading ---------------------------------------------------------------

// The first entry for which before(key, recno) is false; `before` must hold
// for a leading run of entries in stored order.
template <class Before>
Cursor TagImpl::LowerBound(Before before) {
  std::shared_ptr<Node> node = Page(root_);
  for (int depth = 0;; ++depth) {
    if (depth >= kMaxDepth) store_.Damaged("слишком глубокое дерево");
    int lo = 0, hi = node->count();
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (before(node->key(mid), node->recnos[size_t(mid)]))
        lo = mid + 1;
      else
        hi = mid;
    }
    if (node->leaf()) {
      Cursor c{std::move(node), lo};
      if (lo < c.leaf->count()) return c;
      // Past this leaf: the answer is the first entry of the next one.
      c.slot = c.leaf->count() - 1;
      return StepRight(c) ? c : Cursor{};
    }
    if (node->count() == 0) store_.Damaged("пустая внутренняя страница");
    node = Page(node->children[size_t(std::min(lo, node->count() - 1))]);
  }
}

Cursor TagImpl::Leftmost() {
  std::shared_ptr<Node> node = Page(root_);
  for (int depth = 0; !node->leaf(); ++depth) {
    if (depth >= kMaxDepth) store_.Damaged("слишком глубокое дерево");
    if (node->count() == 0) store_.Damaged("пустая внутренняя страница");
    node = Page(node->children.front());
  }
  Cursor c{std::move(node), 0};
  if (c.leaf->count() > 0) return c;
  c.slot = -1;
  return StepRight(c) ? c : Cursor{};
}

Cursor TagImpl::Rightmost() {
  std::shared_ptr<Node> node = Page(root_);
  for (int depth = 0; !node->leaf(); ++depth) {
    if (depth >= kMaxDepth) store_.Damaged("слишком глубокое дерево");
    if (node->count() == 0) store_.Damaged("пустая внутренняя страница");
    node = Page(node->children.back());
  }
  Cursor c{std::move(node), 0};
  c.slot = c.leaf->count() - 1;
  if (c.slot >= 0) return c;
  c.slot = 0;
  return StepLeft(c) ? c : Cursor{};
}

// Moves to the next entry in stored order; false (cursor unchanged) at the end.
bool TagImpl::StepRight(Cursor& c) {
  if (c.slot + 1 < c.leaf->count()) {
    ++c.slot;
    return true;
  }
  const std::shared_ptr<Node> from = c.leaf;
  const bool have_prev = c.slot >= 0 && c.slot < from->count();
  uint64_t hops = 0, max_hops = 0;
  for (uint32_t next = from->right; next != kNoPage;) {
    std::shared_ptr<Node> n = Page(next);
    if (!n->leaf()) store_.Damaged("соседняя страница не является листом");
    if (n->count() > 0) {
      if (have_prev && CompareEntry(n->key(0), n->recnos[0], from->key(c.slot), from->recnos[size_t(c.slot)],
                                    key_length_) <= 0)
        store_.Damaged("нарушен порядок ключей");
      c.leaf = std::move(n);
      c.slot = 0;
      return true;
    }
    // Empty pages carry no order to check: bound their number instead.
    if (max_hops == 0) max_hops = store_.PageLimit();
    if (++hops > max_hops) store_.Damaged("петля в цепочке страниц");
    next = n->right;
  }
  return false;
}

bool TagImpl::StepLeft(Cursor& c) {
  if (c.slot > 0 && c.slot <= c.leaf->count()) {
    --c.slot;
    return true;
  }
  const std::shared_ptr<Node> from = c.leaf;
  const bool have_prev = c.slot >= 0 && c.slot < from->count();
  uint64_t hops = 0, max_hops = 0;
  for (uint32_t next = from->left; next != kNoPage;) {
    std::shared_ptr<Node> n = Page(next);
    if (!n->leaf()) store_.Damaged("соседняя страница не является листом");
    if (n->count() > 0) {
      if (have_prev && CompareEntry(n->last_key(), n->last_recno(), from->key(c.slot),
                                    from->recnos[size_t(c.slot)], key_length_) >= 0)
        store_.Damaged("нарушен порядок ключей");
      c.slot = n->count() - 1;
      c.leaf = std::move(n);
      return true;
    }
    if (max_hops == 0) max_hops = store_.PageLimit();
    if (++hops > max_hops) store_.Damaged("петля в цепочке страниц");
    next = n->left;
  }
  return false;
}

// The entry of a position, or (when it is gone or was never seen in this
// state of the file) the first entry after it in stored order.
Cursor TagImpl::Resolve(const CdxPosition& pos, bool& exact) {
  uint8_t buffer[kMaxKeyLength];
  const uint8_t* key = Normalize(pos.key, buffer);
  if (pos.generation == store_.version() && pos.leaf != 0) {
    std::shared_ptr<Node> n = store_.Cached(uint32_t(pos.leaf), key_length_, filler_);
    if (n && n->leaf() && pos.slot >= 0 && pos.slot < n->count() &&
        CompareEntry(n->key(pos.slot), n->recnos[size_t(pos.slot)], key, pos.recno, key_length_) == 0) {
      exact = true;
      return Cursor{std::move(n), pos.slot};
    }
  }
  Cursor c = LowerBound(
      [&](const uint8_t* k, uint32_t r) { return CompareEntry(k, r, key, pos.recno, key_length_) < 0; });
  exact = c &&
          CompareEntry(c.leaf->key(c.slot), c.leaf->recnos[size_t(c.slot)], key, pos.recno, key_length_) == 0;
  return c;
}

bool TagImpl::Fill(const Cursor& c, CdxPosition& pos) {
  if (!c) return false;
  pos.key.assign(reinterpret_cast<const char*>(c.leaf->key(c.slot)), size_t(key_length_));
  pos.recno = c.leaf->recnos[size_t(c.slot)];
  pos.valid = true;
  pos.leaf = c.leaf->offset;
  pos.slot = c.slot;
  pos.generation = store_.version();
  return true;
}

bool TagImpl::First(CdxPosition& pos) {
  if (Fill(desc_.descending ? Rightmost() : Leftmost(), pos)) return true;
  pos.valid = false;
  return false;
}

bool TagImpl::Last(CdxPosition& pos) {
  if (Fill(desc_.descending ? Leftmost() : Rightmost(), pos)) return true;
  pos.valid = false;
  return false;
}

bool TagImpl::Move(CdxPosition& pos, bool forward) {
  if (!pos.valid) return false;
  bool exact = false;
  Cursor c = Resolve(pos, exact);
  if (forward != desc_.descending) {
    // Stored order forward: the entry itself is passed over, a vanished
    // one's successor is the answer.
    if (!c || (exact && !StepRight(c))) return false;
  } else if (c) {
    if (!StepLeft(c)) return false;
  } else {
    c = Rightmost();
  }
  // The tree and the page chain can disagree in a damaged file; a step that
  // does not move past the position would let a walk run forever.
  if (c) {
    uint8_t buffer[kMaxKeyLength];
    const int order = CompareEntry(c.leaf->key(c.slot), c.leaf->recnos[size_t(c.slot)],
                                   Normalize(pos.key, buffer), pos.recno, key_length_);
    if (forward != desc_.descending ? order <= 0 : order >= 0) store_.Damaged("нарушен порядок ключей");
  }
  return Fill(c, pos);
}

bool TagImpl::Next(CdxPosition& pos) { return Move(pos, true); }
bool TagImpl::Prev(CdxPosition& pos) { return Move(pos, false); }

SeekResult TagImpl::Seek(std::string_view key, CdxPosition& pos) {
  const size_t n = std::min(key.size(), size_t(key_length_));
  const auto* sought = reinterpret_cast<const uint8_t*>(key.data());
  Cursor c;
  if (!desc_.descending) {
    c = LowerBound([&](const uint8_t* k, uint32_t) { return std::memcmp(k, sought, n) < 0; });
  } else {
    // Logical order is stored order backwards: the last entry whose cut key
    // is not above the sought one.
    c = LowerBound([&](const uint8_t* k, uint32_t) { return std::memcmp(k, sought, n) <= 0; });
    if (c) {
      if (!StepLeft(c)) c = Cursor{};
    } else {
      c = Rightmost();
    }
  }
  if (!Fill(c, pos)) {
    pos.valid = false;
    return kSeekEof;
  }
  return std::memcmp(c.leaf->key(c.slot), sought, n) == 0 ? kSeekFound : kSeekAfter;
}

bool TagImpl::Find(std::string_view key_in, uint32_t recno, CdxPosition& pos) {
  CdxPosition probe;
  probe.key.assign(key_in.data(), std::min(key_in.size(), size_t(key_length_)));
  probe.recno = recno;
  bool exact = false;
  Cursor c = Resolve(probe, exact);
  return exact && Fill(c, pos);
}

bool TagImpl::KeyPresent(const uint8_t* key) {
  Cursor c =
      LowerBound([&](const uint8_t* k, uint32_t) { return std::memcmp(k, key, size_t(key_length_)) < 0; });
  return c && std::memcmp(c.leaf->key(c.slot), key, size_t(key_length_)) == 0;
}

bool TagImpl::KeyTakenByOther(std::string_view key_in, uint32_t recno) {
  uint8_t buffer[kMaxKeyLength];
  const uint8_t* key = Normalize(key_in, buffer);
  Cursor c =
      LowerBound([&](const uint8_t* k, uint32_t) { return std::memcmp(k, key, size_t(key_length_)) < 0; });
  // Entries of one key follow each other by record number: at most two to look at.
  for (int i = 0; c && i < 2; ++i) {
    if (std::memcmp(c.leaf->key(c.slot), key, size_t(key_length_)) != 0) return false;
    if (c.leaf->recnos[size_t(c.slot)] != recno) return true;
    if (!StepRight(c)) return false;
  }
  return false;
}

Entries TagImpl::ListAll() {
  Entries out;
  for (Cursor c = Leftmost(); c;) {
    out.emplace_back(std::string(reinterpret_cast<const char*>(c.leaf->key(c.slot)), size_t(key_length_)),
                     c.leaf->recnos[size_t(c.slot)]);
    if (!StepRight(c)) break;
  }
  return out;
}

// ---- Writing ---------------------------------------------------------------

void TagImpl::Descend(const uint8_t* key, uint32_t recno, Path& path) {
  uint32_t offset = root_;
  path.depth = 0;
  while (true) {
    if (path.depth >= kMaxDepth) store_.Damaged("слишком глубокое дерево");
    for (int d = 0; d < path.depth; ++d)
      if (path.nodes[size_t(d)]->offset == offset) store_.Damaged("петля в дереве");
    std::shared_ptr<Node> node = Page(offset);
    int lo = 0, hi = node->count();
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (CompareEntry(node->key(mid), node->recnos[size_t(mid)], key, recno, key_length_) < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    const int level = path.depth++;
    path.nodes[size_t(level)] = node;
    if (node->leaf()) {
      path.index[size_t(level)] = lo;
      return;
    }
    if (node->count() == 0) store_.Damaged("пустая внутренняя страница");
    lo = std::min(lo, node->count() - 1);
    path.index[size_t(level)] = lo;
    offset = node->children[size_t(lo)];
  }
}

bool TagImpl::Insert(std::string_view key_in, uint32_t recno) {
  return store_.Writing([&] {
    uint8_t buffer[kMaxKeyLength];
    const uint8_t* key = Normalize(key_in, buffer);
    if (desc_.unique && KeyPresent(key)) return false;
    Path path;
    Descend(key, recno, path);
    int level = path.depth - 1;
    int slot = path.index[size_t(level)];
    {
      const Node& leaf = *path.nodes[size_t(level)];
      if (slot < leaf.count() &&
          CompareEntry(leaf.key(slot), leaf.recnos[size_t(slot)], key, recno, key_length_) == 0)
        return false;
    }
    if (slot == 0) {
      PreferLeft(path, key, recno);
      slot = path.index[size_t(level)];
    }
    Node& leaf = *path.nodes[size_t(level)];
    leaf.Insert(slot, key, recno, 0);
    const SplitAt at = slot == leaf.count() - 1 ? SplitAt::End : slot == 0 ? SplitAt::Start : SplitAt::Middle;
    Settle(path, level, at);
    return true;
  });
}

// A key that falls between two leaves may end the left one or start the
// right one. Keys arriving in rising order then land at the end of a page
// and keep pages full: the key goes left unless the left page is full and
// the right one has room. The path is moved to the end of the left leaf.
void TagImpl::PreferLeft(Path& path, const uint8_t* key, uint32_t recno) {
  const int leaf_level = path.depth - 1;
  int up = leaf_level - 1;
  while (up >= 0 && path.index[size_t(up)] == 0) --up;
  if (up < 0) return;  // the first leaf of the tree
  Path left = path;
  left.index[size_t(up)] -= 1;
  for (int l = up; l < leaf_level; ++l) {
    const Node& parent = *left.nodes[size_t(l)];
    std::shared_ptr<Node> child = Page(parent.children[size_t(left.index[size_t(l)])]);
    if (child->leaf() != (l + 1 == leaf_level) || child->count() == 0)
      store_.Damaged("нарушена ссылка на страницу");
    left.nodes[size_t(l) + 1] = child;
    left.index[size_t(l) + 1] = child->leaf() ? child->count() : child->count() - 1;
  }
  Node& before = *left.nodes[size_t(leaf_level)];
  if (before.right != path.nodes[size_t(leaf_level)]->offset) store_.Damaged("нарушена цепочка страниц");
  before.Insert(before.count(), key, recno, 0);
  const bool left_room = Fits(before);
  before.Truncate(before.count() - 1);
  if (!left_room) {
    Node& after = *path.nodes[size_t(leaf_level)];
    after.Insert(0, key, recno, 0);
    const bool right_room = Fits(after);
    after.Erase(0);
    if (right_room) return;
  }
  path = left;
}

// Writes a page that has grown, splitting it (and its parents) when it no
// longer fits. `at` tells where the new entries are: at the end (rising
// keys) or the start (falling keys) of a page, the split keeps the old
// entries on one full page; in the middle a page first hands entries to a
// neighbour with room, else splits in half.
void TagImpl::Settle(Path& path, int level, SplitAt at) {
  std::shared_ptr<Node> node = path.nodes[size_t(level)];
  if (store_.TryWrite(node)) {
    PropagateLast(path, level);
    return;
  }
  if (level > 0 && (!node->leaf() || at == SplitAt::Middle) && ShiftToNeighbour(path, level)) return;
  const std::vector<std::shared_ptr<Node>> pieces = Split(node, at);
  for (const auto& piece : pieces) store_.Write(piece);
  if (level == 0) {
    NewRoot(pieces);
    return;
  }
  Node& parent = *path.nodes[size_t(level) - 1];
  const int idx = path.index[size_t(level) - 1];
  if (idx >= parent.count() || parent.children[size_t(idx)] != node->offset)
    store_.Damaged("нарушена ссылка на страницу");
  parent.SetEntry(idx, node->last_key(), node->last_recno());
  for (size_t k = 1; k < pieces.size(); ++k)
    parent.Insert(idx + int(k), pieces[k]->last_key(), pieces[k]->last_recno(), pieces[k]->offset);
  const SplitAt parent_at = idx + int(pieces.size()) == parent.count() ? SplitAt::End
                            : idx == 0 && at == SplitAt::Start         ? SplitAt::Start
                                                                       : SplitAt::Middle;
  Settle(path, level - 1, parent_at);
}

// Moves the entries a page has too many to a neighbour under the same
// parent that has room. With the longest keys an interior page holds two
// entries, and splitting alone would pile up levels of pages with a single
// child; for leaves it keeps pages fuller than splits in half would.
bool TagImpl::ShiftToNeighbour(Path& path, int level) {
  const std::shared_ptr<Node> node = path.nodes[size_t(level)];
  const std::shared_ptr<Node>& parent = path.nodes[size_t(level) - 1];
  const int idx = path.index[size_t(level) - 1];
  if (idx >= parent->count() || parent->children[size_t(idx)] != node->offset)
    store_.Damaged("нарушена ссылка на страницу");
  // At most a few entries move, and only while the neighbour still fits.
  const int limit =
      node->leaf() ? std::max(1, node->count() / 2) : node->count() - InteriorCapacity(key_length_);
  if (idx > 0) {
    std::shared_ptr<Node> left = Page(parent->children[size_t(idx) - 1]);
    if (left->leaf() == node->leaf() && left->right == node->offset) {
      const int keep = left->count();
      for (int k = 1; k <= limit; ++k) {
        left->Append(*node, k - 1, k);
        if (!Fits(*left)) break;
        Node rest = *node;
        for (int j = 0; j < k; ++j) rest.Erase(0);
        if (!Fits(rest)) continue;
        *node = std::move(rest);
        store_.Write(left);
        store_.Write(node);
        parent->SetEntry(idx - 1, left->last_key(), left->last_recno());
        parent->SetEntry(idx, node->last_key(), node->last_recno());
        store_.Write(parent);
        PropagateLast(path, level - 1);
        return true;
      }
      left->Truncate(keep);
    }
  }
  if (idx + 1 < parent->count()) {
    std::shared_ptr<Node> right = Page(parent->children[size_t(idx) + 1]);
    if (right->leaf() == node->leaf() && node->right == right->offset) {
      Node moved = *right;
      for (int k = 1; k <= limit; ++k) {
        const int from = node->count() - k;
        moved.Insert(0, node->key(from), node->recnos[size_t(from)],
                     node->leaf() ? 0 : node->children[size_t(from)]);
        if (!Fits(moved)) break;
        Node rest = *node;
        rest.Truncate(from);
        if (!Fits(rest)) continue;
        *right = std::move(moved);
        *node = std::move(rest);
        store_.Write(right);
        store_.Write(node);
        parent->SetEntry(idx, node->last_key(), node->last_recno());
        store_.Write(parent);
        PropagateLast(path, level - 1);
        return true;
      }
    }
  }
  return false;
}

// Cuts an overfull page into pages that fit: the first keeps its place, the
// others get new pages and join the sibling chain after it. New entries at
// the end leave the first pages full, new entries at the start the last
// ones; others cut in the middle. Nothing is written here except the old
// right neighbour's link.
std::vector<std::shared_ptr<Node>> TagImpl::Split(const std::shared_ptr<Node>& node, SplitAt at) {
  std::vector<int> cuts;
  const int n = node->count();
  if (node->leaf()) {
    LeafSizer sizer(*node);
    int cut = -1;
    if (at == SplitAt::Start) {
      for (int c = 1; c < n && cut < 0; ++c)
        if (sizer.Fits(c, n) && sizer.Fits(0, c)) cut = c;
    } else if (at == SplitAt::Middle) {
      cut = sizer.BalancedCut();
    }
    cuts = cut > 0 ? std::vector<int>{cut} : sizer.PackGreedy();
  } else {
    const int cap = InteriorCapacity(key_length_);
    const int pieces = (n + cap - 1) / cap;
    for (int k = 1; k < pieces; ++k)
      cuts.push_back(at == SplitAt::End     ? k * cap
                     : at == SplitAt::Start ? n - (pieces - k) * cap
                                            : int(int64_t(k) * n / pieces));
  }
  node->attributes &= uint16_t(~kAttrRoot);
  std::vector<std::shared_ptr<Node>> out{node};
  cuts.push_back(n);
  for (size_t k = 0; k + 1 < cuts.size(); ++k) {
    auto piece = std::make_shared<Node>();
    piece->attributes = node->attributes;
    piece->key_length = key_length_;
    piece->filler = filler_;
    piece->Append(*node, cuts[k], cuts[k + 1]);
    piece->offset = AllocPage();
    out.push_back(std::move(piece));
  }
  node->Truncate(cuts.front());
  LinkAfter(*node, {out.begin() + 1, out.end()});
  return out;
}

void TagImpl::LinkAfter(Node& left, const std::vector<std::shared_ptr<Node>>& added) {
  const uint32_t old_right = left.right;
  Node* prev = &left;
  for (const auto& p : added) {
    prev->right = p->offset;
    p->left = prev->offset;
    prev = p.get();
  }
  prev->right = old_right;
  if (old_right == kNoPage) return;
  std::shared_ptr<Node> r = Page(old_right);
  if (r->left != left.offset) store_.Damaged("нарушена цепочка страниц");
  r->left = prev->offset;
  store_.Write(r);
}

void TagImpl::NewRoot(const std::vector<std::shared_ptr<Node>>& children) {
  auto root = std::make_shared<Node>();
  root->attributes = kAttrRoot;
  root->key_length = key_length_;
  root->filler = filler_;
  for (const auto& c : children) root->Insert(root->count(), c->last_key(), c->last_recno(), c->offset);
  root->offset = AllocPage();
  if (!store_.TryWrite(root)) {
    // Only with the longest keys: more pieces than an interior page holds.
    const auto pieces = Split(root, SplitAt::End);
    for (const auto& piece : pieces) store_.Write(piece);
    NewRoot(pieces);
    return;
  }
  root_ = root->offset;
  WriteLinks();
}

// After a page's last entry changed: the parents' entries follow.
void TagImpl::PropagateLast(Path& path, int level) {
  for (int l = level; l > 0; --l) {
    const Node& child = *path.nodes[size_t(l)];
    if (child.count() == 0) return;
    const std::shared_ptr<Node>& parent = path.nodes[size_t(l) - 1];
    const int idx = path.index[size_t(l) - 1];
    if (idx >= parent->count()) store_.Damaged("нарушена ссылка на страницу");
    if (CompareEntry(parent->key(idx), parent->recnos[size_t(idx)], child.last_key(), child.last_recno(),
                     key_length_) == 0)
      return;
    parent->SetEntry(idx, child.last_key(), child.last_recno());
    store_.Write(parent);
    if (idx != parent->count() - 1) return;
  }
}

bool TagImpl::Remove(std::string_view key_in, uint32_t recno) {
  return store_.Writing([&] {
    uint8_t buffer[kMaxKeyLength];
    const uint8_t* key = Normalize(key_in, buffer);
    Path path;
    Descend(key, recno, path);
    const int level = path.depth - 1;
    Node& leaf = *path.nodes[size_t(level)];
    const int slot = path.index[size_t(level)];
    if (slot >= leaf.count() ||
        CompareEntry(leaf.key(slot), leaf.recnos[size_t(slot)], key, recno, key_length_) != 0)
      return false;
    leaf.Erase(slot);
    Rebalance(path, level);
    return true;
  });
}

namespace {

// A page worth merging with a neighbour: a third full or less.
bool Underfull(const Node& node) {
  if (node.leaf()) return LeafSizer(node).Bytes(0, node.count()) * 3 <= kLeafDataSize;
  return node.count() == 1 || node.count() * 3 <= InteriorCapacity(node.key_length);
}

}  // namespace

// Writes a page that has shrunk: an empty page leaves the tree, a small one
// merges with its neighbour under the same parent when both fit one page,
// and a root with a single child hands the root over to it.
void TagImpl::Rebalance(Path& path, int level) {
  std::shared_ptr<Node> node = path.nodes[size_t(level)];
  if (level == 0) {
    if (!node->leaf() && node->count() <= 1) {
      CollapseRoot(node);
    } else {
      store_.Write(node);
    }
    return;
  }
  Node& parent = *path.nodes[size_t(level) - 1];
  const int idx = path.index[size_t(level) - 1];
  if (idx >= parent.count() || parent.children[size_t(idx)] != node->offset)
    store_.Damaged("нарушена ссылка на страницу");

  if (node->count() == 0) {
    Unlink(*node);
    FreePage(node->offset);
    parent.Erase(idx);
    Rebalance(path, level - 1);
    return;
  }
  if (parent.count() > 1 && Underfull(*node)) {
    const int li = idx + 1 < parent.count() ? idx : idx - 1;
    std::shared_ptr<Node> left = li == idx ? node : Page(parent.children[size_t(li)]);
    std::shared_ptr<Node> right = li == idx ? Page(parent.children[size_t(li) + 1]) : node;
    if (left != right && left->leaf() == right->leaf() && left->right == right->offset &&
        right->left == left->offset) {
      const int keep = left->count();
      left->Append(*right, 0, right->count());
      if (Fits(*left)) {
        left->right = right->right;
        if (right->right != kNoPage) {
          std::shared_ptr<Node> after = Page(right->right);
          if (after->left != right->offset) store_.Damaged("нарушена цепочка страниц");
          after->left = left->offset;
          store_.Write(after);
        }
        FreePage(right->offset);
        store_.Write(left);
        parent.SetEntry(li, left->last_key(), left->last_recno());
        parent.Erase(li + 1);
        Rebalance(path, level - 1);
        return;
      }
      left->Truncate(keep);
    }
  }
  store_.Write(node);
  PropagateLast(path, level);
}

void TagImpl::Unlink(const Node& node) {
  std::shared_ptr<Node> l, r;
  if (node.left != kNoPage) {
    l = Page(node.left);
    if (l->right != node.offset) store_.Damaged("нарушена цепочка страниц");
  }
  if (node.right != kNoPage) {
    r = Page(node.right);
    if (r->left != node.offset) store_.Damaged("нарушена цепочка страниц");
  }
  if (l) {
    l->right = node.right;
    store_.Write(l);
  }
  if (r) {
    r->left = node.left;
    store_.Write(r);
  }
}

void TagImpl::CollapseRoot(std::shared_ptr<Node> root) {
  for (int depth = 0; !root->leaf() && root->count() <= 1; ++depth) {
    if (depth >= kMaxDepth) store_.Damaged("слишком глубокое дерево");
    if (root->count() == 0) {
      // The last entry went: an empty tree is a single empty leaf.
      root->attributes = kAttrRoot | kAttrLeaf;
      root->children.clear();
      break;
    }
    std::shared_ptr<Node> child = Page(root->children.front());
    FreePage(root->offset);
    child->attributes |= kAttrRoot;
    child->left = child->right = kNoPage;
    root = std::move(child);
  }
  store_.Write(root);
  if (root_ != root->offset) {
    root_ = root->offset;
    WriteLinks();
  }
}

// ---- Pages of the tag ----------------------------------------------------------

uint32_t TagImpl::AllocPage() {
  if (free_list_ != kNoPage) {
    uint8_t head[12];
    store_.ReadBytes(free_list_, head, sizeof head);
    const uint32_t next = Get32(head);
    const uint32_t offset = free_list_;
    // A list that leads anywhere but to free pages is dropped, not followed.
    const bool sound = std::memcmp(head + 4, kFreeMark, sizeof kFreeMark) == 0 &&
                       (next == kNoPage || (PlausiblePage(next) && next != offset));
    free_list_ = sound ? next : kNoPage;
    WriteLinks();
    if (sound) {
      store_.Forget(offset);
      return offset;
    }
  }
  return store_.AllocateAtEnd(kPageSize);
}

void TagImpl::FreePage(uint32_t offset) {
  uint8_t page[kPageSize] = {};
  Put32(page, free_list_);
  std::memcpy(page + 4, kFreeMark, sizeof kFreeMark);
  store_.WriteBytes(offset, page, sizeof page);
  store_.Forget(offset);
  free_list_ = offset;
  WriteLinks();
}

void TagImpl::WriteLinks() {
  uint8_t links[8];
  Put32(links, root_);
  Put32(links + 4, free_list_);
  store_.WriteBytes(header_offset_, links, sizeof links);
}

// Every page of the tree, for reuse by a rebuild.
std::vector<uint32_t> TagImpl::TreePages() {
  std::vector<uint32_t> pages;
  std::set<uint32_t> seen;
  std::vector<std::pair<uint32_t, int>> stack{{root_, 0}};
  while (!stack.empty()) {
    const auto [offset, depth] = stack.back();
    stack.pop_back();
    if (depth >= kMaxDepth || !seen.insert(offset).second) store_.Damaged("петля в дереве");
    std::shared_ptr<Node> node = Page(offset);
    pages.push_back(offset);
    for (uint32_t child : node->children) stack.emplace_back(child, depth + 1);
  }
  return pages;
}

// ---- Checking ------------------------------------------------------------------

std::vector<std::pair<std::string, uint32_t>> TagImpl::CheckAndList() {
  Entries out;
  std::set<uint32_t> seen;
  std::vector<std::vector<uint32_t>> levels;
  int leaf_depth = -1;
  const uint8_t* last_key = nullptr;
  uint32_t last_recno = 0;
  std::vector<std::shared_ptr<Node>> held;  // keeps last_key alive

  struct Frame {
    uint32_t offset;
    int depth;
    const uint8_t* expect_key;  // the parent's entry, or null for the root
    uint32_t expect_recno;
    std::shared_ptr<Node> parent;
  };
  std::vector<Frame> stack{{root_, 0, nullptr, 0, nullptr}};
  while (!stack.empty()) {
    Frame f = std::move(stack.back());
    stack.pop_back();
    if (f.depth >= kMaxDepth) store_.Damaged("слишком глубокое дерево");
    if (!seen.insert(f.offset).second)
      store_.Damaged("страница " + std::to_string(f.offset) + " встречается дважды");
    std::shared_ptr<Node> node = Page(f.offset);
    if (node->root() != (f.depth == 0))
      store_.Damaged("неверный признак корня на странице " + std::to_string(f.offset));
    if (node->count() == 0 && (f.depth > 0 || !node->leaf()))
      store_.Damaged("пустая страница " + std::to_string(f.offset));
    for (int i = 1; i < node->count(); ++i)
      if (CompareEntry(node->key(i - 1), node->recnos[size_t(i) - 1], node->key(i), node->recnos[size_t(i)],
                       key_length_) >= 0)
        store_.Damaged("нарушен порядок ключей на странице " + std::to_string(f.offset));
    if (f.expect_key &&
        CompareEntry(node->last_key(), node->last_recno(), f.expect_key, f.expect_recno, key_length_) != 0)
      store_.Damaged("ключ внутренней страницы не равен последнему ключу страницы " +
                     std::to_string(f.offset));
    if (levels.size() <= size_t(f.depth)) levels.resize(size_t(f.depth) + 1);
    levels[size_t(f.depth)].push_back(f.offset);
    if (node->leaf()) {
      if (leaf_depth < 0) leaf_depth = f.depth;
      if (leaf_depth != f.depth) store_.Damaged("листья на разной глубине");
      for (int i = 0; i < node->count(); ++i) {
        if (last_key &&
            CompareEntry(last_key, last_recno, node->key(i), node->recnos[size_t(i)], key_length_) >= 0)
          store_.Damaged("нарушен порядок ключей на странице " + std::to_string(f.offset));
        if (desc_.unique && last_key && std::memcmp(last_key, node->key(i), size_t(key_length_)) == 0)
          store_.Damaged("повтор ключа в уникальном теге");
        last_key = node->key(i);
        last_recno = node->recnos[size_t(i)];
        out.emplace_back(std::string(reinterpret_cast<const char*>(last_key), size_t(key_length_)),
                         last_recno);
      }
      if (node->count() > 0) held.push_back(node);
      continue;
    }
    // Children in order: push them last-first.
    for (int i = node->count() - 1; i >= 0; --i)
      stack.push_back({node->children[size_t(i)], f.depth + 1, node->key(i), node->recnos[size_t(i)], node});
  }

  for (const auto& level : levels)
    for (size_t i = 0; i < level.size(); ++i) {
      std::shared_ptr<Node> node = Page(level[i]);
      const uint32_t want_left = i ? level[i - 1] : kNoPage;
      const uint32_t want_right = i + 1 < level.size() ? level[i + 1] : kNoPage;
      if (node->left != want_left || node->right != want_right)
        store_.Damaged("нарушена цепочка страниц у страницы " + std::to_string(level[i]));
    }

  const uint64_t max_pages = store_.PageLimit();
  uint64_t count = 0;
  for (uint32_t offset = free_list_; offset != kNoPage;) {
    if (!PlausiblePage(offset) || seen.count(offset) || ++count > max_pages)
      store_.Damaged("нарушен список свободных страниц");
    seen.insert(offset);
    uint8_t head[12];
    store_.ReadBytes(offset, head, sizeof head);
    if (std::memcmp(head + 4, kFreeMark, sizeof kFreeMark) != 0)
      store_.Damaged("нарушен список свободных страниц");
    offset = Get32(head);
  }
  return out;
}

CdxFill TagImpl::Fill() {
  CdxFill fill;
  double leaf_sum = 0, interior_sum = 0;
  for (uint32_t offset : TreePages()) {  // the walk that guards against loops
    std::shared_ptr<Node> node = Page(offset);
    if (node->leaf()) {
      ++fill.leaf_pages;
      fill.entries += uint64_t(node->count());
      leaf_sum += double(LeafSizer(*node).Bytes(0, node->count())) / kLeafDataSize;
    } else if (offset != root_) {
      ++fill.interior_pages;
      interior_sum += double(node->count()) / InteriorCapacity(key_length_);
    }
  }
  if (fill.leaf_pages) fill.leaf_fill = leaf_sum / double(fill.leaf_pages);
  if (fill.interior_pages) fill.interior_fill = interior_sum / double(fill.interior_pages);
  return fill;
}

}  // namespace ks::engine::cdx
