#include "storage/engine/cdx_format.h"

#include <algorithm>
#include <bit>

namespace ks::engine::cdx {

// ---- Node -------------------------------------------------------------

void Node::Insert(int i, const uint8_t* key, uint32_t recno, uint32_t child) {
  const size_t at = size_t(i) * size_t(key_length);
  keys.insert(keys.begin() + ptrdiff_t(at), key, key + key_length);
  recnos.insert(recnos.begin() + i, recno);
  if (!leaf()) children.insert(children.begin() + i, child);
}

void Node::Erase(int i) {
  const size_t at = size_t(i) * size_t(key_length);
  keys.erase(keys.begin() + ptrdiff_t(at), keys.begin() + ptrdiff_t(at + size_t(key_length)));
  recnos.erase(recnos.begin() + i);
  if (!leaf()) children.erase(children.begin() + i);
}

void Node::SetEntry(int i, const uint8_t* key, uint32_t recno) {
  std::memmove(keys.data() + size_t(i) * size_t(key_length), key, size_t(key_length));
  recnos[size_t(i)] = recno;
}

void Node::Append(const Node& other, int from, int to) {
  keys.insert(keys.end(), other.key(from), other.key(from) + size_t(to - from) * size_t(key_length));
  recnos.insert(recnos.end(), other.recnos.begin() + from, other.recnos.begin() + to);
  if (!leaf()) children.insert(children.end(), other.children.begin() + from, other.children.begin() + to);
}

void Node::Truncate(int n) {
  keys.resize(size_t(n) * size_t(key_length));
  recnos.resize(size_t(n));
  if (!leaf()) children.resize(size_t(n));
}

size_t Node::MemoryBytes() const {
  return sizeof(Node) + keys.capacity() + (recnos.capacity() + children.capacity()) * sizeof(uint32_t);
}

// ---- Leaf compression ---------------------------------------------------

LeafLayout LeafLayoutFor(int key_length, uint32_t max_recno) {
  LeafLayout l;
  l.dup_bits = l.trail_bits = std::bit_width(unsigned(key_length));
  const int recno_need = std::bit_width(max_recno);
  l.entry_bytes = (recno_need + l.dup_bits + l.trail_bits + 7) / 8;
  l.recno_bits = std::min(32, l.entry_bytes * 8 - l.dup_bits - l.trail_bits);
  return l;
}

// Both counts run for every key of a page each time the page is encoded:
// they compare eight bytes at a time.
namespace {

uint64_t Word(const uint8_t* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

}  // namespace

int TrailingCount(const uint8_t* key, int key_length, uint8_t filler) {
  const uint64_t fill = 0x0101010101010101ull * filler;
  int n = 0;
  while (n + 8 <= key_length && Word(key + key_length - n - 8) == fill) n += 8;
  while (n < key_length && key[key_length - 1 - n] == filler) ++n;
  return n;
}

int DuplicateCount(const uint8_t* prev, int prev_trail, const uint8_t* key, int trail, int key_length) {
  const int limit = key_length - std::max(prev_trail, trail);
  int n = 0;
  while (n + 8 <= limit) {
    if (const uint64_t diff = Word(prev + n) ^ Word(key + n)) {
      // The first differing byte: the lowest one on a little-endian machine.
      if constexpr (std::endian::native == std::endian::little) return n + std::countr_zero(diff) / 8;
      break;
    }
    n += 8;
  }
  while (n < limit && prev[n] == key[n]) ++n;
  return n;
}

LeafSizer::LeafSizer(const Node& node) : node_(node) {
  const int n = node.count();
  const int len = node.key_length;
  full_.resize(size_t(n));
  stored_sum_.assign(size_t(n) + 1, 0);
  max_prefix_.assign(size_t(n) + 1, 0);
  max_suffix_.assign(size_t(n) + 1, 0);
  int prev_trail = 0;
  for (int i = 0; i < n; ++i) {
    const int trail = TrailingCount(node.key(i), len, node.filler);
    full_[size_t(i)] = len - trail;
    const int dup = i ? DuplicateCount(node.key(i - 1), prev_trail, node.key(i), trail, len) : 0;
    stored_sum_[size_t(i) + 1] = stored_sum_[size_t(i)] + (len - trail - dup);
    max_prefix_[size_t(i) + 1] = std::max(max_prefix_[size_t(i)], node.recnos[size_t(i)]);
    prev_trail = trail;
  }
  for (int i = n - 1; i >= 0; --i)
    max_suffix_[size_t(i)] = std::max(max_suffix_[size_t(i) + 1], node.recnos[size_t(i)]);
}

int LeafSizer::Bytes(int from, int to) const {
  if (from >= to) return 0;
  uint32_t max_recno;
  if (from == 0) {
    max_recno = max_prefix_[size_t(to)];
  } else if (to == node_.count()) {
    max_recno = max_suffix_[size_t(from)];
  } else {
    max_recno = *std::max_element(node_.recnos.begin() + from, node_.recnos.begin() + to);
  }
  const int entry = LeafLayoutFor(node_.key_length, max_recno).entry_bytes;
  return (to - from) * entry + full_[size_t(from)] + stored_sum_[size_t(to)] - stored_sum_[size_t(from) + 1];
}

std::vector<int> LeafSizer::PackGreedy() const {
  std::vector<int> cuts;
  const int n = node_.count();
  int start = 0;
  while (start < n) {
    // Grow the page while it fits; a single entry always fits.
    int end = start + 1;
    uint32_t max_recno = node_.recnos[size_t(start)];
    int key_bytes = full_[size_t(start)];
    while (end < n) {
      const uint32_t m = std::max(max_recno, node_.recnos[size_t(end)]);
      const int kb = key_bytes + stored_sum_[size_t(end) + 1] - stored_sum_[size_t(end)];
      if ((end + 1 - start) * LeafLayoutFor(node_.key_length, m).entry_bytes + kb > kLeafDataSize) break;
      max_recno = m;
      key_bytes = kb;
      ++end;
    }
    if (end < n) cuts.push_back(end);
    start = end;
  }
  return cuts;
}

int LeafSizer::BalancedCut() const {
  const int n = node_.count();
  int best = -1, best_diff = 0;
  for (int cut = 1; cut < n; ++cut) {
    const int a = Bytes(0, cut), b = Bytes(cut, n);
    if (a > kLeafDataSize || b > kLeafDataSize) continue;
    const int diff = a > b ? a - b : b - a;
    if (best < 0 || diff < best_diff) {
      best = cut;
      best_diff = diff;
    }
  }
  return best;
}

int InteriorCapacity(int key_length) { return kInteriorSpace / (key_length + 8); }

bool Fits(const Node& node) {
  if (!node.leaf()) return node.count() <= InteriorCapacity(node.key_length);
  // Quick bound before the exact count: whole keys that fit always fit.
  const int n = node.count();
  const uint32_t max_recno = n ? *std::max_element(node.recnos.begin(), node.recnos.end()) : 0;
  const int entry = LeafLayoutFor(node.key_length, max_recno).entry_bytes;
  if (n * (entry + node.key_length) <= kLeafDataSize) return true;
  if (n * entry > kLeafDataSize) return false;
  return LeafSizer(node).Fits(0, n);
}

// ---- Pages ---------------------------------------------------------------

namespace {

bool EncodeLeaf(const Node& node, uint8_t* out) {
  const int n = node.count();
  const int len = node.key_length;
  const uint32_t max_recno = n ? *std::max_element(node.recnos.begin(), node.recnos.end()) : 0;
  const LeafLayout l = LeafLayoutFor(len, max_recno);
  const int entries_end = kLeafDataStart + n * l.entry_bytes;
  if (entries_end > int(kPageSize)) return false;
  const uint64_t recno_mask = (uint64_t{1} << l.recno_bits) - 1;
  Put32(out + 14, uint32_t(recno_mask));
  out[18] = uint8_t((1u << l.dup_bits) - 1);
  out[19] = uint8_t((1u << l.trail_bits) - 1);
  out[20] = uint8_t(l.recno_bits);
  out[21] = uint8_t(l.dup_bits);
  out[22] = uint8_t(l.trail_bits);
  out[23] = uint8_t(l.entry_bytes);

  int key_end = kPageSize;
  int prev_trail = 0;
  for (int i = 0; i < n; ++i) {
    const uint8_t* key = node.key(i);
    const int trail = TrailingCount(key, len, node.filler);
    const int dup = i ? DuplicateCount(node.key(i - 1), prev_trail, key, trail, len) : 0;
    const int stored = len - dup - trail;
    if (key_end - stored < entries_end) return false;
    key_end -= stored;
    std::memcpy(out + key_end, key + dup, size_t(stored));
    const uint64_t item = uint64_t(node.recnos[size_t(i)]) | uint64_t(dup) << l.recno_bits |
                          uint64_t(trail) << (l.recno_bits + l.dup_bits);
    uint8_t* entry = out + kLeafDataStart + i * l.entry_bytes;
    for (int b = 0; b < l.entry_bytes; ++b) entry[b] = uint8_t(item >> (8 * b));
    prev_trail = trail;
  }
  Put16(out + 12, uint16_t(key_end - entries_end));
  return true;
}

std::string DecodeLeaf(const uint8_t* page, int key_length, uint8_t filler, Node& out) {
  const int n = out.count();  // set by the caller through recnos.resize
  const uint32_t recno_mask = Get32(page + 14);
  const int dup_mask = page[18], trail_mask = page[19];
  const int recno_bits = page[20], dup_bits = page[21], trail_bits = page[22];
  const int entry_bytes = page[23];
  if (entry_bytes < 1 || entry_bytes > 8 || recno_bits > 32 || dup_bits > 8 || trail_bits > 8 ||
      recno_bits + dup_bits + trail_bits > entry_bytes * 8)
    return "неверная разметка листа";
  if (uint64_t(recno_mask) != (uint64_t{1} << recno_bits) - 1 || dup_mask != (1 << dup_bits) - 1 ||
      trail_mask != (1 << trail_bits) - 1)
    return "неверные маски листа";
  if (n * entry_bytes > kLeafDataSize) return "неверное число ключей";

  const int entries_end = kLeafDataStart + n * entry_bytes;
  int key_end = kPageSize;
  uint8_t* keys = out.keys.data();
  for (int i = 0; i < n; ++i) {
    const uint8_t* entry = page + kLeafDataStart + i * entry_bytes;
    uint64_t item = 0;
    for (int b = 0; b < entry_bytes; ++b) item |= uint64_t(entry[b]) << (8 * b);
    const uint32_t recno = uint32_t(item & recno_mask);
    const int dup = int(item >> recno_bits) & dup_mask;
    const int trail = int(item >> (recno_bits + dup_bits)) & trail_mask;
    if (dup + trail > key_length || (i == 0 && dup != 0)) return "неверный ключ листа";
    const int stored = key_length - dup - trail;
    if (key_end - stored < entries_end) return "ключи листа не помещаются на странице";
    key_end -= stored;
    uint8_t* key = keys + size_t(i) * size_t(key_length);
    if (dup) std::memcpy(key, key - key_length, size_t(dup));
    std::memcpy(key + dup, page + key_end, size_t(stored));
    std::memset(key + dup + stored, filler, size_t(trail));
    out.recnos[size_t(i)] = recno;
  }
  return {};
}

}  // namespace

bool EncodePage(const Node& node, uint8_t* out) {
  std::memset(out, 0, kPageSize);
  Put16(out, node.attributes);
  Put16(out + 2, uint16_t(node.count()));
  Put32(out + 4, node.left);
  Put32(out + 8, node.right);
  if (node.leaf()) return EncodeLeaf(node, out);
  if (node.count() > InteriorCapacity(node.key_length)) return false;
  const int len = node.key_length;
  uint8_t* p = out + kInteriorStart;
  for (int i = 0; i < node.count(); ++i) {
    std::memcpy(p, node.key(i), size_t(len));
    Put32BE(p + len, node.recnos[size_t(i)]);
    Put32BE(p + len + 4, node.children[size_t(i)]);
    p += len + 8;
  }
  return true;
}

std::string DecodePage(const uint8_t* page, uint32_t offset, int key_length, uint8_t filler, Node& out) {
  out.offset = offset;
  out.attributes = Get16(page);
  out.left = Get32(page + 4);
  out.right = Get32(page + 8);
  out.key_length = key_length;
  out.filler = filler;
  out.children.clear();
  if (out.attributes > (kAttrRoot | kAttrLeaf)) return "неверный тип страницы";
  for (uint32_t sibling : {out.left, out.right})
    if (sibling != kNoPage && (!PlausiblePage(sibling) || sibling == offset))
      return "неверная ссылка на соседнюю страницу";
  const int n = Get16(page + 2);
  if (n > kLeafDataSize) return "неверное число ключей";
  out.keys.resize(size_t(n) * size_t(key_length));
  out.recnos.resize(size_t(n));
  if (out.leaf()) return DecodeLeaf(page, key_length, filler, out);

  if (n > InteriorCapacity(key_length)) return "неверное число ключей";
  out.children.resize(size_t(n));
  const uint8_t* p = page + kInteriorStart;
  for (int i = 0; i < n; ++i) {
    std::memcpy(out.keys.data() + size_t(i) * size_t(key_length), p, size_t(key_length));
    out.recnos[size_t(i)] = Get32BE(p + key_length);
    const uint32_t child = Get32BE(p + key_length + 4);
    if (!PlausiblePage(child) || child == offset) return "неверная ссылка на страницу";
    out.children[size_t(i)] = child;
    p += key_length + 8;
  }
  return {};
}

// ---- Headers -------------------------------------------------------------

void EncodeHeader(const Header& h, uint8_t* out) {
  std::memset(out, 0, kHeaderSize);
  Put32(out, h.root);
  Put32(out + 4, h.free_list);
  Put32(out + kCounterOffset, h.counter);
  Put16(out + 12, uint16_t(h.key_length));
  out[14] = h.options;
  out[15] = 1;  // signature
  std::memcpy(out + kStampOffset, kStamp, sizeof kStamp);
  if (!(h.options & kOptDirectory)) out[kKindOffset] = uint8_t(h.kind);
  Put16(out + 502, h.descending ? 1 : 0);
  if (!(h.options & kOptDirectory)) {
    const size_t key_len = h.expression.size() + 1, for_len = h.filter.size() + 1;
    Put16(out + 504, uint16_t(key_len + for_len));
    Put16(out + 506, uint16_t(for_len));
    Put16(out + 510, uint16_t(key_len));
    std::memcpy(out + 512, h.expression.data(), h.expression.size());
    std::memcpy(out + 512 + key_len, h.filter.data(), h.filter.size());
  }
}

std::string DecodeHeader(const uint8_t* in, bool directory, Header& h) {
  h.stamped = std::memcmp(in + kStampOffset, kStamp, sizeof kStamp) == 0;
  h.root = Get32(in);
  h.free_list = Get32(in + 4);
  h.counter = Get32(in + kCounterOffset);
  h.key_length = Get16(in + 12);
  h.options = in[14];
  h.kind = directory ? 'C' : char(in[kKindOffset]);
  const int descending = Get16(in + 502);
  h.descending = descending == 1;
  if (!PlausiblePage(h.root)) return "неверный адрес корня";
  if (h.free_list != kNoPage && !PlausiblePage(h.free_list)) return "неверный список свободных страниц";
  if (descending > 1) return "неверный порядок";
  if (directory) {
    if (h.key_length != kDirectoryKeyLength) return "неверная длина ключа каталога";
    return {};
  }
  if (h.kind == 'N' ? h.key_length != 8 : (h.kind != 'C' || h.key_length < 1 || h.key_length > kMaxKeyLength))
    return "неверная длина ключа";
  // The pool: the key expression, NUL, the FOR expression, NUL.
  const uint8_t* pool = in + 512;
  const void* nul1 = std::memchr(pool, 0, kPoolSize);
  if (!nul1) return "неверное выражение ключа";
  const size_t key_len = size_t(static_cast<const uint8_t*>(nul1) - pool);
  const void* nul2 = std::memchr(pool + key_len + 1, 0, kPoolSize - key_len - 1);
  if (key_len == 0 || key_len + 1 >= size_t(kPoolSize) || !nul2) return "неверное выражение ключа";
  const size_t for_len = size_t(static_cast<const uint8_t*>(nul2) - (pool + key_len + 1));
  h.expression.assign(reinterpret_cast<const char*>(pool), key_len);
  h.filter.assign(reinterpret_cast<const char*>(pool + key_len + 1), for_len);
  return {};
}

}  // namespace ks::engine::cdx
