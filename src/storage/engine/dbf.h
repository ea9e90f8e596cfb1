// The .dbf record file.
//
// Layout (little-endian):
//   0      version: 0x30 for our tables (FoxPro 3.0); read also 0x03, 0x83,
//          0xF5 (dBASE III, dBASE III with memo, FoxPro 2 with memo)
//   1..3   date of the last update: year - 1900, month, day
//   4..7   record count
//   8..9   header size (always trusted over the field count: some writers
//          add bytes after the terminator)
//   10..11 record width, deletion flag included
//   28     table flags: 1 production index, 2 memo, 3 both
//   29     code-page mark (3 in our tables)
//   32..   32-byte field descriptors: name (11, zero-padded), type letter,
//          displacement (4), width, decimals, 14 zero bytes; then 0x0D and,
//          in version 0x30, 263 zero bytes (header = 32*n + 296)
//   records: a flag byte (' ' live, '*' deleted) and the fields as text;
//   0x1A after the last record.
//
// Record numbers count from 1. The record count lives in the header, which
// other programs change while we read: RecordCount() re-reads it, and the
// append that grows it runs under the header lock (file.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "storage/engine/file.h"

namespace ks::engine {

struct DbfField {
  std::string name;  // upper case as stored (ASCII)
  char type = 'C';   // C N F L D M (and foreign letters read as text)
  int offset = 0;    // in the record, counting the flag byte
  int width = 0;
  int decimals = 0;
};

enum class DbfKind {
  Fox30,   // version 0x30, header 32n+296, memo pointer 4-byte binary
  DBase3,  // version 0x03, header 32n+33, no memo (bank exports)
};

// Table flags (byte 28).
inline constexpr uint8_t kDbfFlagIndex = 1;  // the table has a production index
inline constexpr uint8_t kDbfFlagMemo = 2;   // the table has a memo file

// The date of the last update as bytes 1..3 hold it.
struct DbfDate {
  uint8_t year = 0;  // years since 1900 as this module writes it
  uint8_t month = 0;
  uint8_t day = 0;
};

// The .dbf is shorter than its header and records claim.
class DbfTruncated : public ECBReadFile {
 public:
  using ECBReadFile::ECBReadFile;
};

// Changes of a batch not yet written: every DbfFile of the process over
// one file shares them, so that all of them see the batch's rows.
struct DbfPending {
  bool active = false;
  uint32_t count = 0;                       // the record count with the batch's appends
  std::map<uint32_t, std::string> images;  // records written in the batch, by number
};

class DbfFile {
 public:
  // Reads and validates the header; throws ECBReadFile on a damaged one
  // (DbfTruncated when the file is shorter than the count claims).
  // `allow_tail`: records past the count are the uncommitted rows of a
  // batch cut short (the index says so), not a damaged count.
  explicit DbfFile(std::shared_ptr<File> file, bool allow_tail = false);

  // Writes a new empty table (header and 0x1A). `flags` as byte 28.
  static void Create(File& file, const std::vector<DbfField>& fields, DbfKind kind, uint8_t flags);
  // Record offsets and width for field definitions (offset 1 onwards).
  static void Layout(std::vector<DbfField>& fields);
  // The size of the header of a table with `field_count` fields.
  static size_t HeaderSize(size_t field_count, DbfKind kind);
  // The header bytes of a table (everything before the first record),
  // dated today.
  static std::string HeaderBytes(const std::vector<DbfField>& fields, DbfKind kind, uint8_t flags,
                                 uint32_t count);
  // Sets the date of header bytes made by HeaderBytes.
  static void SetHeaderDate(std::string& header, const DbfDate& date);
  // Sets the record count of a table file to the whole records it holds
  // after its header (bytes 4..7 only: the date stays as it was). False,
  // changing nothing, when the header's sizes cannot be right.
  static bool CountWholeRecords(File& file);

  File& file() { return *file_; }
  const std::shared_ptr<File>& shared_file() const { return file_; }
  const std::vector<DbfField>& fields() const { return fields_; }
  int FieldIndex(std::string_view name) const;  // case-insensitive; -1 when absent
  uint8_t version() const { return version_; }
  uint8_t flags() const { return flags_; }
  uint32_t header_size() const { return header_size_; }
  uint32_t record_width() const { return record_width_; }
  bool has_memo() const;
  // Memo pointers: 4-byte binary (0x30) or 10-character text (0xF5).
  bool binary_memo_pointers() const { return version_ == 0x30 || version_ == 0x31; }
  // The memo block a record image points at for a memo field (0: none).
  uint32_t MemoBlock(std::string_view image, int field) const;

  // The count as the header says now (re-read from the file, with the
  // date of last update).
  uint32_t RecordCount();
  // The date of last update as last read or written.
  const DbfDate& date() const { return date_; }
  // Writes of records and of the count made through this object so far
  // (counted before each write starts).
  uint64_t writes() const { return writes_; }
  // The count last read, without touching the file.
  uint32_t cached_count() const { return count_; }

  // Reads record n (1-based) into buf (record_width bytes). Throws
  // ECBReadFile when the record lies beyond the end of the file.
  void ReadRecord(uint32_t recno, std::string& buf) const;
  // Reads `n` records from `first` on into buf (n * record_width bytes);
  // throws ECBReadFile when the file ends before them.
  void ReadRecords(uint32_t first, uint32_t n, std::string& buf) const;
  void WriteRecord(uint32_t recno, std::string_view buf);
  void WriteDeletedFlag(uint32_t recno, bool deleted);

  // Appends a record; the caller holds the header lock. Returns its number.
  uint32_t AppendRecord(std::string_view buf);
  // Sets the count (zap, pack), truncating the file after the records.
  void Truncate(uint32_t count);
  // Writes the table flags (kDbfFlagIndex, kDbfFlagMemo).
  void WriteFlags(uint8_t flags);

  // Batches (the caller holds the header lock exclusively throughout):
  // record writes and appends stay in memory, seen by every reader of this
  // process, until CommitBatch writes the records and then the count.
  void BeginBatch();
  bool in_batch() const { return pending_->active; }
  void CommitBatch();
  void EndBatch();
  // The file holds records past the count (see allow_tail).
  bool has_tail() const { return tail_; }

 private:
  void ReadHeader(bool allow_tail);
  void WriteCount(uint32_t count);
  void Overlay(uint32_t first, uint32_t n, std::string& buf) const;

  std::shared_ptr<File> file_;
  std::vector<DbfField> fields_;
  uint8_t version_ = 0;
  uint8_t flags_ = 0;
  uint32_t header_size_ = 0;
  uint32_t record_width_ = 0;
  uint32_t count_ = 0;
  DbfDate date_;
  uint64_t writes_ = 0;
  bool tail_ = false;
  std::shared_ptr<DbfPending> pending_;
};

}  // namespace ks::engine
