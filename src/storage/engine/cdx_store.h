// Inside the .cdx code: the state of one open .cdx file and the B+tree of
// one tag. Not for use outside cdx_*.cpp.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "storage/engine/cdx.h"
#include "storage/engine/cdx_format.h"

namespace ks::engine::cdx {

class TagImpl;

// Deeper than any tree this engine builds: the bound that turns a loop of
// page links into a damage report.
inline constexpr int kMaxDepth = 64;

using Entries = std::vector<std::pair<std::string, uint32_t>>;

// One .cdx file open in this process. Every CdxIndex over the same File
// shares it, so all of them see one set of tag roots and one page cache.
class Store {
 public:
  explicit Store(std::shared_ptr<File> file);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Reads the directory and the tag headers of an existing file.
  void Open();
  // Writes a new index holding these tags (names upper-cased CP1251,
  // expressions CP1251).
  void Create(const std::vector<CdxTagDesc>& descs);

  File& file() { return *file_; }
  const std::vector<CdxTagDesc>& descs() const { return descs_; }
  const std::vector<std::unique_ptr<TagImpl>>& tags() const { return tags_; }
  uint64_t version() const { return version_; }

  [[noreturn]] void Damaged(const std::string& what) const;

  // Lock brackets.
  void Sync();
  bool BeginCachedRead(const std::function<void()>& lock);
  bool EndCachedRead();
  void BeginWrite();
  void EndWrite();
  void AbortWrite(bool table_written);
  void RequireWrite() const;
  void BeginBatch();
  void CommitBatch(uint32_t count, const uint8_t date[3]);
  void EndBatch();
  CdxOpenState OpenState();
  void SetTableState(uint32_t count, const uint8_t date[3]);
  // Runs a write operation; a failure leaves no page in the cache that the
  // file may not hold.
  template <class F>
  auto Writing(F&& f) -> decltype(f()) {
    RequireWrite();
    try {
      return f();
    } catch (...) {
      Recover();
      throw;
    }
  }

  // Pages.
  std::shared_ptr<Node> Read(uint32_t offset, int key_length, uint8_t filler);
  std::shared_ptr<Node> Cached(uint32_t offset, int key_length, uint8_t filler);
  // Writes a page that fits (TryWrite: false, nothing written, when not).
  bool TryWrite(const std::shared_ptr<Node>& node);
  void Write(const std::shared_ptr<Node>& node);
  // Writes pages, joining neighbouring ones into single writes.
  void WriteMany(const std::vector<std::shared_ptr<Node>>& nodes);
  // Writes go to pages kept until the write section ends (or enough of
  // them gather), then to the file in runs of neighbouring pages; reads in
  // the section see them.
  void WriteBytes(uint32_t offset, const void* data, size_t n);
  void ReadBytes(uint32_t offset, void* data, size_t n);
  // Pages the file holds, those still to be written included (a bound for
  // walks).
  uint64_t PageLimit() const;
  void Forget(uint32_t offset);
  // Space at the end of the file (512-aligned).
  uint32_t AllocateAtEnd(uint32_t bytes);
  void DropCache();

 private:
  struct Layout;
  Layout ReadLayout();
  void Adopt(Layout&& layout);
  void Reload();
  void Recover();
  bool CounterUnchanged();
  void LockForMissingPage();
  // Reads bytes of the file as the section left them; the count read.
  size_t ReadThrough(uint32_t offset, void* data, size_t n);
  void FlushPending();
  // Tells other programs that the file changed.
  void BumpCounter();
  // The state bytes (kStateOffset) as the section stands.
  void EncodeState(uint8_t* out, bool in_change) const;
  void WriteMark();
  void ClearMark();

  std::shared_ptr<File> file_;
  std::string path_;
  uint64_t owner_;
  uint32_t seen_counter_ = 0;
  uint64_t version_ = 1;
  bool writing_ = false;
  // A read begun without the lock: pages from the cache alone until a
  // missing one makes it take the lock.
  bool cache_only_ = false;
  bool lock_taken_ = false;
  const std::function<void()>* lock_ = nullptr;
  bool dirty_ = false;
  bool flushed_ = false;  // pages of this section reached the file
  bool marked_ = false;   // the file holds the in-change mark
  bool torn_ = false;     // a section failed half-way: the mark stays
  bool batch_ = false;    // sections keep their pages until the batch commits
  bool state_set_ = false;
  uint32_t state_count_ = 0;
  uint8_t state_date_[3] = {0, 0, 0};
  uint64_t alloc_end_ = 0;
  // By page offset; written out in offset order.
  std::unordered_map<uint32_t, std::array<uint8_t, kPageSize>> pending_;
  std::unique_ptr<TagImpl> directory_;
  std::vector<std::unique_ptr<TagImpl>> tags_;
  std::vector<CdxTagDesc> descs_;
};

// A position inside the tree: a leaf and a slot in it; no leaf = nowhere.
struct Cursor {
  std::shared_ptr<Node> leaf;
  int slot = 0;
  explicit operator bool() const { return leaf != nullptr; }
};

class TagImpl final : public CdxTag {
 public:
  TagImpl(Store& store, uint32_t header_offset, CdxTagDesc desc, const Header& header);

  const CdxTagDesc& desc() const override { return desc_; }
  bool First(CdxPosition& pos) override;
  bool Last(CdxPosition& pos) override;
  bool Next(CdxPosition& pos) override;
  bool Prev(CdxPosition& pos) override;
  SeekResult Seek(std::string_view key, CdxPosition& pos) override;
  bool Find(std::string_view key, uint32_t recno, CdxPosition& pos) override;
  bool Insert(std::string_view key, uint32_t recno) override;
  bool Remove(std::string_view key, uint32_t recno) override;
  bool KeyTakenByOther(std::string_view key, uint32_t recno) override;
  std::vector<std::pair<std::string, uint32_t>> CheckAndList() override;
  CdxFill Fill() override;

  uint32_t header_offset() const { return header_offset_; }
  uint32_t root() const { return root_; }
  int key_length() const { return key_length_; }
  // Takes root and free list from a header read again from the file.
  void SetLinks(const Header& header);
  bool SameShape(const Header& header) const;
  // Every entry in stored order, for reading the tag directory.
  Entries ListAll();
  // Replaces the tree by one built from these entries (bulk load).
  void Build(Entries&& entries);

 private:
  struct Path {
    std::array<std::shared_ptr<Node>, kMaxDepth> nodes;
    std::array<int, kMaxDepth> index{};
    int depth = 0;
  };

  // Keys as stored: cut or padded with the filler to the key length.
  const uint8_t* Normalize(std::string_view key, uint8_t* buffer) const;
  std::shared_ptr<Node> Page(uint32_t offset);

  // Reading.
  template <class Before>
  Cursor LowerBound(Before before);
  Cursor Leftmost();
  Cursor Rightmost();
  bool StepRight(Cursor& c);
  bool StepLeft(Cursor& c);
  bool StepLogical(Cursor& c, bool forward) {
    return forward != desc_.descending ? StepRight(c) : StepLeft(c);
  }
  Cursor Resolve(const CdxPosition& pos, bool& exact);
  bool Fill(const Cursor& c, CdxPosition& pos);
  bool Move(CdxPosition& pos, bool forward);
  bool KeyPresent(const uint8_t* key);

  // Writing.
  void Descend(const uint8_t* key, uint32_t recno, Path& path);
  // Where a page's new entries are, for choosing its split.
  enum class SplitAt { Start, Middle, End };
  void PreferLeft(Path& path, const uint8_t* key, uint32_t recno);
  void Settle(Path& path, int level, SplitAt at);
  bool ShiftToNeighbour(Path& path, int level);
  void Rebalance(Path& path, int level);
  void PropagateLast(Path& path, int level);
  std::vector<std::shared_ptr<Node>> Split(const std::shared_ptr<Node>& node, SplitAt at);
  void LinkAfter(Node& left, const std::vector<std::shared_ptr<Node>>& added);
  void Unlink(const Node& node);
  void NewRoot(const std::vector<std::shared_ptr<Node>>& children);
  void CollapseRoot(std::shared_ptr<Node> root);
  uint32_t AllocPage();
  void FreePage(uint32_t offset);
  void WriteLinks();
  std::vector<uint32_t> TreePages();

  Store& store_;
  const uint32_t header_offset_;
  CdxTagDesc desc_;
  const int key_length_;
  const uint8_t filler_;
  uint32_t root_;
  uint32_t free_list_;
};

}  // namespace ks::engine::cdx
