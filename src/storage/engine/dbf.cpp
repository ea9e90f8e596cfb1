/*
 * Reads, validates and writes a table file made of a fixed header, 32-byte field descriptors and
 * fixed-width records. The constructor parses and checks the header once; after that, record n is
 * always addressed at header_size + (n − 1)·record_width. Every DbfFile over the same File object
 * shares one DbfPending through a process-wide registry. While a batch is active, writes and
 * appends stay in memory as whole-record images that every reader overlays on the file. The order
 * is BeginBatch, then writes and appends, then CommitBatch (records, then count), then EndBatch;
 * outside a batch, writes go straight to the file and each append rewrites the count at once.
 */
#include "storage/engine/dbf.h"

#include <algorithm>
#include <cstring>

#include "base/clock.h"
#include "base/date.h"
#include "base/numtext.h"
#include "base/rucase.h"
#include "storage/engine/codes.h"

namespace ks::engine {
namespace {

// Little-endian; the top byte is widened to uint32_t before the shift by 24, so it cannot land in
// the sign bit of an int.
uint32_t Get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Writes the low byte first, the inverse of Get32.
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Caps the descriptors ReadHeader accepts; a header with more is refused as a damaged field list.
constexpr size_t kMaxFields = 2048;

void PutDate(uint8_t* p, const DbfDate& date) {
  p[0] = date.year;
  p[1] = date.month;
  p[2] = date.day;
}

// Stores the year as year − 1900 in one byte, the form PutDate and the header's bytes 1..3 use.
void StampDate(uint8_t* p) {
  const YMD d = DecodeDate(Today());
  PutDate(p,
          {static_cast<uint8_t>(d.year - 1900), static_cast<uint8_t>(d.month), static_cast<uint8_t>(d.day)});
}

}  // namespace

namespace {

// The pending changes of each open file of the process.
std::shared_ptr<DbfPending> PendingOf(const File* file) {
  // Holds weak pointers, so a DbfPending lives only while some DbfFile holds it; expired entries
  // are swept on each call, so a later File at a reused address starts with fresh state.
  static std::map<const File*, std::weak_ptr<DbfPending>> registry;
  std::erase_if(registry, [](const auto& e) { return e.second.expired(); });
  std::weak_ptr<DbfPending>& slot = registry[file];
  std::shared_ptr<DbfPending> pending = slot.lock();
  // The first DbfFile over a file makes the state; later ones share it and so see an open batch.
  if (!pending) slot = pending = std::make_shared<DbfPending>();
  return pending;
}

}  // namespace

DbfFile::DbfFile(std::shared_ptr<File> file, bool allow_tail)
    : file_(std::move(file)), pending_(PendingOf(file_.get())) {
  ReadHeader(allow_tail);
  // With a batch open in this process, the count includes the batch's appends, which the header
  // does not show yet.
  if (pending_->active) count_ = pending_->count;
}

void DbfFile::ReadHeader(bool allow_tail) {
  const std::string damaged = "Ошибка чтения файла " + file_->path().string();
  // Every refusal is an ECBReadFile with kErrRead; only a file too short for its header or records
  // throws the DbfTruncated subclass.
  auto refuse = [&damaged](const std::string& cause) { throw ECBReadFile(damaged + ": " + cause, kErrRead); };
  uint8_t h[32];
  if (file_->ReadAt(0, h, 32) != 32) refuse("файл короче заголовка таблицы");
  version_ = h[0];
  date_ = {h[1], h[2], h[3]};
  count_ = Get32(h + 4);
  header_size_ = Get16(h + 8);
  record_width_ = Get16(h + 10);
  flags_ = h[28];
  static constexpr uint8_t kKnown[] = {0x03, 0x83, 0xF5, 0x30, 0x31, 0x8B, 0x43, 0xE5};
  if (std::find(std::begin(kKnown), std::end(kKnown), version_) == std::end(kKnown))
    refuse("неизвестная версия таблицы");
  // A valid header is at least 33 bytes: the 32-byte fixed part plus the 0x0D terminator.
  if (header_size_ < 33 || record_width_ < 1) refuse("неверные размеры в заголовке таблицы");

  std::string header(header_size_, '\0');
  if (file_->ReadAt(0, header.data(), header_size_) != header_size_)
    throw DbfTruncated(damaged + ": файл короче заголовка таблицы", kErrRead);
  fields_.clear();
  int offset = 1;
  size_t pos = 32;
  // Reads descriptors until the terminator or the end of the header; names are up to 11 bytes, end
  // at the first zero, and are upper-cased along with the type letter.
  for (; pos + 32 <= header_size_ && header[pos] != 0x0D; pos += 32) {
    const auto* d = reinterpret_cast<const uint8_t*>(header.data() + pos);
    DbfField f;
    const size_t len = strnlen(reinterpret_cast<const char*>(d), 11);
    f.name.assign(reinterpret_cast<const char*>(d), len);
    for (char& c : f.name) c = static_cast<char>(UpperCp1251(static_cast<uint8_t>(c)));
    f.type = static_cast<char>(UpperCp1251(d[11]));
    f.width = d[16];
    f.decimals = d[17];
    // Character fields of old writers may use the decimals byte as the
    // high byte of the width.
    if (f.type == 'C' && version_ != 0x30 && version_ != 0x31) f.width += d[17] * 256, f.decimals = 0;
    // Offsets start at 1 because byte 0 of each record is the deletion flag: widths 10 and 5 get
    // offsets 1 and 11, and the record width must be 16.
    f.offset = offset;
    offset += f.width;
    if (f.name.empty() || f.width == 0 || fields_.size() >= kMaxFields) refuse("поврежден список полей");
    fields_.push_back(std::move(f));
  }
  // The loop must have stopped on a terminator, not by running off the header's end.
  if (fields_.empty() || pos >= header_size_ || header[pos] != 0x0D) refuse("поврежден список полей");
  if (static_cast<uint32_t>(offset) != record_width_) refuse("длина записи не равна сумме длин полей");
  // The header ends where its field list says: 32·n + 296 bytes in the
  // program's own tables (the 263-byte backlink), 32·n + 33 in older ones
  // (some writers add one byte after the terminator).
  const size_t n = fields_.size();
  const bool own = version_ == 0x30 || version_ == 0x31;
  // With 3 fields, an own table needs exactly 392 bytes; any other needs 129 or 130.
  if (own ? header_size_ != 32 * n + 296 : header_size_ != 32 * n + 33 && header_size_ != 32 * n + 34)
    refuse("размер заголовка не соответствует числу полей");
  // The file holds the counted records, perhaps an end mark, and at most
  // one more record (an append cut short before its count was written);
  // more means the count is wrong.
  const uint64_t needed = header_size_ + uint64_t{count_} * record_width_;
  const uint64_t size = file_->Size();
  // For example, with header 392, count 10 and width 50, needed is 892: 892 or 893 bytes pass with
  // no tail, 894 to 943 pass but set tail_, and more than 943 is refused unless allow_tail.
  if (size < needed) throw DbfTruncated(damaged + ": файл короче, чем указано в заголовке", kErrRead);
  tail_ = size > needed + 1;
  if (size > needed + record_width_ + 1 && !allow_tail)
    refuse("число записей в заголовке (" + std::to_string(count_) + ") меньше числа записей в файле");
}

// Offsets follow field order from 1; the caller's widths must already be set.
void DbfFile::Layout(std::vector<DbfField>& fields) {
  int offset = 1;
  for (DbfField& f : fields) {
    f.offset = offset;
    offset += f.width;
  }
}

size_t DbfFile::HeaderSize(size_t field_count, DbfKind kind) {
  // These are the sizes ReadHeader accepts; DBase3 uses the 33-byte form.
  return kind == DbfKind::Fox30 ? 32 * field_count + 296 : 32 * field_count + 33;
}

std::string DbfFile::HeaderBytes(const std::vector<DbfField>& fields_in, DbfKind kind, uint8_t flags,
                                 uint32_t count) {
  // Works on a copy, so the caller's offsets stay as they were.
  std::vector<DbfField> fields = fields_in;
  Layout(fields);
  const size_t n = fields.size();
  const size_t header = HeaderSize(n, kind);
  int width = 1;
  for (const DbfField& f : fields) width += f.width;
  std::string bytes(header, '\0');
  auto* h = reinterpret_cast<uint8_t*>(bytes.data());
  h[0] = kind == DbfKind::Fox30 ? 0x30 : 0x03;
  StampDate(h + 1);
  Put32(h + 4, count);
  Put16(h + 8, static_cast<uint16_t>(header));
  Put16(h + 10, static_cast<uint16_t>(width));
  if (kind == DbfKind::Fox30) {
    h[28] = flags;
    h[29] = 3;
  }
  for (size_t i = 0; i < n; ++i) {
    uint8_t* d = h + 32 + 32 * i;
    // Names are cut to 10 bytes, so byte 10 of the name field stays zero and terminates it.
    std::memcpy(d, fields[i].name.data(), std::min<size_t>(fields[i].name.size(), 10));
    d[11] = static_cast<uint8_t>(fields[i].type);
    // Only Fox30 descriptors carry the record offset in bytes 12..15.
    if (kind == DbfKind::Fox30) Put32(d + 12, static_cast<uint32_t>(fields[i].offset));
    d[16] = static_cast<uint8_t>(fields[i].width);
    d[17] = static_cast<uint8_t>(fields[i].decimals);
  }
  // In Fox30 the 263 bytes after the terminator stay zero; in DBase3 the header ends right after
  // it.
  h[32 + 32 * n] = 0x0D;
  return bytes;
}

void DbfFile::SetHeaderDate(std::string& header, const DbfDate& date) {
  PutDate(reinterpret_cast<uint8_t*>(header.data()) + 1, date);
}

// Reads only the first 12 bytes. The count becomes floor((size − header) / width), so an end mark
// or a part record is dropped: header 392, width 50 and 893 bytes give 10.
bool DbfFile::CountWholeRecords(File& file) {
  uint8_t h[12];
  file.ReadExactAt(0, h, sizeof h);
  const uint32_t header = Get16(h + 8);
  const uint32_t width = Get16(h + 10);
  const uint64_t size = file.Size();
  if (width == 0 || header == 0 || size < header) return false;
  uint8_t count[4];
  Put32(count, static_cast<uint32_t>((size - header) / width));
  file.WriteAt(4, count, 4);
  return true;
}

void DbfFile::Create(File& file, const std::vector<DbfField>& fields, DbfKind kind, uint8_t flags) {
  std::string bytes = HeaderBytes(fields, kind, flags, 0);
  bytes += '\x1A';
  // Truncating first removes everything an older file held past the new header.
  file.Truncate(0);
  file.WriteAt(0, bytes.data(), bytes.size());
}

int DbfFile::FieldIndex(std::string_view name) const {
  // Linear search; the first match wins.
  for (size_t i = 0; i < fields_.size(); ++i)
    if (SameText(fields_[i].name, name)) return static_cast<int>(i);
  return -1;
}

bool DbfFile::has_memo() const {
  return std::any_of(fields_.begin(), fields_.end(), [](const DbfField& f) { return f.type == 'M'; });
}

uint32_t DbfFile::MemoBlock(std::string_view image, int field) const {
  const DbfField& f = fields_[size_t(field)];
  const std::string_view raw = image.substr(size_t(f.offset), size_t(f.width));
  // Binary only for the binary-pointer versions with a 4-byte field; otherwise LenientNumber reads
  // the field's text.
  if (binary_memo_pointers() && f.width == 4) return Get32(reinterpret_cast<const uint8_t*>(raw.data()));
  return static_cast<uint32_t>(LenientNumber(raw));
}

uint32_t DbfFile::RecordCount() {
  // In a batch the shared count wins and the header is not read, since it lags until commit.
  if (pending_->active) return count_ = pending_->count;
  uint8_t b[7];
  // Reads the date and the count (bytes 1..7) in one call.
  file_->ReadExactAt(1, b, sizeof b);
  date_ = {b[0], b[1], b[2]};
  count_ = Get32(b + 3);
  return count_;
}

// Puts the batch's images of records [first, first + n) over what the
// file gave.
void DbfFile::Overlay(uint32_t first, uint32_t n, std::string& buf) const {
  // The images map is ordered, so the walk covers only first..first+n−1: with first 5, the image
  // of record 6 goes at offset record_width_.
  for (auto it = pending_->images.lower_bound(first); it != pending_->images.end() && it->first < first + n;
       ++it)
    buf.replace(size_t{it->first - first} * record_width_, record_width_, it->second);
}

void DbfFile::ReadRecord(uint32_t recno, std::string& buf) const {
  buf.resize(record_width_);
  // A batch image is returned before the file is read; record 0 always throws.
  if (pending_->active && recno != 0)
    if (auto it = pending_->images.find(recno); it != pending_->images.end()) {
      buf = it->second;
      return;
    }
  const uint64_t offset = header_size_ + uint64_t{recno - 1} * record_width_;
  if (recno == 0 || file_->ReadAt(offset, buf.data(), record_width_) != record_width_)
    throw ECBReadFile("Ошибка чтения файла " + file_->path().string(), kErrRead);
}

void DbfFile::ReadRecords(uint32_t first, uint32_t n, std::string& buf) const {
  buf.resize(size_t{n} * record_width_);
  if (!pending_->active) {
    file_->ReadExactAt(header_size_ + uint64_t{first - 1} * record_width_, buf.data(), buf.size());
    return;
  }
  // Records appended in the batch are not in the file yet.
  const uint64_t size = file_->Size();
  // With a batch open, the file may hold fewer records than asked. Header 392, width 50 and 893
  // bytes give 10 whole records; first 9 with n 4 reads 2 from the file, and records 11 and 12
  // come only from the overlay.
  const uint64_t whole = size > header_size_ ? (size - header_size_) / record_width_ : 0;
  const uint64_t in_file = whole >= first ? std::min<uint64_t>(n, whole - (first - 1)) : 0;
  if (in_file)
    file_->ReadExactAt(header_size_ + uint64_t{first - 1} * record_width_, buf.data(), in_file * record_width_);
  Overlay(first, n, buf);
}

void DbfFile::WriteRecord(uint32_t recno, std::string_view buf) {
  ++writes_;
  if (pending_->active) {
    // Keeps a copy of the first record_width_ bytes; a later write to the same record replaces it.
    pending_->images[recno] = std::string(buf.substr(0, record_width_));
    return;
  }
  file_->WriteAt(header_size_ + uint64_t{recno - 1} * record_width_, buf.data(), record_width_);
}

void DbfFile::WriteDeletedFlag(uint32_t recno, bool deleted) {
  const char flag = deleted ? '*' : ' ';
  // In a batch the whole record is stored as an image, so Overlay and ReadRecord need nothing
  // else; outside a batch only byte 0 is written.
  if (pending_->active) {
    std::string image;
    ReadRecord(recno, image);
    image[0] = flag;
    return WriteRecord(recno, image);
  }
  ++writes_;
  file_->WriteAt(header_size_ + uint64_t{recno - 1} * record_width_, &flag, 1);
}

void DbfFile::BeginBatch() {
  // Calling it again while active changes nothing; the count is taken from the header once.
  if (pending_->active) return;
  pending_->count = RecordCount();
  pending_->images.clear();
  pending_->active = true;
}

// Records first, in runs of neighbours, then the count: a cut between the
// two leaves the batch's appends past the count, where nobody reads them.
void DbfFile::CommitBatch() {
  if (!pending_->active) return;
  uint8_t h[7];
  // The header's count is re-read to tell whether the batch's appends grew the table.
  file_->ReadExactAt(1, h, sizeof h);
  const uint32_t stored_count = Get32(h + 3);
  const uint32_t count = pending_->count;
  std::string run;
  uint32_t run_first = 0;
  auto flush = [&] {
    if (run.empty()) return;
    const uint32_t last = run_first + uint32_t(run.size() / record_width_) - 1;
    // The end mark follows the run that ends at the new last record. With a stored count of 10, a
    // count of 12 and images 3, 11 and 12, record 3 is written alone and 11..12 is written with
    // 0x1A.
    if (last == count && count > stored_count) run += '\x1A';
    ++writes_;
    file_->WriteAt(header_size_ + uint64_t{run_first - 1} * record_width_, run.data(), run.size());
    run.clear();
  };
  for (const auto& [recno, image] : pending_->images) {
    // A record that does not follow the run's last one closes the run.
    if (!run.empty() && recno != run_first + run.size() / record_width_) flush();
    if (run.empty()) run_first = recno;
    run += image;
  }
  flush();
  // The batch stays active until EndBatch; only the images are spent.
  pending_->images.clear();
  // WriteCount also stamps today's date, so an unchanged count leaves the header alone.
  if (count != stored_count) WriteCount(count);
}

void DbfFile::EndBatch() {
  // Images not committed are dropped; the shared count is re-read at the next BeginBatch.
  pending_->images.clear();
  pending_->active = false;
}

void DbfFile::WriteCount(uint32_t count) {
  // h[0] is unused so indices match header offsets; the date and count go out in one 7-byte write.
  uint8_t h[8];
  StampDate(h + 1);
  Put32(h + 4, count);
  ++writes_;
  file_->WriteAt(1, h + 1, 7);
  count_ = count;
  date_ = {h[1], h[2], h[3]};
}

uint32_t DbfFile::AppendRecord(std::string_view buf) {
  if (pending_->active) {
    // A batch append takes the next number from the shared count and touches no file.
    const uint32_t recno = ++pending_->count;
    count_ = recno;
    pending_->images[recno] = std::string(buf.substr(0, record_width_));
    ++writes_;
    return recno;
  }
  // The number comes from the header as it stands now; the record and its end mark go over the old
  // end mark before the count changes, so a cut leaves one record past the count, which ReadHeader
  // tolerates as a tail.
  const uint32_t recno = RecordCount() + 1;
  std::string bytes(buf.substr(0, record_width_));
  bytes += '\x1A';
  ++writes_;
  file_->WriteAt(header_size_ + uint64_t{recno - 1} * record_width_, bytes.data(), bytes.size());
  WriteCount(recno);
  return recno;
}

void DbfFile::Truncate(uint32_t count) {
  // With count 0 the file keeps the header and one 0x1A: header_size_ + 1 bytes.
  const uint64_t end = header_size_ + uint64_t{count} * record_width_;
  const char eof = '\x1A';
  file_->WriteAt(end, &eof, 1);
  file_->Truncate(end + 1);
  WriteCount(count);
}

void DbfFile::WriteFlags(uint8_t flags) {
  // Writes byte 28 only and does not add to writes_.
  file_->WriteAt(28, &flags, 1);
  flags_ = flags;
}

}  // namespace ks::engine
