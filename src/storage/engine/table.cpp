#include "storage/engine/table.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

#include "base/codepage.h"
#include "base/date.h"
#include "base/numtext.h"
#include "base/pathcase.h"
#include "base/rucase.h"
#include "storage/engine/cdx_format.h"
#include "storage/engine/table_batch.h"
#include "storage/engine/table_parts.h"

namespace ks::engine {
namespace fs = std::filesystem;

namespace {

constexpr int kLockTimeoutMs = 10000;
constexpr int kOpenRetries = 5;

// Resolves names against the table's fields for compiled expressions.
class FieldSchema : public IExprSchema {
 public:
  explicit FieldSchema(const std::vector<DbfField>& fields) : fields_(fields) {}
  std::optional<FieldRef> Resolve(std::string_view alias, std::string_view field) const override {
    for (const DbfField& f : fields_)
      if (SameText(f.name, field)) return FieldRef{0, f.type, f.offset, f.width, f.decimals};
    return std::nullopt;
  }

 private:
  const std::vector<DbfField>& fields_;
};

// One record image for the evaluator.
class ImageRecord : public IExprRecord {
 public:
  ImageRecord(std::string_view image, uint32_t recno) : image_(image), recno_(recno) {}
  std::string_view Record(int) const override { return image_; }
  uint32_t RecNo(int) const override { return recno_; }

 private:
  std::string_view image_;
  uint32_t recno_;
};

[[noreturn]] void ThrowBusy(const File& file, const char* what) {
  throw EcbException(
      std::string(what) + " " + file.path().filename().string() + " занята другим пользователем", kErrFailed);
}

// Takes a lock of a file, waiting for it a while.
void TakeLock(File& file, uint64_t offset, LockMode mode, const char* what) {
  if (!file.Lock(offset, mode, kLockTimeoutMs)) ThrowBusy(file, what);
}

// The table state the index is written for: its count and header date as
// the file holds them now.
void NoteTableState(DbfFile& dbf, CdxIndex& index) {
  const uint32_t count = dbf.RecordCount();
  const uint8_t date[3] = {dbf.date().year, dbf.date().month, dbf.date().day};
  index.SetTableState(count, date);
}

CdxTagDesc DescOf(const TagDef& def, const Expression& key) {
  CdxTagDesc s;
  s.name = RuUpper(def.name);
  s.expression = Utf8ToCp1251Lossy(def.expression);
  s.filter = Utf8ToCp1251Lossy(def.filter);
  s.unique = def.unique;
  s.descending = def.descending;
  s.kind = key.type() == ExprType::Character || key.type() == ExprType::Logical ? KeyKind::Character
                                                                                : KeyKind::Numeric;
  s.key_length = CheckedKeyLength(key);
  return s;
}

// Whether the table's index carries the in-change mark: a write section or
// a batch's commit was cut short, and records past the count may be the
// uncommitted rows of that batch.
bool IndexMarkedInChange(const fs::path& dbf_path) {
  auto file = File::Open(Sibling(dbf_path, ".cdx"), File::Mode::ReadOnly);
  uint8_t head[cdx::kStateOffset + 1];
  if (!file || file->ReadAt(0, head, sizeof head) != sizeof head) return false;
  return std::memcmp(head + cdx::kStampOffset, cdx::kStamp, sizeof cdx::kStamp) == 0 &&
         (head[cdx::kStateOffset] & cdx::kStateInChange);
}

std::string BlankRecord(const DbfFile& dbf) { return std::string(dbf.record_width(), ' '); }

uint32_t ReadMemoPointer(const DbfFile& dbf, std::string_view image, int field) {
  return dbf.MemoBlock(image, field);
}

}  // namespace

void WriteMemoPointer(const DbfFile& dbf, std::string& image, int field, uint32_t block) {
  const DbfField& f = dbf.fields()[field];
  if (dbf.binary_memo_pointers() && f.width == 4) {
    for (int i = 0; i < 4; ++i) image[f.offset + i] = static_cast<char>(block >> (8 * i));
    return;
  }
  std::string text = block ? std::to_string(block) : "";
  text.insert(0, f.width > static_cast<int>(text.size()) ? f.width - text.size() : 0, ' ');
  image.replace(f.offset, f.width, text.substr(0, f.width));
}

// "Ошибка открытия файла" with the file and the system's reason (errno).
std::string OpenFailed(const fs::path& path) {
  return "Ошибка открытия файла " + path.string() + ": " + std::strerror(errno);
}

HeldLock HoldLock(File& file, uint64_t offset, LockMode mode, const char* what) {
  HeldLock held = HeldLock::Wait(file, offset, mode, kLockTimeoutMs);
  if (!held) ThrowBusy(file, what);
  return held;
}

fs::path Sibling(const fs::path& dbf, const char* ext) {
  fs::path p = dbf;
  p.replace_extension(ext);
  bool exists = false;
  const fs::path found = FindInFolderIgnoringCase(p.parent_path(), p.filename().string(), &exists);
  if (exists) return found;
  // A new file takes the letter case of the table's own name.
  std::string e = ext;
  const std::string stem = dbf.stem().string();
  const bool lower = !stem.empty() && stem == RuLower(stem);
  p.replace_extension(lower ? RuLower(e) : RuUpper(e));
  return p;
}

// --- Opening and creation ---------------------------------------------------

std::unique_ptr<Table> Table::Open(const fs::path& dbf_path, const OpenOptions& options) {
  std::unique_ptr<Table> t(new Table);
  t->OpenFiles(dbf_path, options);
  return t;
}

void Table::OpenFiles(const fs::path& path, const OpenOptions& options) {
  path_ = path;
  read_only_ = options.read_only;
  const LockMode use = options.exclusive ? LockMode::Exclusive : LockMode::Shared;
  // The in-use lock is the table's once the table is open; until then a
  // failure releases it.
  std::shared_ptr<File> file;
  HeldLock in_use;
  for (int attempt = 0;; ++attempt) {
    file = File::Open(path, options.read_only ? File::Mode::ReadOnly : File::Mode::ReadWrite);
    if (!file) {
      if (!fs::exists(path))
        throw ECBOpenTable("DataBase File " + path.string() + " not found.", kErrNotFound);
      throw ECBOpenFile(OpenFailed(path), kErrOpen);
    }
    in_use = HeldLock::Wait(*file, kLockInUse, use, options.exclusive ? 0 : kLockTimeoutMs);
    if (!in_use) {
      if (options.exclusive) throw EcbException("Невозможно открыть в эксклюзивном режиме", kErrInUse);
      throw EcbException("Невозможно выполнить операцию, данные заняты другим пользователем", kErrInUse);
    }
    // A file replaced while we waited for the lock is opened again.
    if (file->StillAt(path)) break;
    in_use.Release();
    if (attempt >= kOpenRetries)
      throw ECBOpenFile("Ошибка открытия файла " + path.string() + ": файл заменяется другой программой",
                        kErrOpen);
  }
  {
    // The header is read while no program appends (whose record may be in
    // the file before its count is).
    const HeldLock header = HoldLock(*file, kLockHeader, LockMode::Shared, "Таблица");
    dbf_ = std::make_unique<DbfFile>(file, IndexMarkedInChange(path));
  }
  if (dbf_->has_memo()) {
    const fs::path fpt = Sibling(path, ".fpt");
    auto memo = File::Open(fpt, options.read_only ? File::Mode::ReadOnly : File::Mode::ReadWrite);
    if (!memo) throw ECBOpenFile(OpenFailed(fpt), kErrOpen);
    fpt_ = std::make_unique<FptFile>(memo, &dbf_->file());
  }
  // Only a table whose header says it has a production index opens one.
  if (options.open_index && (dbf_->flags() & kDbfFlagIndex)) OpenIndexFile();
  in_use_ = std::move(in_use);
  SetBof();
}

void Table::OpenIndexFile() {
  const fs::path cdx = Sibling(path_, ".cdx");
  auto file = File::Open(cdx, read_only_ ? File::Mode::ReadOnly : File::Mode::ReadWrite);
  if (!file) throw ECBOpenIndex("Index File " + cdx.string() + " not found.", kErrNotFound);
  const HeldLock hold = HoldLock(dbf_->file(), kLockIndex, LockMode::Shared, "Индекс таблицы");
  index_ = CdxIndex::Open(file);
  CheckIndexState(cdx);
  const FieldSchema schema(dbf_->fields());
  tags_.clear();
  for (int i = 0; i < index_->TagCount(); ++i) {
    CompiledTag ct;
    ct.tag = index_->TagAt(i);
    const CdxTagDesc& desc = ct.tag->desc();
    try {
      ct.key = Expression::Compile(Cp1251ToUtf8(desc.expression), schema);
      if (!desc.filter.empty()) ct.filter = Expression::Compile(Cp1251ToUtf8(desc.filter), schema);
    } catch (const ExprError& e) {
      throw ECBOpenIndex("Index File " + cdx.string() + ": " + e.what(), kErrNotFound);
    }
    tags_.push_back(std::move(ct));
  }
}

// Under the shared index lock no write section runs: a mark left on means
// one was cut short, and a state other than the table's means a program
// changed the table without its index. Either way the index is not
// trusted (CdxDamaged: the open with repair rebuilds it).
void Table::CheckIndexState(const fs::path& cdx) {
  const CdxOpenState state = index_->OpenState();
  std::string why;
  const uint32_t count = dbf_->RecordCount();
  const DbfDate& date = dbf_->date();
  if (state.in_change)
    why = "запись в индекс была прервана";
  else if (state.recorded && state.count != count)
    why =
        "индекс построен для " + std::to_string(state.count) + " записей, в таблице " + std::to_string(count);
  else if (state.recorded &&
           (state.date[0] != date.year || state.date[1] != date.month || state.date[2] != date.day))
    why = "таблица изменена другой программой без индекса";
  if (why.empty()) return;
  index_.reset();
  throw CdxDamaged("Ошибка чтения файла " + cdx.string() + ": " + why, kErrRead);
}

Table::~Table() {
  if (batch_) batch_->Detach(this);
  UnlockAll();
  in_use_.Release();
}

void Table::Create(const fs::path& dbf_path, const std::vector<DbfField>& fields_in,
                   const std::vector<TagDef>& tags) {
  std::vector<DbfField> fields = fields_in;
  DbfFile::Layout(fields);
  const bool memo =
      std::any_of(fields.begin(), fields.end(), [](const DbfField& f) { return f.type == 'M'; });
  // Tag expressions are checked before any file is touched.
  const FieldSchema schema(fields);
  for (const TagDef& t : tags) {
    auto key = Expression::Compile(t.expression, schema);
    DescOf(t, *key);
    if (!t.filter.empty()) Expression::Compile(t.filter, schema);
  }
  // So are the names of the memo and index files (two spellings of one
  // are an error).
  const fs::path fpt_path = memo ? Sibling(dbf_path, ".fpt") : fs::path();
  if (!tags.empty()) Sibling(dbf_path, ".cdx");
  // An existing table is cut only once no other program has it open.
  std::error_code ec;
  auto file = fs::exists(dbf_path, ec) ? File::Open(dbf_path) : File::Create(dbf_path);
  if (!file) throw ECBOpenFile(OpenFailed(dbf_path), kErrCreate);
  {
    const HeldLock use = HeldLock::Try(*file, kLockInUse, LockMode::Exclusive);
    if (!use) throw EcbException("Невозможно открыть в эксклюзивном режиме", kErrInUse);
    DbfFile::Create(*file, fields, DbfKind::Fox30,
                    static_cast<uint8_t>((tags.empty() ? 0 : kDbfFlagIndex) | (memo ? kDbfFlagMemo : 0)));
    if (memo) {
      auto fpt = File::Create(fpt_path);
      if (!fpt) throw ECBOpenFile(OpenFailed(fpt_path), kErrCreate);
      FptFile::Create(*fpt);
    }
  }
  if (!tags.empty()) CreateIndex(dbf_path, tags);
}

void Table::CreateIndex(const fs::path& dbf_path, const std::vector<TagDef>& tags) {
  OpenOptions options;
  options.open_index = false;
  options.exclusive = true;
  auto table = Open(dbf_path, options);
  // Rows of a batch cut short before its count was written go.
  if (table->dbf_->has_tail()) table->dbf_->Truncate(table->RecordCount());
  const FieldSchema schema(table->fields());
  std::vector<CdxTagDesc> descs;
  std::vector<CompiledTag> compiled;
  for (const TagDef& t : tags) {
    CompiledTag ct;
    ct.key = Expression::Compile(t.expression, schema);
    if (!t.filter.empty()) ct.filter = Expression::Compile(t.filter, schema);
    descs.push_back(DescOf(t, *ct.key));
    compiled.push_back(std::move(ct));
  }
  const fs::path cdx_path = Sibling(dbf_path, ".cdx");
  auto cdx_file = File::Create(cdx_path);
  if (!cdx_file) throw ECBOpenIndex(CodeErrorText(kErrOpen), kErrOpen);
  auto index = CdxIndex::Create(cdx_file, descs);
  index->BeginWrite();
  // One tag at a time, so that only one tag's keys are held: the records
  // are read once per tag, many to a read.
  const uint32_t count = table->RecordCount();
  const uint32_t width = table->record_width();
  const uint32_t per_read = std::max<uint32_t>(1, (uint32_t{1} << 20) / width);
  std::string chunk;
  for (size_t i = 0; i < descs.size(); ++i) {
    std::vector<std::pair<std::string, uint32_t>> list;
    for (uint32_t first = 1; first <= count; first += per_read) {
      const uint32_t n = std::min(per_read, count - first + 1);
      table->dbf_->ReadRecords(first, n, chunk);
      for (uint32_t k = 0; k < n; ++k) {
        const ImageRecord rec(std::string_view(chunk).substr(size_t{k} * width, width), first + k);
        if (compiled[i].filter && !compiled[i].filter->EvaluateBool(rec)) continue;
        list.emplace_back(compiled[i].key->EvaluateKey(rec), first + k);
      }
    }
    std::sort(list.begin(), list.end());
    if (descs[i].unique)  // a unique tag holds the first record of each key
      list.erase(std::unique(list.begin(), list.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 list.end());
    index->BuildTag(index->Tag(descs[i].name), std::move(list));
  }
  NoteTableState(*table->dbf_, *index);
  index->EndWrite();
  cdx_file->Sync();
  // Mark the table as having a production index.
  table->dbf_->WriteFlags(table->dbf_->flags() | kDbfFlagIndex);
}

bool Table::FixRecordCount(const fs::path& dbf_path) {
  auto file = File::Open(dbf_path);
  if (!file) return false;
  const HeldLock use = HeldLock::Try(*file, kLockInUse, LockMode::Exclusive);
  if (!use) return false;
  if (!DbfFile::CountWholeRecords(*file))
    throw ECBReadFile("Ошибка чтения файла " + dbf_path.string(), kErrRead);
  file->Sync();
  return true;
}

// --- Tags --------------------------------------------------------------------

std::vector<TagDef> Table::Tags() const {
  std::vector<TagDef> out;
  for (const CompiledTag& ct : tags_) {
    const CdxTagDesc& s = ct.tag->desc();
    out.push_back({s.name, Cp1251ToUtf8(s.expression), Cp1251ToUtf8(s.filter), s.unique, s.descending});
  }
  return out;
}

bool Table::SelectTag(std::string_view name) {
  if (name.empty()) {
    tag_ = -1;
    tag_name_.clear();
    return true;
  }
  for (size_t i = 0; i < tags_.size(); ++i)
    if (SameText(tags_[i].tag->desc().name, name)) {
      tag_ = static_cast<int>(i);
      tag_name_ = tags_[i].tag->desc().name;
      pos_ = {};
      return true;
    }
  return false;
}

const Expression* Table::TagKey() const { return tag_ < 0 ? nullptr : tags_[tag_].key.get(); }
bool Table::TagDescending() const { return tag_ >= 0 && tags_[tag_].tag->desc().descending; }
bool Table::TagNumeric() const { return tag_ >= 0 && tags_[tag_].tag->desc().kind == KeyKind::Numeric; }

std::unique_ptr<Expression> Table::Compile(std::string_view source) const {
  return Expression::Compile(source, FieldSchema(dbf_->fields()));
}

std::string Table::CurrentKey() const {
  if (tag_ < 0 || recno_ == 0) return {};
  return tags_[tag_].key->EvaluateKey(ImageRecord(record_, recno_));
}

// --- Movement ------------------------------------------------------------------

uint32_t Table::RecordCount() { return dbf_->RecordCount(); }

void Table::LoadRecord(uint32_t recno) {
  dbf_->ReadRecord(recno, record_);
  Stored(recno);
}

void Table::Stored(uint32_t recno) {
  recno_ = recno;
  bof_ = eof_ = false;
  appending_ = false;
  pending_memos_.clear();
}

void Table::SetEof() {
  eof_ = true;
  recno_ = 0;
  record_ = BlankRecord(*dbf_);
  pos_ = {};
}

void Table::SetBof() {
  bof_ = true;
  eof_ = false;
  recno_ = 0;
  record_ = BlankRecord(*dbf_);
  pos_ = {};
}

// Runs a read of the selected tag: on the cached pages without the index
// lock when they are current (taking the lock only for a page the cache
// lacks), else under the shared lock. The read must change nothing before
// it has its answer, as it may be repeated.
template <class F>
auto Table::ReadIndex(F&& read) -> decltype(read()) {
  if (index_hold_) return read();  // the lock is held and the read begun
  File& file = dbf_->file();
  const std::function<void()> lock = [&file] {
    TakeLock(file, kLockIndex, LockMode::Shared, "Индекс таблицы");
  };
  if (index_->BeginCachedRead(lock)) {
    // Ends the cached read however it ends, releasing the lock it took.
    struct EndCached {
      CdxIndex& index;
      File& file;
      ~EndCached() {
        if (index.EndCachedRead()) file.Unlock(kLockIndex, LockMode::Shared);
      }
    };
    try {
      const EndCached end{*index_, file};
      return read();
    } catch (const CdxNotCached&) {
      // The file changed: read again under the lock.
    }
  }
  const HeldLock hold = HoldLock(file, kLockIndex, LockMode::Shared, "Индекс таблицы");
  index_->BeginRead();
  return read();
}

// The position of the current record in the selected tag: its entry, or
// for a record outside the tag (deleted, filtered out) its place in the
// order, so that steps go to its neighbours there.
CdxPosition Table::PlaceInTag() {
  const ImageRecord rec(record_, recno_);
  const CompiledTag& ct = tags_[tag_];
  CdxPosition pos;
  pos.key = ct.key->EvaluateKey(rec);
  pos.recno = recno_;
  if (!ct.filter || ct.filter->EvaluateBool(rec)) {
    CdxPosition found;
    if (ct.tag->Find(pos.key, recno_, found)) return found;
  }
  pos.valid = true;
  return pos;
}

// Records never go away while another program has the table open: the
// count read last is re-read only for a number beyond it, or when a pack or
// zap of this program has cut the file since.
bool Table::LoadExisting(uint32_t recno) {
  if (recno == 0 || (recno > dbf_->cached_count() && recno > RecordCount())) return false;
  try {
    LoadRecord(recno);
  } catch (const ECBReadFile&) {
    if (recno <= RecordCount()) throw;
    SetEof();  // the buffer held a part of the record
    return false;
  }
  return true;
}

void Table::Go(uint32_t recno) {
  if (!LoadExisting(recno)) return SetEof();
  if (tag_ >= 0) pos_ = ReadIndex([&] { return PlaceInTag(); });
}

void Table::Top() {
  if (tag_ < 0) {
    if (RecordCount() == 0) return SetEof();
    return LoadRecord(1);
  }
  CdxPosition pos;
  if (!ReadIndex([&] { return tags_[tag_].tag->First(pos); })) return SetEof();
  pos_ = std::move(pos);
  LoadRecord(pos_.recno);
}

void Table::Bottom() {
  if (tag_ < 0) {
    const uint32_t n = RecordCount();
    if (n == 0) return SetEof();
    return LoadRecord(n);
  }
  CdxPosition pos;
  if (!ReadIndex([&] { return tags_[tag_].tag->Last(pos); })) return SetEof();
  pos_ = std::move(pos);
  LoadRecord(pos_.recno);
}

void Table::Skip(int delta) {
  if (delta == 0) return;
  if (tag_ < 0) {
    if (delta > 0) {
      if (eof_) return;
      if (recno_ == UINT32_MAX || !LoadExisting(recno_ + 1)) eof_ = true;
      return;
    }
    if (recno_ <= 1) {
      if (recno_ == 0 && eof_ && RecordCount() > 0) return LoadRecord(dbf_->cached_count());
      bof_ = true;
      return;
    }
    return LoadRecord(recno_ - 1);
  }
  CdxPosition pos = pos_;
  const bool moved = ReadIndex([&] {
    CdxTag* tag = tags_[tag_].tag;
    // From Eof a step back reaches the last entry; from Bof a step
    // forward the first.
    if (!pos.valid) return delta > 0 ? (!eof_ && tag->First(pos)) : (eof_ && tag->Last(pos));
    return delta > 0 ? tag->Next(pos) : tag->Prev(pos);
  });
  if (!moved) {
    (delta > 0 ? eof_ : bof_) = true;
    return;
  }
  pos_ = std::move(pos);
  LoadRecord(pos_.recno);
}

std::string Table::SeekKey(std::string_view key) const {
  switch (tags_[tag_].key->type()) {
    case ExprType::Numeric: return NumericKey(LenientNumber(key));
    case ExprType::Date: {
      // DTOS text; blank or impossible dates seek the null date's key.
      const std::optional<int> serial = key.size() >= 8 ? ParseYMD(key.substr(0, 8)) : std::nullopt;
      return NumericKey(serial ? double(JulianDay(*serial)) : 0.0);
    }
    default: return std::string(key);
  }
}

SeekResult Table::Seek(std::string_view key) {
  if (tag_ < 0) return kSeekEof;
  const std::string k = SeekKey(key);
  CdxPosition pos;
  const SeekResult result = ReadIndex([&] { return tags_[tag_].tag->Seek(k, pos); });
  if (result == kSeekEof) {
    SetEof();
    return kSeekEof;
  }
  pos_ = std::move(pos);
  LoadRecord(pos_.recno);
  return result;
}

SeekResult Table::SeekNext(std::string_view key) {
  if (tag_ < 0) return kSeekEof;
  if (!pos_.valid) return Seek(key);
  const std::string k = SeekKey(key);
  CdxPosition pos = pos_;
  if (!ReadIndex([&] { return tags_[tag_].tag->Next(pos); })) {
    SetEof();
    return kSeekEof;
  }
  pos_ = std::move(pos);
  LoadRecord(pos_.recno);
  return pos_.key.compare(0, k.size(), k) == 0 ? kSeekFound : kSeekAfter;
}

void Table::MatchingRecords(std::string_view key, size_t limit, std::vector<uint32_t>& out) {
  out.clear();
  if (tag_ < 0 || limit == 0) return;
  const std::string k = SeekKey(key);
  ReadIndex([&] {
    out.clear();  // a read repeated under the lock starts again
    CdxPosition pos;
    if (tags_[tag_].tag->Seek(k, pos) != kSeekFound) return 0;
    do {
      if (pos.key.compare(0, k.size(), k) != 0) break;
      out.push_back(pos.recno);
    } while (out.size() < limit && tags_[tag_].tag->Next(pos));
    return 0;
  });
}

void Table::HoldIndexRead() {
  if (!index_ || index_hold_) return;
  index_hold_ = HoldLock(dbf_->file(), kLockIndex, LockMode::Shared, "Индекс таблицы");
  index_->BeginRead();
}

void Table::ReleaseIndexRead() { index_hold_.Release(); }

void Table::Refresh() {
  dbf_->RecordCount();
  if (recno_ != 0 && !appending_) {
    if (recno_ > dbf_->cached_count()) return SetEof();
    dbf_->ReadRecord(recno_, record_);
    pending_memos_.clear();
  }
}

// --- Fields and memos -------------------------------------------------------------

std::string_view Table::FieldBytes(int field) const {
  const DbfField& f = dbf_->fields()[field];
  return std::string_view(record_).substr(f.offset, f.width);
}

void Table::SetFieldBytes(int field, std::string_view bytes) {
  const DbfField& f = dbf_->fields()[field];
  std::string v(bytes.substr(0, f.width));
  v.resize(f.width, ' ');
  record_.replace(f.offset, f.width, v);
}

std::string Table::MemoBytes(int field) const {
  for (const auto& [f, bytes] : pending_memos_)
    if (f == field) return bytes;
  if (!fpt_ || dbf_->fields()[field].type != 'M') return {};
  return fpt_->Read(ReadMemoPointer(*dbf_, record_, field));
}

void Table::SetMemoBytes(int field, std::string bytes) {
  for (auto& [f, b] : pending_memos_)
    if (f == field) {
      b = std::move(bytes);
      return;
    }
  pending_memos_.emplace_back(field, std::move(bytes));
}

void Table::StoreMemos() {
  if (pending_memos_.empty()) return;
  if (!fpt_) throw EcbException("Could not replace BLOB data.");
  for (const auto& [field, bytes] : pending_memos_) {
    const uint32_t old_block = appending_ ? 0 : ReadMemoPointer(*dbf_, record_, field);
    uint32_t block;
    try {
      block = fpt_->Write(old_block, bytes);
    } catch (const ECBReadFile&) {
      throw;
    } catch (const EcbException& e) {
      throw EcbException("Could not replace BLOB data.", e.code());
    }
    WriteMemoPointer(*dbf_, record_, field, block);
  }
  pending_memos_.clear();
}

// --- Writing -------------------------------------------------------------------------

void CheckWritable(bool writable) {
  if (!writable) throw EReadOnly();
}

std::vector<std::optional<std::string>> Table::KeysOf(std::string_view image, uint32_t recno) const {
  std::vector<std::optional<std::string>> keys(tags_.size());
  const ImageRecord rec(image, recno);
  for (size_t i = 0; i < tags_.size(); ++i)
    if (!tags_[i].filter || tags_[i].filter->EvaluateBool(rec)) keys[i] = tags_[i].key->EvaluateKey(rec);
  return keys;
}

void Table::AppendStart() {
  CheckWritable(!read_only_);
  record_ = BlankRecord(*dbf_);
  // Memo pointers of a new record start empty.
  for (size_t i = 0; i < dbf_->fields().size(); ++i)
    if (dbf_->fields()[i].type == 'M') WriteMemoPointer(*dbf_, record_, static_cast<int>(i), 0);
  appending_ = true;
  pending_memos_.clear();
}

void Table::CancelAppend() {
  appending_ = false;
  pending_memos_.clear();
}

// Runs a change of the index in one write section (the caller holds the
// exclusive index lock). The index changes reach the file when the section
// ends; a change that fails drops them, so that a record that could not be
// stored leaves no keys and a key that could not be stored no record.
template <class F>
int Table::InWriteSection(F&& change) {
  index_->BeginWrite();
  const uint64_t writes_before = dbf_->writes();
  int result;
  try {
    result = change();
    NoteTableState(*dbf_, *index_);
  } catch (...) {
    index_->AbortWrite(dbf_->writes() != writes_before);
    throw;
  }
  index_->EndWrite();
  return result;
}

int Table::Append() {
  CheckWritable(!read_only_);
  if (batch_) batch_->Due();
  if (!appending_) AppendStart();
  record_[0] = ' ';
  if (!index_) {
    StoreMemos();
    const HeldLock header = HoldLock(dbf_->file(), kLockHeader, LockMode::Exclusive, "Таблица");
    Stored(dbf_->AppendRecord(record_));
    return kResultOk;
  }
  const HeldLock index_hold = HoldLock(dbf_->file(), kLockIndex, LockMode::Exclusive, "Индекс таблицы");
  // The header lock for the whole section: the record's number is known
  // before its keys are stored, and the record is written last.
  const HeldLock header = HoldLock(dbf_->file(), kLockHeader, LockMode::Exclusive, "Таблица");
  return InWriteSection([&] {
    const uint32_t recno = RecordCount() + 1;
    const auto keys = KeysOf(record_, recno);
    for (size_t i = 0; i < tags_.size(); ++i)
      if (keys[i] && tags_[i].tag->desc().unique && tags_[i].tag->KeyTakenByOther(*keys[i], 0))
        return kResultUnique;
    StoreMemos();
    for (size_t i = 0; i < tags_.size(); ++i)
      if (keys[i]) tags_[i].tag->Insert(*keys[i], recno);
    dbf_->AppendRecord(record_);
    // The cursor stays on the new record (the buffer is what was stored).
    Stored(recno);
    if (tag_ >= 0) pos_ = PlaceInTag();
    return kResultOk;
  });
}

int Table::Write() {
  CheckWritable(!read_only_);
  if (batch_) batch_->Due();
  if (appending_) return Append();
  if (recno_ == 0) return kResultOk;
  if (!index_) {
    std::string stored;
    dbf_->ReadRecord(recno_, stored);
    for (const DbfField& f : dbf_->fields())
      if (f.type == 'M') record_.replace(f.offset, f.width, stored.substr(f.offset, f.width));
    StoreMemos();
    dbf_->WriteRecord(recno_, record_);
    return kResultOk;
  }
  const HeldLock index_hold = HoldLock(dbf_->file(), kLockIndex, LockMode::Exclusive, "Индекс таблицы");
  const int result = InWriteSection([&] {
    std::string stored;
    dbf_->ReadRecord(recno_, stored);
    const auto old_keys = KeysOf(stored, recno_);
    const auto new_keys = KeysOf(record_, recno_);
    for (size_t i = 0; i < tags_.size(); ++i)
      if (new_keys[i] && new_keys[i] != old_keys[i] && tags_[i].tag->desc().unique &&
          tags_[i].tag->KeyTakenByOther(*new_keys[i], recno_)) {
        pending_memos_.clear();
        dbf_->ReadRecord(recno_, record_);  // the pending changes are dropped
        return kResultUnique;
      }
    // Memo pointers come from the stored record: another program may have
    // moved a memo since this buffer was read.
    for (const DbfField& f : dbf_->fields())
      if (f.type == 'M') record_.replace(f.offset, f.width, stored.substr(f.offset, f.width));
    StoreMemos();
    for (size_t i = 0; i < tags_.size(); ++i) {
      if (old_keys[i] == new_keys[i]) continue;
      if (old_keys[i]) tags_[i].tag->Remove(*old_keys[i], recno_);
      if (new_keys[i]) tags_[i].tag->Insert(*new_keys[i], recno_);
    }
    dbf_->WriteRecord(recno_, record_);
    return kResultOk;
  });
  if (result == kResultOk && tag_ >= 0) pos_ = PlaceInTag();
  return result;
}

void Table::Delete() {
  if (recno_ == 0 || Deleted()) return;
  std::string saved = record_;
  std::string stored;
  dbf_->ReadRecord(recno_, stored);
  record_ = stored;
  record_[0] = '*';
  const int r = Write();
  if (r != kResultOk) record_ = saved;
}

void Table::Recall() {
  if (recno_ == 0 || !Deleted()) return;
  std::string stored;
  dbf_->ReadRecord(recno_, stored);
  record_ = stored;
  record_[0] = ' ';
  if (Write() != kResultOk) record_[0] = '*';
}

// --- Locks --------------------------------------------------------------------------

bool Table::LockRecord(uint32_t recno) {
  if (recno == 0) return false;
  if (std::find(held_.begin(), held_.end(), recno) != held_.end()) return true;
  if (!dbf_->file().TryLock(kLockRecord + recno, LockMode::Exclusive)) return false;
  held_.push_back(recno);
  return true;
}

void Table::UnlockRecord(uint32_t recno) {
  auto it = std::find(held_.begin(), held_.end(), recno);
  if (it == held_.end()) return;
  dbf_->file().Unlock(kLockRecord + recno, LockMode::Exclusive);
  held_.erase(it);
}

void Table::UnlockAll() {
  for (uint32_t r : held_) dbf_->file().Unlock(kLockRecord + r, LockMode::Exclusive);
  held_.clear();
}

bool Table::LockedByOther(uint32_t recno) const {
  return recno != 0 && dbf_->file().LockedByOther(kLockRecord + recno);
}

bool Table::LockTable(int timeout_ms) {
  return dbf_->file().Lock(kLockTable, LockMode::Exclusive, timeout_ms);
}

void Table::UnlockTable() { dbf_->file().Unlock(kLockTable, LockMode::Exclusive); }

// --- Maintenance ----------------------------------------------------------------------

// Holds the in-use lock exclusively for the length of a maintenance
// operation, so that no other program opens the table while it changes.
HeldLock Table::HoldExclusiveUse(const char* what) {
  CheckWritable(!read_only_);
  HeldLock use = HeldLock::Try(dbf_->file(), kLockInUse, LockMode::Exclusive);
  if (!use) {
    throw EcbException(
        std::string(what) + ": таблица " + path_.filename().string() + " открыта другим пользователем",
        kErrInUse);
  }
  return use;
}

void Table::Zap() {
  const HeldLock use = HoldExclusiveUse("Очистка таблицы");
  UnlockAll();
  dbf_->Truncate(0);
  if (fpt_) FptFile::Create(fpt_->file(), fpt_->block_size());
  if (index_) {
    const HeldLock hold = HoldLock(dbf_->file(), kLockIndex, LockMode::Exclusive, "Индекс таблицы");
    index_->BeginWrite();
    for (CompiledTag& ct : tags_) index_->BuildTag(ct.tag, {});
    NoteTableState(*dbf_, *index_);
    index_->EndWrite();
  }
  SetBof();
}

void Table::Pack() {
  const HeldLock use = HoldExclusiveUse("Упаковка таблицы");
  UnlockAll();
  // Live records move forward in place; memos are copied into a fresh memo
  // file that then replaces the old one's content.
  const uint32_t count = RecordCount();
  std::string image;
  std::string fresh_memo;
  uint32_t kept = 0;
  std::unique_ptr<FptFile> new_fpt;
  std::shared_ptr<File> new_fpt_file;
  fs::path new_fpt_path;
  if (fpt_) {
    new_fpt_path = fpt_->file().path();
    new_fpt_path += ".pack";
    // A work file that an earlier pack left may hold the only copy of its
    // memos: it is never overwritten.
    std::error_code ec;
    if (fs::exists(new_fpt_path, ec))
      throw EcbException("Упаковка таблицы: файл " + new_fpt_path.string() +
                             " остался от прерванной упаковки; перенесите его и повторите",
                         kErrFailed);
    new_fpt_file = File::Create(new_fpt_path);
    if (!new_fpt_file) throw ECBOpenFile(OpenFailed(new_fpt_path), kErrCreate);
    FptFile::Create(*new_fpt_file, fpt_->block_size());
    new_fpt = std::make_unique<FptFile>(new_fpt_file, nullptr);
  }
  for (uint32_t r = 1; r <= count; ++r) {
    dbf_->ReadRecord(r, image);
    if (image[0] == '*') continue;
    if (new_fpt)
      for (size_t i = 0; i < dbf_->fields().size(); ++i)
        if (dbf_->fields()[i].type == 'M') {
          const std::string memo = fpt_->Read(ReadMemoPointer(*dbf_, image, static_cast<int>(i)));
          WriteMemoPointer(*dbf_, image, static_cast<int>(i), new_fpt->Write(0, memo));
        }
    dbf_->WriteRecord(++kept, image);
  }
  if (new_fpt) {
    // Copy the compact memo file over the old one (the file keeps its
    // identity, so other objects of this process keep a valid descriptor).
    const uint64_t size = new_fpt_file->Size();
    std::string buf(1 << 16, '\0');
    File& old = fpt_->file();
    for (uint64_t off = 0; off < size; off += buf.size()) {
      const size_t n = new_fpt_file->ReadAt(off, buf.data(), buf.size());
      old.WriteAt(off, buf.data(), n);
    }
    old.Truncate(size);
    old.Sync();
    new_fpt.reset();
    new_fpt_file.reset();
    fs::remove(new_fpt_path);
  }
  dbf_->Truncate(kept);
  dbf_->file().Sync();
  if (index_) {
    std::vector<TagDef> defs = Tags();
    index_.reset();
    tags_.clear();
    const std::string selected = tag_name_;
    // The index is rebuilt by a second, exclusive object of this process.
    CreateIndex(path_, defs);
    OpenIndexFile();
    SelectTag(selected);
  }
  SetBof();
}

void Table::Flush() {
  dbf_->file().Sync();
  if (fpt_) fpt_->file().Sync();
  if (index_) {
    // The index file is reached through the open index object's file.
    if (auto cdx = File::Open(Sibling(path_, ".cdx"))) cdx->Sync();
  }
}

}  // namespace ks::engine
