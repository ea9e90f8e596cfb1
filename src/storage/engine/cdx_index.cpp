// Opening and creating .cdx files, the change counter between programs,
// page reads and writes through the process's page cache.
#include <algorithm>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <utility>

#include "base/codepage.h"
#include "base/rucase.h"
#include "storage/engine/cdx_cache.h"
#include "storage/engine/cdx_store.h"
#include "storage/engine/codes.h"

namespace ks::engine {
namespace cdx {

namespace {
// Limits on the number of pages held in pending_ before WriteBytes flushes them to the file; the
// second limit applies while a batch is open.
constexpr size_t kPendingPages = 2048;        // 1 MB
constexpr size_t kBatchPendingPages = 16384;  // 8 MB
}  // namespace

// Everything ReadLayout takes from the file: the directory header and one entry per tag. Adopt
// turns it into TagImpl objects, and Reload checks it against the tags already held.
struct Store::Layout {
  struct Tag {
    std::string name;  // CP1251, without trailing blanks
    uint32_t offset;
    Header header;
  };
  Header directory;
  std::vector<Tag> tags;  // by header offset
};

// Each Store gets its own owner id in the process-wide PageCache, so its pages never mix with
// those of another open file; the destructor drops them all.
Store::Store(std::shared_ptr<File> file)
    : file_(std::move(file)), path_(file_->path().string()), owner_(PageCache::Instance().NewOwner()) {}

Store::~Store() { PageCache::Instance().DropOwner(owner_); }

// Throws CdxDamaged with kErrRead; the message names the file path.
void Store::Damaged(const std::string& what) const {
  throw CdxDamaged("Ошибка чтения файла " + path_ + ": " + what, kErrRead);
}

// ---- Layout -------------------------------------------------------------------

Store::Layout Store::ReadLayout() {
  Layout layout;
  uint8_t buffer[kHeaderSize];
  // A file shorter than one header, or without the stamp, is reported as foreign with kErrNotFound
  // rather than as damage; Reload turns this case into damage.
  const size_t got = file_->ReadAt(0, buffer, sizeof buffer);
  if (got < sizeof buffer || std::memcmp(buffer + kStampOffset, kStamp, sizeof kStamp) != 0)
    throw CdxForeign("Файл индекса " + path_ + " создан другой программой", kErrNotFound);
  if (std::string why = DecodeHeader(buffer, true, layout.directory); !why.empty())
    Damaged("каталог тегов: " + why);

  // The tag directory is itself a tree rooted from the header at offset 0; its keys are tag names
  // and its values are header offsets. This TagImpl lives only long enough to list it.
  TagImpl directory(*this, 0, CdxTagDesc{}, layout.directory);
  std::set<std::string> names;
  std::set<uint32_t> offsets;
  for (auto& [key, offset] : directory.ListAll()) {
    // Trailing blanks are cut. A key made only of blanks gives npos + 1 = 0, so the name is empty
    // and the check below rejects it.
    std::string name = key.substr(0, key.find_last_not_of(' ') + 1);
    // A tag header must start on a page boundary and lie past the directory header, which fills
    // the first kHeaderSize bytes.
    if (name.empty() || offset % kPageSize != 0 || offset < kHeaderSize)
      Damaged("каталог тегов: неверная запись");
    // Two entries may share neither a name nor a header offset, so no header can serve two tags.
    if (!names.insert(name).second || !offsets.insert(offset).second)
      Damaged("каталог тегов: тег " + Cp1251ToUtf8(name) + " повторяется");
    if (file_->ReadAt(offset, buffer, sizeof buffer) != sizeof buffer)
      Damaged("заголовок тега за концом файла");
    Layout::Tag tag{std::move(name), offset, {}};
    if (std::string why = DecodeHeader(buffer, false, tag.header); !why.empty())
      Damaged("тег " + Cp1251ToUtf8(tag.name) + ": " + why);
    layout.tags.push_back(std::move(tag));
  }
  // Sorting by offset gives a fixed order that Reload relies on when it compares tags_ position by
  // position.
  std::sort(layout.tags.begin(), layout.tags.end(),
            [](const auto& a, const auto& b) { return a.offset < b.offset; });
  return layout;
}

// descs_ and tags_ are filled in the same order, so index i names the same tag in both. IndexImpl
// hands out raw pointers into tags_, so those pointers stay valid only until the next Adopt.
void Store::Adopt(Layout&& layout) {
  directory_ = std::make_unique<TagImpl>(*this, 0, CdxTagDesc{}, layout.directory);
  tags_.clear();
  descs_.clear();
  for (auto& t : layout.tags) {
    CdxTagDesc desc;
    desc.name = Cp1251ToUtf8(t.name);
    desc.expression = Cp1251ToUtf8(t.header.expression);
    desc.filter = Cp1251ToUtf8(t.header.filter);
    desc.unique = t.header.options & kOptUnique;
    desc.descending = t.header.descending;
    // Any kind other than 'N' is taken as character.
    desc.kind = t.header.kind == 'N' ? KeyKind::Numeric : KeyKind::Character;
    desc.key_length = t.header.key_length;
    descs_.push_back(desc);
    tags_.push_back(std::make_unique<TagImpl>(*this, t.offset, std::move(desc), t.header));
  }
  // This counter is what Sync and CounterUnchanged later compare against the file.
  seen_counter_ = layout.directory.counter;
}

void Store::Open() { Adopt(ReadLayout()); }

// After another program changed the file: the same tags must still be there.
void Store::Reload() {
  // Reload keeps the existing TagImpl objects and only refreshes their roots and free lists.
  // Pointers that callers hold to tags therefore survive a change made by another program.
  Layout layout;
  try {
    layout = ReadLayout();
  } catch (const CdxForeign&) {
    // Once the file was open with its stamp, a missing stamp means the file was replaced, so it is
    // reported as damage.
    Damaged("файл индекса заменён");
  }
  // The check passes only if the tag count, the offsets in order, the shapes and the names all
  // match. Any difference means another program rebuilt the index.
  bool same = layout.tags.size() == tags_.size();
  for (size_t i = 0; same && i < tags_.size(); ++i)
    same = layout.tags[i].offset == tags_[i]->header_offset() && tags_[i]->SameShape(layout.tags[i].header) &&
           Cp1251ToUtf8(layout.tags[i].name) == descs_[i].name;
  if (!same) Damaged("индекс перестроен другой программой");
  directory_->SetLinks(layout.directory);
  for (size_t i = 0; i < tags_.size(); ++i) tags_[i]->SetLinks(layout.tags[i].header);
  seen_counter_ = layout.directory.counter;
}

// After a failed change: cached pages may be ahead of the file, and tag
// roots too when writing them failed; both are taken from the file again.
void Store::Recover() {
  // Pending pages are thrown away first, so nothing from the failed section reaches the file.
  // Cached pages are dropped next, and Reload rereads the roots.
  pending_.clear();
  DropCache();
  try {
    Reload();
  } catch (const Exception&) {
    // The next read reports the damage.
  }
}

void Store::Create(const std::vector<CdxTagDesc>& descs) {
  struct Prepared {
    std::string name;
    Header header;
  };
  std::vector<Prepared> prepared;
  for (const CdxTagDesc& desc : descs) {
    auto bad = [&](const std::string& why) {
      throw ECBOpenIndex("Неверное описание тега " + desc.name + ": " + why, kErrFailed);
    };
    Prepared p;
    // Names are upper-cased before conversion, so the directory and the duplicate check below see
    // one spelling per name.
    p.name = Utf8ToCp1251(RuUpper(desc.name));
    if (p.name.empty() || p.name.size() > size_t(kDirectoryKeyLength))
      bad("имя длиннее 10 символов или пустое");
    // Bytes at or below the space are rejected. This covers control characters and blanks, which
    // the directory would trim or confuse with padding.
    if (std::any_of(p.name.begin(), p.name.end(), [](char c) { return uint8_t(c) <= ' '; }))
      bad("недопустимый символ в имени");
    for (const auto& other : prepared)
      if (other.name == p.name) bad("тег повторяется");
    Header& h = p.header;
    h.expression = Utf8ToCp1251(desc.expression);
    h.filter = Utf8ToCp1251(desc.filter);
    // The expression and the filter share one pool, each followed by a terminator; hence the +2,
    // and hence no embedded NUL. For example, 20 + 10 + 2 = 32 bytes must not exceed kPoolSize.
    if (h.expression.empty() || h.expression.find('\0') != std::string::npos ||
        h.filter.find('\0') != std::string::npos ||
        h.expression.size() + h.filter.size() + 2 > size_t(kPoolSize))
      bad("неверное выражение");
    h.kind = desc.kind == KeyKind::Numeric ? 'N' : 'C';
    h.key_length = desc.key_length;
    // Numeric keys are exactly 8 bytes long; character keys are 1 to kMaxKeyLength bytes.
    if (desc.kind == KeyKind::Numeric ? desc.key_length != 8
                                      : (desc.key_length < 1 || desc.key_length > kMaxKeyLength))
      bad("неверная длина ключа");
    h.options = uint8_t(kOptCompact | kOptCompound | (desc.unique ? kOptUnique : 0) |
                        (h.filter.empty() ? 0 : kOptFilter));
    h.descending = desc.descending;
    prepared.push_back(std::move(p));
  }

  // A counter that differs from anything a program holding the old file saw.
  uint32_t counter;
  // If the old file carries the stamp, its counter plus one is used, so 41 becomes 42. Otherwise a
  // random value is used. Either way, a program still holding the old file sees a counter other
  // than its own and reloads.
  uint8_t old[kHeaderSize];
  if (file_->ReadAt(0, old, sizeof old) == sizeof old &&
      std::memcmp(old + kStampOffset, kStamp, sizeof kStamp) == 0)
    counter = Get32(old + kCounterOffset) + 1;
  else
    counter = std::random_device{}();

  // Truncating and then dropping this owner's cache ensures no page of the old file can be served
  // from memory.
  file_->Truncate(0);
  DropCache();
  // Create writes outside BeginWrite, so it sets writing_ itself to pass RequireWrite in
  // WriteBytes.
  writing_ = true;
  alloc_end_ = kHeaderSize;  // the directory header takes the first two pages
  Layout layout;
  Header& dir = layout.directory;
  dir.key_length = kDirectoryKeyLength;
  dir.options = kOptCompact | kOptCompound | kOptDirectory;
  dir.counter = counter;
  dir.root = AllocateAtEnd(kPageSize);
  uint8_t header[kHeaderSize];
  EncodeHeader(dir, header);
  // A new index is in change until its first write section ends (the
  // section that fills it from its table).
  header[kStateOffset] = kStateInChange;
  // With marked_ set, FlushPending keeps the in-change bit on page 0. The mark then stays in the
  // file until the first EndWrite encodes the state without it.
  marked_ = true;
  WriteBytes(0, header, sizeof header);
  // A new tree is a single page that is both root and leaf. Its filler, 0 for numeric and blank
  // for character, must match the filler that Read later checks.
  auto empty_root = [&](uint32_t offset, const Header& h) {
    auto node = std::make_shared<Node>();
    node->offset = offset;
    node->attributes = kAttrRoot | kAttrLeaf;
    node->key_length = h.key_length;
    node->filler = h.kind == 'N' ? 0 : ' ';
    Write(node);
  };
  empty_root(dir.root, dir);
  Entries directory_entries;
  for (auto& p : prepared) {
    // Every tag gets its header and then its root page, both taken at the growing end of the file,
    // so the offsets rise in descs order.
    const uint32_t offset = AllocateAtEnd(kHeaderSize);
    p.header.root = AllocateAtEnd(kPageSize);
    EncodeHeader(p.header, header);
    WriteBytes(offset, header, sizeof header);
    empty_root(p.header.root, p.header);
    directory_entries.emplace_back(p.name, offset);
    layout.tags.push_back({p.name, offset, p.header});
  }
  // Adopt must come first, because the directory tree is built through the directory_ object that
  // it creates.
  Adopt(std::move(layout));
  directory_->Build(std::move(directory_entries));
  // All pages, the header included, go to the file here, so the new index is complete on disk when
  // Create returns.
  FlushPending();
  writing_ = false;
  dirty_ = false;
}

// ---- Lock brackets -------------------------------------------------------------

void Store::Sync() {
  uint8_t b[4];
  // Only the four counter bytes are read. If they equal seen_counter_, every cached page is still
  // current and nothing else is read.
  if (file_->ReadAt(kCounterOffset, b, sizeof b) != sizeof b) Damaged("файл обрезан");
  if (Get32(b) == seen_counter_) return;
  DropCache();
  Reload();
}

bool Store::CounterUnchanged() {
  uint8_t b[4];
  // A short read counts as a change, so a truncated file sends the caller to the locked path.
  return file_->ReadAt(kCounterOffset, b, sizeof b) == sizeof b && Get32(b) == seen_counter_;
}

// Returns false when another program changed the file; the caller must then take the lock and read
// normally. The lock function is kept by pointer, so it must outlive the matching EndCachedRead.
bool Store::BeginCachedRead(const std::function<void()>& lock) {
  if (!CounterUnchanged()) return false;
  cache_only_ = true;
  lock_taken_ = false;
  lock_ = &lock;
  return true;
}

bool Store::EndCachedRead() {
  cache_only_ = false;
  lock_ = nullptr;
  // Tells the caller whether LockForMissingPage took the lock, so the caller knows whether it has
  // to release it.
  return std::exchange(lock_taken_, false);
}

// A page the cache lacks during a read begun without the lock: the read
// goes on under the lock while the cached pages are still current.
void Store::LockForMissingPage() {
  // cache_only_ is cleared before locking, so a second missing page in the same read does not take
  // the lock again.
  cache_only_ = false;
  (*lock_)();
  // lock_taken_ is set before the check below, so EndCachedRead still reports the lock even when
  // CdxNotCached is thrown.
  lock_taken_ = true;
  // If the counter moved before the lock was taken, pages read earlier in this read may be stale,
  // and the read must start over.
  if (!CounterUnchanged()) throw CdxNotCached{};
}

void Store::BeginWrite() {
  if (file_->read_only()) throw EcbException("Файл " + path_ + " открыт только для чтения", kErrFailed);
  // Within a batch, the Sync and the resets in BeginBatch and CommitBatch stand for the whole
  // batch.
  if (batch_) {
    // The batch holds the lock since it synced; its pages stay pending.
    writing_ = true;
    WriteMark();
    return;
  }
  // Syncing first means the section starts from the latest roots written by other programs.
  Sync();
  writing_ = true;
  dirty_ = false;
  flushed_ = false;
  state_set_ = false;
  alloc_end_ = 0;  // taken from the file size at the first allocation
  // The mark reaches the file before anything of the section (the table's
  // record included) can.
  WriteMark();
}

void Store::EncodeState(uint8_t* out, bool in_change) const {
  // Byte 0 holds the flags, bytes 1 to 4 hold the record count and bytes 5 to 7 hold the date.
  // Without a recorded state, every byte but the flags is zero.
  std::memset(out, 0, kStateSize);
  out[0] = uint8_t((in_change ? kStateInChange : 0) | (state_set_ ? kStateRecorded : 0));
  if (!state_set_) return;
  Put32(out + 1, state_count_);
  std::memcpy(out + 5, state_date_, 3);
}

void Store::WriteMark() {
  if (marked_) return;
  uint8_t state[kStateSize];
  // Only the in-change bit is changed, written straight to the file and never held in pending_.
  // The marked_ flag makes repeated calls cost nothing.
  if (file_->ReadAt(kStateOffset, state, sizeof state) != sizeof state) Damaged("файл обрезан");
  state[0] |= kStateInChange;
  file_->WriteAt(kStateOffset, state, sizeof state);
  marked_ = true;
}

void Store::ClearMark() {
  if (!marked_) return;
  uint8_t state[kStateSize];
  if (file_->ReadAt(kStateOffset, state, sizeof state) != sizeof state) Damaged("файл обрезан");
  state[0] &= uint8_t(~kStateInChange);
  file_->WriteAt(kStateOffset, state, sizeof state);
  marked_ = false;
}

void Store::SetTableState(uint32_t count, const uint8_t date[3]) {
  // The values only go to the file when EndWrite or CommitBatch writes the state bytes.
  RequireWrite();
  state_set_ = true;
  state_count_ = count;
  std::memcpy(state_date_, date, 3);
}

CdxOpenState Store::OpenState() {
  uint8_t state[kStateSize];
  if (file_->ReadAt(kStateOffset, state, sizeof state) != sizeof state) Damaged("файл обрезан");
  CdxOpenState out;
  // Reads the state bytes straight from the file, in the layout that EncodeState writes.
  out.in_change = state[0] & kStateInChange;
  out.recorded = state[0] & kStateRecorded;
  out.count = Get32(state + 1);
  std::memcpy(out.date, state + 5, 3);
  return out;
}

void Store::BeginBatch() {
  if (file_->read_only()) throw EcbException("Файл " + path_ + " открыт только для чтения", kErrFailed);
  // One Sync for the whole batch; the BeginWrite calls inside it skip their own.
  Sync();
  batch_ = true;
  dirty_ = false;
  flushed_ = false;
  state_set_ = false;
  alloc_end_ = 0;
}

void Store::CommitBatch(uint32_t count, const uint8_t date[3]) {
  // Nothing has been written since the last commit when marked_ is false.
  if (!batch_ || !marked_) return;  // nothing written since the last commit
  FlushPending();
  // The pages are made durable before the header that clears the mark and bumps the counter. The
  // header can therefore never claim a finished state that the pages lack.
  file_->Sync();
  state_set_ = true;
  state_count_ = count;
  std::memcpy(state_date_, date, 3);
  writing_ = true;
  // batch_ is dropped for the duration of the EndWrite call so that EndWrite takes its full path
  // and writes the header, then it is restored for the rest of the batch.
  batch_ = false;
  EndWrite();
  file_->Sync();
  batch_ = true;
  flushed_ = false;
  alloc_end_ = 0;
}

void Store::EndBatch() { batch_ = false; }

void Store::EndWrite() {
  if (!writing_) return;
  if (batch_) {
    writing_ = false;
    return;
  }
  FlushPending();
  writing_ = false;
  // One write: the change counter (when pages changed), the stamp as it
  // is, and the state with the mark cleared (kept after a failed section).
  uint8_t header[kStateOffset + kStateSize - kCounterOffset];
  if (file_->ReadAt(kCounterOffset, header, sizeof header) != sizeof header) Damaged("файл обрезан");
  // The counter moves only when pages changed, so a section that wrote nothing leaves other
  // programs' caches alone.
  if (dirty_) Put32(header, ++seen_counter_);
  dirty_ = false;
  const bool keep_mark = torn_;
  // When torn and with no state recorded, the state bytes stay as read, mark included. Otherwise
  // they are rebuilt; a clean section without SetTableState clears the recorded bit and zeroes the
  // count.
  if (state_set_ || !keep_mark) EncodeState(header + (kStateOffset - kCounterOffset), keep_mark);
  file_->WriteAt(kCounterOffset, header, sizeof header);
  marked_ = keep_mark;
}

void Store::AbortWrite(bool table_written) {
  if (!writing_) return;
  // Read before Recover. FlushPending sets flushed_ before its first write, so a flush that failed
  // midway still counts as a change to the file.
  const bool file_changed = flushed_;
  Recover();
  writing_ = false;
  dirty_ = false;
  // The table or the index may now hold part of the section: the mark
  // stays until the index is rebuilt. Otherwise both are as before.
  if (file_changed || table_written || batch_) torn_ = true;
  if (!torn_) ClearMark();
  if (!file_changed) return;
  // Other programs must drop what they cached of the pages written.
  BumpCounter();
}

// Writes straight to the file, bypassing pending_ and the writing_ check, so it also works after
// an aborted section.
void Store::BumpCounter() {
  uint8_t b[4];
  Put32(b, ++seen_counter_);
  file_->WriteAt(kCounterOffset, b, sizeof b);
}

void Store::RequireWrite() const {
  if (!writing_) throw std::logic_error("cdx: change outside BeginWrite/EndWrite");
}

// ---- Pages ---------------------------------------------------------------------

std::shared_ptr<Node> Store::Cached(uint32_t offset, int key_length, uint8_t filler) {
  // Unlike Read, this returns nullptr both when a page is absent and when it was cached for
  // another key shape; nothing is read from the file.
  std::shared_ptr<Node> node = PageCache::Instance().Get(owner_, offset);
  if (node && (node->key_length != key_length || node->filler != filler)) return nullptr;
  return node;
}

std::shared_ptr<Node> Store::Read(uint32_t offset, int key_length, uint8_t filler) {
  if (std::shared_ptr<Node> node = PageCache::Instance().Get(owner_, offset)) {
    if (node->key_length != key_length || node->filler != filler)
      Damaged("страница " + std::to_string(offset) + " принадлежит другому тегу");
    return node;
  }
  // In a read begun without the lock, a missing page first takes the lock; that step may throw
  // CdxNotCached.
  if (cache_only_) LockForMissingPage();
  if (!PlausiblePage(offset)) Damaged("неверный адрес страницы " + std::to_string(offset));
  uint8_t page[kPageSize];
  auto node = std::make_shared<Node>();
  std::string why;
  // A page that does not decode is read once more before it counts as damage.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // ReadThrough also sees pages that this section has not yet flushed. Only a page that decodes
    // is put in the cache.
    if (ReadThrough(offset, page, sizeof page) != sizeof page) {
      why = "за концом файла";
      continue;
    }
    why = DecodePage(page, offset, key_length, filler, *node);
    if (why.empty()) {
      PageCache::Instance().Put(owner_, offset, node);
      return node;
    }
  }
  Damaged("страница " + std::to_string(offset) + ": " + why);
}

bool Store::TryWrite(const std::shared_ptr<Node>& node) {
  uint8_t page[kPageSize];
  // Encoding comes first, so a page that does not fit leaves both pending_ and the cache
  // untouched.
  if (!EncodePage(*node, page)) return false;
  WriteBytes(node->offset, page, sizeof page);
  PageCache::Instance().Put(owner_, node->offset, node);
  return true;
}

void Store::Write(const std::shared_ptr<Node>& node) {
  if (!TryWrite(node)) throw std::logic_error("cdx: page does not fit");
}

void Store::WriteMany(const std::vector<std::shared_ptr<Node>>& nodes) {
  std::vector<uint8_t> run;
  size_t start = 0;
  // The extra pass with i == size flushes the last run. With page offsets 1024, 1536 and 3072 and
  // 512-byte pages, 1024 and 1536 are written as one piece and 3072 as another. Each page enters
  // the cache only once its run has been written.
  for (size_t i = 0; i <= nodes.size(); ++i) {
    if (i < nodes.size() && (i == start || nodes[i]->offset == nodes[i - 1]->offset + kPageSize)) {
      run.resize((i - start + 1) * kPageSize);
      if (!EncodePage(*nodes[i], run.data() + (i - start) * kPageSize))
        throw std::logic_error("cdx: page does not fit");
      continue;
    }
    if (!run.empty()) WriteBytes(nodes[start]->offset, run.data(), run.size());
    for (size_t j = start; j < i; ++j) PageCache::Instance().Put(owner_, nodes[j]->offset, nodes[j]);
    if (i == nodes.size()) break;
    start = i;
    run.resize(kPageSize);
    if (!EncodePage(*nodes[i], run.data())) throw std::logic_error("cdx: page does not fit");
  }
}

namespace {

// Calls piece(page, from, count, done) for each part of the bytes
// [offset, offset + n) that lies within one page: the page's offset, where
// in the page the part starts, its length and the bytes before it. Stops
// when piece returns false.
template <class F>
void ForEachPagePiece(uint32_t offset, size_t n, F&& piece) {
  for (size_t done = 0; done < n;) {
    // The arithmetic is done in 64 bits so that offset + done cannot wrap. For example, offset
    // 1000 with n = 100 gives page 512 from 488 for 24 bytes, then page 1024 from 0 for 76 bytes.
    const uint64_t at = uint64_t{offset} + done;
    const uint32_t page = uint32_t(at / kPageSize * kPageSize);
    const size_t from = size_t(at - page), count = std::min<uint64_t>(n - done, kPageSize - from);
    if (!piece(page, from, count, done)) return;
    done += count;
  }
}

}  // namespace

void Store::WriteBytes(uint32_t offset, const void* data, size_t n) {
  RequireWrite();
  dirty_ = true;
  // Every write bumps version_, which the public version() exposes.
  ++version_;
  const auto* in = static_cast<const uint8_t*>(data);
  ForEachPagePiece(offset, n, [&](uint32_t page, size_t from, size_t count, size_t done) {
    auto it = pending_.find(page);
    if (it == pending_.end()) {
      it = pending_.emplace(page, std::array<uint8_t, kPageSize>{}).first;
      // A page written in part keeps the rest of what the file holds.
      if (count < kPageSize) file_->ReadAt(page, it->second.data(), kPageSize);
    }
    std::memcpy(it->second.data() + from, in + done, count);
    return true;
  });
  // A bulk load writes many pages: they go out before memory fills. A
  // batch keeps more, so that a page changed again and again (the upper
  // levels of every tree) goes out once per slice, not once per flush.
  if (pending_.size() >= (batch_ ? kBatchPendingPages : kPendingPages)) FlushPending();
}

void Store::FlushPending() {
  if (pending_.empty()) return;
  // Set before any write, so a failure partway still leaves the section marked as having reached
  // the file.
  flushed_ = true;
  // A directory header rewritten in the section keeps the mark on.
  if (auto it = pending_.find(0); it != pending_.end() && marked_) it->second[kStateOffset] |= kStateInChange;
  std::vector<uint32_t> pages;
  pages.reserve(pending_.size());
  for (const auto& entry : pending_) pages.push_back(entry.first);
  // pending_ is unordered, so the pages are sorted here. Since each page adds kPageSize bytes,
  // start + run.size() is the next adjacent offset: pages 0, 512 and 1536 go out as two writes.
  std::sort(pages.begin(), pages.end());
  std::vector<uint8_t> run;
  uint32_t start = 0;
  for (const uint32_t page : pages) {
    if (!run.empty() && page != start + run.size()) {
      file_->WriteAt(start, run.data(), run.size());
      run.clear();
    }
    if (run.empty()) start = page;
    const auto& bytes = pending_.find(page)->second;
    run.insert(run.end(), bytes.begin(), bytes.end());
  }
  if (!run.empty()) file_->WriteAt(start, run.data(), run.size());
  // Cleared only after every write has succeeded; after a failure, Recover discards what is left.
  pending_.clear();
}

size_t Store::ReadThrough(uint32_t offset, void* data, size_t n) {
  // Overlays pending pages on the file. The walk stops at the first short file read, and total is
  // what was read up to that point.
  if (pending_.empty()) return file_->ReadAt(offset, data, n);
  auto* out = static_cast<uint8_t*>(data);
  size_t total = 0;
  ForEachPagePiece(offset, n, [&](uint32_t page, size_t from, size_t count, size_t done) {
    if (auto it = pending_.find(page); it != pending_.end()) {
      std::memcpy(out + done, it->second.data() + from, count);
      total += count;
      return true;
    }
    const size_t got = file_->ReadAt(uint64_t{page} + from, out + done, count);
    total += got;
    return got == count;
  });
  return total;
}

void Store::ReadBytes(uint32_t offset, void* data, size_t n) {
  if (ReadThrough(offset, data, n) != n) Damaged("за концом файла");
}

// Takes the larger of the file size and alloc_end_, so allocated pages still pending count too.
// For example, a 4096-byte file with nothing allocated gives 4096 / 512 + 1 = 9.
uint64_t Store::PageLimit() const { return std::max<uint64_t>(file_->Size(), alloc_end_) / kPageSize + 1; }

void Store::Forget(uint32_t offset) { PageCache::Instance().Erase(owner_, offset); }

uint32_t Store::AllocateAtEnd(uint32_t bytes) {
  // The first allocation of a section rounds the file size up to a page and to at least
  // kHeaderSize: a 5000-byte file starts at 5120.
  if (alloc_end_ == 0)
    alloc_end_ = std::max<uint64_t>((file_->Size() + kPageSize - 1) / kPageSize * kPageSize, kHeaderSize);
  const uint64_t offset = alloc_end_;
  // The sum is taken in 64 bits, and offsets stay below kNoPage - kPageSize.
  if (offset + bytes >= kNoPage - kPageSize)
    throw EcbException("Файл индекса " + path_ + " превысил допустимый размер", kErrFailed);
  alloc_end_ = offset + bytes;
  return uint32_t(offset);
}

void Store::DropCache() {
  PageCache::Instance().DropOwner(owner_);
  // Like a write, this bumps version_, so callers comparing version() notice that pages may
  // differ.
  ++version_;
}

// ---- Shared stores --------------------------------------------------------------

namespace {

std::mutex registry_mutex;
// Maps a File object's address to its Store, so every CdxIndex opened over the same File shares
// one Store. The pointers are weak, so the Store dies with its last index.
std::map<const File*, std::weak_ptr<Store>>& Registry() {
  static std::map<const File*, std::weak_ptr<Store>> stores;
  return stores;
}

void Register(const File* file, const std::shared_ptr<Store>& store) {
  std::lock_guard lock(registry_mutex);
  auto& reg = Registry();
  // Expired entries are pruned on every registration; Registered returns nullptr for an expired
  // one.
  std::erase_if(reg, [](const auto& e) { return e.second.expired(); });
  reg[file] = store;
}

std::shared_ptr<Store> Registered(const File* file) {
  std::lock_guard lock(registry_mutex);
  auto& reg = Registry();
  auto it = reg.find(file);
  return it == reg.end() ? nullptr : it->second.lock();
}

// Forwards every call to the shared Store; the tags it hands out are the Store's own TagImpl
// objects.
class IndexImpl final : public CdxIndex {
 public:
  explicit IndexImpl(std::shared_ptr<Store> store) : store_(std::move(store)) {}

  const std::vector<CdxTagDesc>& Descs() const override { return store_->descs(); }
  CdxTag* Tag(std::string_view name) override {
    for (const auto& t : store_->tags())
      if (SameText(t->desc().name, name)) return t.get();
    return nullptr;
  }
  int TagCount() const override { return int(store_->tags().size()); }
  CdxTag* TagAt(int i) override {
    return i >= 0 && i < TagCount() ? store_->tags()[size_t(i)].get() : nullptr;
  }

  void BeginRead() override { store_->Sync(); }
  bool BeginCachedRead(const std::function<void()>& lock) override { return store_->BeginCachedRead(lock); }
  bool EndCachedRead() override { return store_->EndCachedRead(); }
  void BeginWrite() override { store_->BeginWrite(); }
  void EndWrite() override { store_->EndWrite(); }
  void AbortWrite(bool table_written) override { store_->AbortWrite(table_written); }
  void BeginBatch() override { store_->BeginBatch(); }
  void CommitBatch(uint32_t count, const uint8_t date[3]) override { store_->CommitBatch(count, date); }
  void EndBatch() override { store_->EndBatch(); }
  CdxOpenState OpenState() override { return store_->OpenState(); }
  void SetTableState(uint32_t count, const uint8_t date[3]) override { store_->SetTableState(count, date); }

  void BuildTag(CdxTag* tag, std::vector<std::pair<std::string, uint32_t>>&& sorted) override {
    // The tag is matched by pointer, so only a tag of this Store can be built here.
    for (const auto& t : store_->tags())
      if (t.get() == tag) return t->Build(std::move(sorted));
    throw std::invalid_argument("cdx: BuildTag with a tag of another index");
  }
  void DropCache() override { store_->DropCache(); }

 private:
  std::shared_ptr<Store> store_;
};

}  // namespace
}  // namespace cdx

std::unique_ptr<CdxIndex> CdxIndex::Create(std::shared_ptr<File> file, const std::vector<CdxTagDesc>& tags) {
  auto store = std::make_shared<cdx::Store>(file);
  store->Create(tags);
  // Overwrites any earlier entry for this File. An older Store stays alive for its current
  // holders, but Open no longer finds it.
  cdx::Register(file.get(), store);
  return std::make_unique<cdx::IndexImpl>(std::move(store));
}

std::unique_ptr<CdxIndex> CdxIndex::Open(std::shared_ptr<File> file) {
  // A Store already open for this File is reused as it is, without rereading the file; Sync picks
  // up later changes.
  if (auto store = cdx::Registered(file.get())) return std::make_unique<cdx::IndexImpl>(std::move(store));
  auto store = std::make_shared<cdx::Store>(file);
  store->Open();
  cdx::Register(file.get(), store);
  return std::make_unique<cdx::IndexImpl>(std::move(store));
}

// The capacity is shared by the single process-wide cache, across every open .cdx file.
void CdxIndex::SetCacheCapacity(size_t bytes) { cdx::PageCache::Instance().SetCapacity(bytes); }

}  // namespace ks::engine
