// Byte layout of .cdx files: headers, interior pages and compressed leaf
// pages, with the decoded in-memory form of a page.
//
// Every page is 512 bytes at a 512-aligned offset. A header takes two pages:
// the directory header at offset 0 and one header per tag elsewhere.
//
// Header (1024 bytes, little-endian numbers):
//   0-3 root page, 4-7 free-page list (-1 when empty), 8-11 change counter
//   (directory header only), 12-13 key length, 14 options (1 unique,
//   8 FOR filter, 32 compact, 64 compound; 128 is set on the tag directory),
//   15 signature,
//   16-23 the engine's stamp, 24 key kind ('C' or 'N', tag headers only),
//   25-32 the table state (directory header only, see kStateOffset),
//   502-503 descending flag, 504 pool length, 506 FOR length, 510 key
//   expression length, 512-1023 the key expression and the FOR expression,
//   each NUL-terminated.
//
// Interior page: 0-1 attributes (1 root, 2 leaf), 2-3 key count, 4-7 left
// and 8-11 right sibling (-1 none), from 12 entries of key, record number
// (4 bytes big-endian) and child page (4 bytes big-endian). An entry's key
// and record number are those of the last entry of its child.
//
// Leaf page: the same first 12 bytes, 12-13 free bytes, 14-17 record-number
// mask, 18 duplicate-count mask, 19 trailing-count mask, 20-22 the bit
// widths of the three fields, 23 bytes per entry; from 24 one little-endian
// bit field per entry (record number in the low bits, then the duplicate
// count, then the trailing count); the key bytes are packed from the end of
// the page backwards, each key without the prefix it shares with the
// previous key and without its trailing filler (blanks in character keys,
// 0x00 bytes in numeric ones).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ks::engine::cdx {

inline constexpr uint32_t kPageSize = 512;
inline constexpr uint32_t kHeaderSize = 1024;
inline constexpr uint32_t kNoPage = 0xFFFFFFFFu;
inline constexpr int kMaxKeyLength = 240;
inline constexpr int kDirectoryKeyLength = 10;
inline constexpr int kLeafDataStart = 24;
inline constexpr int kLeafDataSize = kPageSize - kLeafDataStart;  // 488
inline constexpr int kInteriorStart = 12;
inline constexpr int kInteriorSpace = kPageSize - kInteriorStart;  // 500
inline constexpr int kPoolSize = 512;

inline constexpr uint16_t kAttrRoot = 1;
inline constexpr uint16_t kAttrLeaf = 2;

inline constexpr uint8_t kOptUnique = 1;
inline constexpr uint8_t kOptFilter = 8;
inline constexpr uint8_t kOptCompact = 32;
inline constexpr uint8_t kOptCompound = 64;
inline constexpr uint8_t kOptDirectory = 128;

// The engine's mark in reserved header bytes 16-23; readers ignore it.
inline constexpr char kStamp[8] = {'K', 'S', 'C', 'D', 'X', '0', '0', '1'};
inline constexpr int kStampOffset = 16;
inline constexpr int kKindOffset = 24;
inline constexpr int kCounterOffset = 8;
// Beside the stamp in the directory header: 25 state flags (kStateInChange:
// a write section began and has not ended; kStateRecorded: 26-32 hold the
// table state the index was last written for), 26-29 the table's record
// count (LE), 30-32 the date of last update of the table's header.
inline constexpr int kStateOffset = 25;
inline constexpr int kStateSize = 8;
inline constexpr uint8_t kStateInChange = 1;
inline constexpr uint8_t kStateRecorded = 2;

// Marks a page on a free list: bytes 0-3 the next free page, 4-11 this.
inline constexpr char kFreeMark[8] = {'F', 'R', 'E', 'E', 'P', 'A', 'G', 'E'};

inline uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint32_t Get32BE(const uint8_t* p) {
  return uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
}
inline void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline void Put32BE(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[3 - i] = uint8_t(v >> (8 * i));
}

// Entries order by key bytes (unsigned), then record number.
inline int CompareEntry(const uint8_t* a, uint32_t ra, const uint8_t* b, uint32_t rb, int key_length) {
  if (int c = std::memcmp(a, b, size_t(key_length))) return c;
  return ra < rb ? -1 : ra > rb ? 1 : 0;
}

// A decoded page. Keys are kept whole, `key_length` bytes each, so that
// searches compare them in place.
struct Node {
  uint32_t offset = 0;
  uint16_t attributes = 0;
  uint32_t left = kNoPage;
  uint32_t right = kNoPage;
  int key_length = 0;
  uint8_t filler = ' ';
  std::vector<uint8_t> keys;  // count * key_length bytes
  std::vector<uint32_t> recnos;
  std::vector<uint32_t> children;  // interior pages only

  bool leaf() const { return attributes & kAttrLeaf; }
  bool root() const { return attributes & kAttrRoot; }
  int count() const { return int(recnos.size()); }
  const uint8_t* key(int i) const { return keys.data() + size_t(i) * size_t(key_length); }
  const uint8_t* last_key() const { return key(count() - 1); }
  uint32_t last_recno() const { return recnos.back(); }

  void Insert(int i, const uint8_t* key, uint32_t recno, uint32_t child);
  void Erase(int i);
  void SetEntry(int i, const uint8_t* key, uint32_t recno);
  // Appends entries [from, to) of another page of the same tag.
  void Append(const Node& other, int from, int to);
  void Truncate(int n);
  size_t MemoryBytes() const;
};

// The bit layout of a leaf's entries.
struct LeafLayout {
  int recno_bits = 0;
  int dup_bits = 0;
  int trail_bits = 0;
  int entry_bytes = 0;
};
// The layout for keys of this length and record numbers up to max_recno:
// duplicate and trailing counts get the bits the key length needs, the
// record number the rest of the smallest whole number of bytes.
LeafLayout LeafLayoutFor(int key_length, uint32_t max_recno);

// Byte counts of leaf entries, for fitting and splitting: entry i stored
// after entry i - 1 on the same page, or first on its page.
class LeafSizer {
 public:
  explicit LeafSizer(const Node& node);
  // Bytes entries [from, to) take in a leaf's data area.
  int Bytes(int from, int to) const;
  bool Fits(int from, int to) const { return Bytes(from, to) <= kLeafDataSize; }
  // Cut points that pack the entries into pages as full as possible from
  // the left.
  std::vector<int> PackGreedy() const;
  // A cut point that splits the entries into two pages of similar size, or
  // -1 when no single cut fits both halves.
  int BalancedCut() const;

 private:
  const Node& node_;
  std::vector<int> full_;        // key bytes when first on a page
  std::vector<int> stored_sum_;  // prefix sums of key bytes after the previous key
  std::vector<uint32_t> max_prefix_, max_suffix_;
};

// Trailing filler bytes of a key and the prefix it may share with the
// previous key (never reaching into either key's trailing filler, so that
// readers that fill the trailing part differently agree).
int TrailingCount(const uint8_t* key, int key_length, uint8_t filler);
int DuplicateCount(const uint8_t* prev, int prev_trail, const uint8_t* key, int trail, int key_length);

// Whether the page fits in 512 bytes.
bool Fits(const Node& node);
int InteriorCapacity(int key_length);

// Encodes a page into 512 bytes; false when it does not fit.
bool EncodePage(const Node& node, uint8_t* out);
// Decodes and validates a page read at `offset`. Returns an empty string
// when it is sound, else what is wrong (in Russian, for the damage message).
std::string DecodePage(const uint8_t* page, uint32_t offset, int key_length, uint8_t filler, Node& out);
// Whether a page offset may hold a page (aligned, past the directory header).
inline bool PlausiblePage(uint32_t offset) {
  return offset != kNoPage && offset % kPageSize == 0 && offset >= kHeaderSize;
}

// A tag header or the directory header.
struct Header {
  uint32_t root = kNoPage;
  uint32_t free_list = kNoPage;
  uint32_t counter = 0;
  int key_length = 0;
  uint8_t options = 0;
  bool descending = false;
  bool stamped = false;
  char kind = 'C';         // 'C' or 'N'
  std::string expression;  // CP1251 bytes
  std::string filter;      // CP1251 bytes
};
void EncodeHeader(const Header& header, uint8_t* out);  // 1024 bytes
// Returns an empty string when the header is sound, else what is wrong.
std::string DecodeHeader(const uint8_t* in, bool directory, Header& out);

}  // namespace ks::engine::cdx
