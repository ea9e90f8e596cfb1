// Compound index files (.cdx) in the compact FoxPro layout.
//
// A .cdx holds every tag of one table: a tag directory (itself a small
// B+tree keyed by tag name) and one B+tree of 512-byte pages per tag, with
// compressed leaf keys. Character keys compare as unsigned bytes (the
// engine gives upper-cased CP1251 text), numeric keys are the 8-byte
// sortable form of expr.h. Entries order by key, then record number.
//
// The engine stamps every file it writes (a mark in the directory header's
// unused bytes that independent readers ignore); Open refuses a file
// without the stamp as foreign so that it gets rebuilt. The directory
// header also keeps a change counter: every write section bumps it, and a
// reader that finds it changed drops its cached pages.
//
// In-change mark and table state: BeginWrite marks the file as in change
// (a flag in the directory header beside the stamp) before the first page
// of the section can reach it, and EndWrite clears the mark after the last
// page, together with the table state given by SetTableState (record count
// and the date of the table header's last update). However many pages a
// section writes (one post, or a batch commit), an open that finds the mark
// (OpenState) knows the index may disagree with its table; one whose state
// differs from the table's knows another writer changed the table without
// it. A section that fails after its table or index pages were written
// keeps the mark for the rest of the process.
//
// Concurrency: the caller holds the table's index lock around every call
// (shared for reads, exclusive for writes) and calls BeginRead() or
// BeginWrite() right after taking it and EndWrite() (or AbortWrite() after
// a failure) before releasing an exclusive hold. A reader may instead try
// BeginCachedRead() without the lock: when the change counter shows that
// nobody changed the file since this process last saw it, the cached pages
// are a consistent state of the index (another program's changes become
// visible only with its counter) and reads run on them. At the first page
// the cache lacks, the reader's lock function takes the shared lock; when
// the counter is still the same the read goes on under it, else it throws
// CdxNotCached and the caller repeats the read after BeginRead(). Changes
// outside BeginWrite/EndWrite throw std::logic_error. The pages a write
// section changes reach the file when it ends, neighbouring pages in one
// write. All CdxIndex objects of the process over one File share one state
// (tag roots, cached pages), so they always agree; one thread at a time
// uses them.
//
// Damage (a page that fails validation after one re-read, a pointer past
// the end of file, a loop) throws CdxDamaged ("Ошибка чтения файла <path>:
// <what>", code kErrRead). Every offset, count and length read from the file is
// checked before use, and walks check that entries keep rising from page to
// page, so damage never reads out of bounds or loops.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "storage/engine/codes.h"
#include "storage/engine/file.h"

namespace ks::engine {

class CdxDamaged : public ECBReadFile {
 public:
  using ECBReadFile::ECBReadFile;
};
// The file is not one this engine wrote (no stamp) or not a .cdx at all.
class CdxForeign : public ECBOpenIndex {
 public:
  using ECBOpenIndex::ECBOpenIndex;
};

// Thrown by a read between BeginCachedRead and EndCachedRead when the file
// changed before it could take the lock for a page the cache does not
// hold. Not an error: the read is repeated after BeginRead().
struct CdxNotCached {};

enum class KeyKind { Character, Numeric };

struct CdxTagDesc {
  std::string name;        // up to 10 characters, stored upper-cased
  std::string expression;  // key expression text (CP1251 bytes in the file)
  std::string filter;      // FOR expression text, empty for none
  bool unique = false;
  bool descending = false;
  KeyKind kind = KeyKind::Character;
  int key_length = 0;  // 1..240 for Character, 8 for Numeric
};

// What the directory header says about the index as a whole.
struct CdxOpenState {
  bool in_change = false;  // a write section was cut short
  bool recorded = false;   // the table state below is known
  uint32_t count = 0;
  uint8_t date[3] = {0, 0, 0};
};

// A position in a tag: the entry's key and record number, plus a hint of
// where it was found. A position stays meaningful after other programs
// change the index: the hint is used only while the change counter is the
// same, otherwise the entry is found again by key and record number (or,
// when it is gone, the next entry in the walking direction).
struct CdxPosition {
  std::string key;
  uint32_t recno = 0;
  bool valid = false;
  // Hint (opaque to callers).
  uint64_t leaf = 0;
  int slot = -1;
  uint64_t generation = 0;
};

// How full a tag's pages are: pages per kind and the mean share of a page
// that holds entries (a leaf's entry and key bytes, an interior page's
// entries against what it can hold; the root, which holds whatever is left
// over, is not counted), 0..1.
struct CdxFill {
  uint64_t leaf_pages = 0;
  uint64_t interior_pages = 0;
  uint64_t entries = 0;
  double leaf_fill = 0;
  double interior_fill = 0;
};

class CdxTag;

class CdxIndex {
 public:
  // Writes a new, empty index holding these tags over the file's content.
  static std::unique_ptr<CdxIndex> Create(std::shared_ptr<File> file, const std::vector<CdxTagDesc>& tags);
  // Opens an existing index; throws CdxForeign or CdxDamaged.
  static std::unique_ptr<CdxIndex> Open(std::shared_ptr<File> file);
  virtual ~CdxIndex() = default;

  virtual const std::vector<CdxTagDesc>& Descs() const = 0;
  virtual CdxTag* Tag(std::string_view name) = 0;  // case-insensitive; nullptr when absent
  virtual int TagCount() const = 0;
  virtual CdxTag* TagAt(int i) = 0;

  // Lock brackets (see above).
  virtual void BeginRead() = 0;
  virtual void BeginWrite() = 0;
  virtual void EndWrite() = 0;
  // Ends a write section that failed: its changes still held in memory are
  // dropped, so that the file keeps the state before the section (unless
  // a bulk load had to write part of them already). The in-change mark
  // stays when pages of the section reached the file or `table_written`
  // (the table was changed in the section): the index may then disagree
  // with its table until it is rebuilt.
  virtual void AbortWrite(bool table_written) = 0;
  // Reads on current cached pages without the lock (see above); false when
  // the file changed (nothing is begun then). `lock` takes the shared index
  // lock (or throws); EndCachedRead tells whether it did, so that the
  // caller releases it.
  virtual bool BeginCachedRead(const std::function<void()>& lock) = 0;
  virtual bool EndCachedRead() = 0;

  // Bulk load used by index creation and reindex: entries sorted by
  // (key, recno) for one tag, written bottom-up into a fresh tree of full
  // pages (inside BeginWrite/EndWrite). Keys are cut or padded to the key
  // length; unsorted input is sorted; a unique tag keeps the first record
  // of each key. The old tree's pages are reused.
  virtual void BuildTag(CdxTag* tag, std::vector<std::pair<std::string, uint32_t>>&& sorted) = 0;

  // The mark and the table state as the file holds them now (read under the
  // index lock).
  virtual CdxOpenState OpenState() = 0;
  // The table state that EndWrite records (inside BeginWrite/EndWrite).
  virtual void SetTableState(uint32_t count, const uint8_t date[3]) = 0;

  // Batches (the caller holds the index lock exclusively from BeginBatch
  // to EndBatch): write sections keep their pages, and the in-change mark
  // stays on, until CommitBatch writes them, syncs the file and clears the
  // mark with the table state given (an interrupted commit leaves the mark).
  virtual void BeginBatch() = 0;
  virtual void CommitBatch(uint32_t count, const uint8_t date[3]) = 0;
  virtual void EndBatch() = 0;

  // Cached pages dropped (also done by BeginRead/BeginWrite when the change
  // counter moved).
  virtual void DropCache() = 0;

  // Memory bound of the page cache that all indexes of the process share
  // (16 MB by default).
  static void SetCacheCapacity(size_t bytes);
};

class CdxTag {
 public:
  virtual ~CdxTag() = default;
  virtual const CdxTagDesc& desc() const = 0;

  // Walking in the tag's logical order (descending tags walk their stored
  // ascending order backwards; duplicates then come by falling record
  // number). Each returns false at the end: First/Last then leave `pos`
  // invalid, Next/Prev leave it where it was. Next/Prev of an invalid
  // position return false.
  virtual bool First(CdxPosition& pos) = 0;
  virtual bool Last(CdxPosition& pos) = 0;
  virtual bool Next(CdxPosition& pos) = 0;
  virtual bool Prev(CdxPosition& pos) = 0;

  // Seek in logical order: the first entry whose key, cut to the length of
  // `key`, is equal (kSeekFound) or comes after it in logical order
  // (kSeekAfter); kSeekEof (and `pos` invalid) when there is none. A key
  // longer than the key length is cut; a Numeric key is the 8-byte form.
  virtual SeekResult Seek(std::string_view key, CdxPosition& pos) = 0;
  // Whether (key, recno) is in the tag; positions on it when it is. Keys
  // shorter than the key length are padded (blanks, or 0x00 for Numeric).
  virtual bool Find(std::string_view key, uint32_t recno, CdxPosition& pos) = 0;

  // Writes (inside BeginWrite/EndWrite). Insert returns false, changing
  // nothing, when the tag is unique and the key is present, or when the
  // very entry (key, recno) is present.
  virtual bool Insert(std::string_view key, uint32_t recno) = 0;
  // Removes the entry; false when it was not there.
  virtual bool Remove(std::string_view key, uint32_t recno) = 0;
  // For unique tags: whether the key is present under another record.
  virtual bool KeyTakenByOther(std::string_view key, uint32_t recno) = 0;

  // Full check of the tree: order, sibling links, interior keys, counts.
  // Returns the entries in stored order; throws CdxDamaged on a fault.
  virtual std::vector<std::pair<std::string, uint32_t>> CheckAndList() = 0;
  // The fill of the tag's pages (walks the tree; throws CdxDamaged).
  virtual CdxFill Fill() = 0;
};

}  // namespace ks::engine
