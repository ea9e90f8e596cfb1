// A cursor over one table: its .dbf, its .fpt and its production .cdx.
//
// Several Table objects of the process may open the same table; they share
// the files (file.h) and therefore the engine locks, and each keeps its own
// position, record buffer and list of record locks.
//
// Every write keeps the index whole: under the exclusive index lock the
// record's stored image is read afresh, the old and new keys of every tag
// are computed (a tag's FOR filter decides whether the record belongs to
// it), unique tags are checked before anything is written (kResultUnique and
// nothing changed on a conflict), then the keys that changed are moved and
// the record is written. The index changes reach the file when the write
// ends, and a write that fails on the way drops them. Readers take the
// index lock shared for a seek or step, or no lock at all while the pages
// they cached are current (cdx.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/engine/cdx.h"
#include "storage/engine/codes.h"
#include "storage/engine/dbf.h"
#include "storage/engine/expr.h"
#include "storage/engine/fpt.h"

namespace ks::engine {

// A tag as the program defines it (texts UTF-8; names compared without case).
struct TagDef {
  std::string name;
  std::string expression;
  std::string filter;
  bool unique = false;
  bool descending = false;
  bool operator==(const TagDef&) const = default;
};

// Throws EReadOnly unless `writable`: the one check before every change of
// a table or dataset.
void CheckWritable(bool writable);

class TableBatch;

struct OpenOptions {
  bool read_only = false;
  bool open_index = true;  // open the production .cdx (a missing one fails)
  bool exclusive = false;  // no other program may have the table open
};

class Table {
 public:
  // Opens the table; throws ECBOpenTable when the .dbf is missing,
  // ECBReadFile when it is damaged, ECBOpenIndex when the index is
  // missing, foreign or damaged, and EcbException (kErrInUse) when an exclusive
  // open finds the table in use.
  static std::unique_ptr<Table> Open(const std::filesystem::path& dbf_path, const OpenOptions& options = {});
  // Creates the table (over an existing one, which no other program may
  // have open) with its memo file when it has memo fields and its index
  // when tags are given.
  static void Create(const std::filesystem::path& dbf_path, const std::vector<DbfField>& fields,
                     const std::vector<TagDef>& tags);
  // Rebuilds the table's production index from its records (exclusive).
  static void CreateIndex(const std::filesystem::path& dbf_path, const std::vector<TagDef>& tags);
  // A .dbf shorter than its header claims gets the count of the whole
  // records it holds (the bytes of a cut-off last record stay in the file
  // and are overwritten by the next append). Needs exclusive use; returns
  // false when another program has the table open.
  static bool FixRecordCount(const std::filesystem::path& dbf_path);

  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  const std::filesystem::path& path() const { return path_; }
  const std::vector<DbfField>& fields() const { return dbf_->fields(); }
  int FieldIndex(std::string_view name) const { return dbf_->FieldIndex(name); }
  uint32_t record_width() const { return dbf_->record_width(); }
  bool read_only() const { return read_only_; }
  bool has_index() const { return index_ != nullptr; }
  DbfFile& dbf() { return *dbf_; }
  File& dbf_file() { return dbf_->file(); }

  // Tags of the production index.
  std::vector<TagDef> Tags() const;
  // Selects a tag by name (empty: natural order). False, leaving the order
  // as it was, when there is no such tag.
  bool SelectTag(std::string_view name);
  const std::string& selected_tag() const { return tag_name_; }
  // The selected tag's compiled key expression, and its kind.
  const Expression* TagKey() const;
  bool TagDescending() const;
  bool TagNumeric() const;

  // Compiles an expression over this table's fields.
  std::unique_ptr<Expression> Compile(std::string_view source) const;
  // The key of the current record in the selected tag.
  std::string CurrentKey() const;

  // Position. Record numbers count from 1; 0 means no record.
  uint32_t RecNo() const { return recno_; }
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  uint32_t RecordCount();
  // Loads record n; beyond the end the cursor is at Eof.
  void Go(uint32_t recno);
  void Top();
  void Bottom();
  // Moves one entry forward or backward in the selected order; at the end
  // the cursor stays put and Eof (or Bof) is set.
  void Skip(int delta);
  // Seek on the selected tag: kSeekFound, kSeekAfter (positioned after
  // the key) or kSeekEof (also in natural order). Character keys are CP1251
  // bytes (shorter keys match as a prefix); numeric tags take the number as
  // text, date tags DTOS text.
  SeekResult Seek(std::string_view key);
  // Seeks the next entry with the same key, with the results of Seek.
  SeekResult SeekNext(std::string_view key);
  // The record numbers of the selected tag's entries whose key starts
  // with `key` (taken as Seek takes it), in tag order, at most `limit`;
  // the cursor does not move. Empty in natural order.
  void MatchingRecords(std::string_view key, size_t limit, std::vector<uint32_t>& out);
  // Holds the shared index lock until ReleaseIndexRead, so that the index
  // reads between need not check the file for changes one by one (a walk
  // with many seeks). Writers of other programs wait meanwhile: hold it
  // briefly. Nothing without an index.
  void HoldIndexRead();
  void ReleaseIndexRead();
  // Re-reads the current record and the record count.
  void Refresh();

  // The current record (deletion flag at byte 0, fields as text).
  const std::string& record() const { return record_; }
  std::string& mutable_record() { return record_; }
  bool Deleted() const { return !record_.empty() && record_[0] == '*'; }
  std::string_view FieldBytes(int field) const;
  void SetFieldBytes(int field, std::string_view bytes);  // padded/cut to the width

  // Memo fields, as stored bytes. A set memo is stored by the next
  // Append or Write.
  std::string MemoBytes(int field) const;
  void SetMemoBytes(int field, std::string bytes);

  // Writing. AppendStart gives a blank record buffer; Append stores it.
  void AppendStart();
  bool appending() const { return appending_; }
  int Append();
  // Stores the current record buffer over record RecNo().
  int Write();
  // Marks the current record deleted or live again.
  void Delete();
  void Recall();
  void CancelAppend();

  // Record locks of this table object.
  bool LockRecord(uint32_t recno);
  void UnlockRecord(uint32_t recno);
  void UnlockAll();
  const std::vector<uint32_t>& held_locks() const { return held_; }
  // Another program holds the record's lock.
  bool LockedByOther(uint32_t recno) const;
  // The table-wide lock, waited for up to `timeout_ms`.
  bool LockTable(int timeout_ms);
  void UnlockTable();

  // Removes every record (exclusive use).
  void Zap();
  // Removes deleted records and compacts the memo file (exclusive use).
  void Pack();
  // Writes the live records, with their memos densely, into a new table
  // at `work_dbf` (its memo file beside it, its index not written), synced
  // to disk; this table does not change. Returns the records written. The
  // whole-folder optimisation swaps such copies in by rename.
  uint32_t WritePacked(const std::filesystem::path& work_dbf);
  // Forces the files to disk.
  void Flush();

  // Reads every record, memo and tag entry and tells what is wrong, one
  // line per fault naming the file (empty: nothing). Every tag must list
  // exactly the records its FOR expression admits (the first of each key
  // for a unique tag), in rising key order, with record numbers within the
  // count; every memo pointer must reach a whole memo of its own.
  std::vector<std::string> Verify();
  // The fill of every tag's pages, by tag name (empty without an index).
  std::vector<std::pair<std::string, CdxFill>> TagFills();

 private:
  friend class TableBatch;
  Table() = default;
  void OpenFiles(const std::filesystem::path& path, const OpenOptions& options);
  void OpenIndexFile();
  void CheckIndexState(const std::filesystem::path& cdx);
  void LoadRecord(uint32_t recno);
  // Loads the record when the file holds it (false: it does not; the
  // cursor is at Eof when the file was cut since the count was read).
  bool LoadExisting(uint32_t recno);
  // The buffer is record recno as stored: the cursor stands on it.
  void Stored(uint32_t recno);
  template <class F>
  auto ReadIndex(F&& read) -> decltype(read());
  CdxPosition PlaceInTag();
  template <class F>
  int InWriteSection(F&& change);
  void SetEof();
  void SetBof();
  // Keys of a record image for every tag (nullopt: not in the tag).
  std::vector<std::optional<std::string>> KeysOf(std::string_view image, uint32_t recno) const;
  void StoreMemos();
  // The stored form of a seek key for the selected tag.
  std::string SeekKey(std::string_view key) const;
  HeldLock HoldExclusiveUse(const char* what);

  struct CompiledTag {
    CdxTag* tag = nullptr;
    std::unique_ptr<Expression> key;
    std::unique_ptr<Expression> filter;  // null: every record
  };
  void VerifyTag(const CompiledTag& tag, std::vector<std::string>& faults);
  void VerifyMemos(std::vector<std::string>& faults);

  std::filesystem::path path_;
  bool read_only_ = false;
  std::unique_ptr<DbfFile> dbf_;
  HeldLock in_use_;  // shared, or exclusive for an exclusive open
  std::unique_ptr<FptFile> fpt_;
  std::unique_ptr<CdxIndex> index_;
  std::vector<CompiledTag> tags_;
  int tag_ = -1;  // selected tag, -1 natural order
  std::string tag_name_;
  CdxPosition pos_;

  uint32_t recno_ = 0;
  bool bof_ = true;
  bool eof_ = true;
  bool appending_ = false;
  std::string record_;
  std::vector<std::pair<int, std::string>> pending_memos_;
  std::vector<uint32_t> held_;
  TableBatch* batch_ = nullptr;
  HeldLock index_hold_;  // HoldIndexRead
};

}  // namespace ks::engine
