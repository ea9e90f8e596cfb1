#include "storage/cbdataset.h"

#include <algorithm>
#include <cmath>

#include "base/codepage.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/numtext.h"
#include "base/rucase.h"

namespace ks {
namespace fs = std::filesystem;

namespace {

constexpr const char* kIsLocked = "isLocked";

std::vector<std::string> SplitFields(const std::string& list) {
  std::vector<std::string> out;
  for (const std::string& part : SplitText(list, ";"))
    if (std::string name = Trim(part); !name.empty()) out.push_back(std::move(name));
  return out;
}

// The least key above every key that starts with `prefix` (bytes compared
// unsigned); none when the prefix is all 0xFF bytes.
std::optional<std::string> KeySuccessor(std::string prefix) {
  while (!prefix.empty() && static_cast<unsigned char>(prefix.back()) == 0xFF) prefix.pop_back();
  if (prefix.empty()) return std::nullopt;
  prefix.back() = static_cast<char>(static_cast<unsigned char>(prefix.back()) + 1);
  return prefix;
}

// A blank text or an empty memo is no value, as a null is.
bool HasValue(const TCBField& field) {
  const Value v = field.AsValue();
  return !v.IsNullOrEmpty() && !(v.type() == ValueType::String && v.AsString().empty());
}

}  // namespace

// --- TCBField ----------------------------------------------------------------

Value TCBField::AsValue() const {
  const TCBDataSet& ds = *ds_;
  ds.RequireActive();
  if (engine_field_ < 0) return Value(ds.RecordIsLocked());
  if (ds.bof_ && ds.eof_ && ds.state_ == DataSetState::Browse) return Value();
  const engine::DbfField& f = ds.table_->fields()[engine_field_];
  if (type_ == FieldType::Memo || type_ == FieldType::Blob) {
    if (const auto& edit = ds.memo_edits_[engine_field_]) return Value(*edit);
    return Value(ds.ReadMemo(engine_field_));
  }
  return ReadFieldText(std::string_view(ds.buffer_).substr(f.offset, f.width), f.type, f.decimals);
}

std::string TCBField::AsString() const {
  const Value v = AsValue();
  if (type_ == FieldType::Boolean && !v.IsNull()) return v.AsBool() ? "True" : "False";
  return v.AsString();
}

void TCBField::SetValue(const Value& value) {
  TCBDataSet& ds = *ds_;
  ds.RequireEditing(*this);
  if (engine_field_ < 0) throw EDatabaseError("Field '" + name_ + "' cannot be modified");
  const engine::DbfField& f = ds.table_->fields()[engine_field_];
  if (type_ == FieldType::Memo || type_ == FieldType::Blob) {
    if (!value.IsNullOrEmpty() && value.type() != ValueType::String)
      throw EDatabaseError(name_ + " is not a BLOB. (internal error)");
    const std::string text = value.AsString();
    Utf8ToCp1251(text);  // a character the memo cannot hold is refused here
    ds.memo_edits_[engine_field_] = text;
  } else {
    ds.buffer_.replace(f.offset, f.width, WriteFieldText(value, name_, f.type, f.width, f.decimals));
  }
  ds.modified_ = true;
}

// --- Construction, open and close -------------------------------------------------

TCBDataSet::TCBDataSet(TCBDataBase* database, std::string name)
    : database_(database), name_(std::move(name)) {}

TCBDataSet::~TCBDataSet() {
  Close();
  if (database_) database_->UnregisterTable(this);
}

void TCBDataSet::SetDatabase(TCBDataBase* database) {
  if (database == database_) return;
  Close();
  database_ = database;
}

void TCBDataSet::SetTableName(const std::string& name) {
  Close();
  table_name_ = name;
}

void TCBDataSet::RequireActive() const {
  if (!table_) throw EDatabaseError(name_ + ": Cannot perform this operation on a closed dataset");
}

void TCBDataSet::Open() {
  if (table_) return;
  if (table_name_.empty()) return;
  if (!database_) throw EDatabaseError(name_ + ": Missing DatabaseName property");
  if (database_->engine()) database_->engine()->Start();
  database_->RegisterTable(this);
  try {
    // Absolute and without "." or "..", so that table objects that reach one
    // file through other spellings of the folder are one table to the lock
    // registry.
    file_name_ = fs::absolute(database_->TablePath(table_name_)).lexically_normal();
    engine::OpenOptions options;
    options.read_only = false;
    options.open_index = OpenIndex;
    table_ = engine::Table::Open(file_name_, options);
    if (!filter_.empty()) filter_expr_ = table_->Compile(filter_);
  } catch (...) {
    table_.reset();
    database_->UnregisterTable(this);
    throw;
  }
  // Definitions come from the file when the program gave none.
  if (FieldDefs.empty())
    for (const engine::DbfField& f : table_->fields())
      FieldDefs.push_back({f.name, DatasetType(f.type, f.decimals), f.type == 'C' ? f.width : 0});
  if (TagDefs.empty()) TagDefs = table_->Tags();
  encrypted_ = database_->EncryptedFieldsOf(table_name_);
  BuildFields();
  TCBEnv::Instance().Register(this);
  state_ = DataSetState::Browse;
  range_.reset();
  if (!table_->SelectTag(index_name_)) table_->SelectTag("");
  First();
  if (AfterOpen) AfterOpen(*this);
}

void TCBDataSet::BuildFields() {
  fields_.clear();
  const auto& engine_fields = table_->fields();
  for (size_t i = 0; i < engine_fields.size(); ++i) {
    const engine::DbfField& f = engine_fields[i];
    TCBField field;
    field.ds_ = this;
    field.name_ = f.name;
    field.type_ = DatasetType(f.type, f.decimals);
    field.size_ = f.type == 'C' ? f.width : 0;
    field.index_ = static_cast<int>(i);
    field.engine_field_ = static_cast<int>(i);
    for (const TCBFieldDef& d : FieldDefs)
      if (SameText(d.name, f.name)) field.required = d.required;
    fields_.push_back(std::move(field));
  }
  TCBField locked;
  locked.ds_ = this;
  locked.name_ = kIsLocked;
  locked.type_ = FieldType::Boolean;
  locked.index_ = static_cast<int>(fields_.size());
  fields_.push_back(std::move(locked));
  memo_edits_.assign(engine_fields.size(), std::nullopt);
}

void TCBDataSet::Close() {
  if (!table_) return;
  if (BeforeClose) BeforeClose(*this);
  UnlockAll();
  table_.reset();
  filter_expr_.reset();
  fields_.clear();
  state_ = DataSetState::Inactive;
  bof_ = eof_ = true;
  range_.reset();
  TCBEnv::Instance().Unregister(this);
  if (database_) database_->UnregisterTable(this);
}

// Engine read errors close the dataset before they pass on, so that the
// damaged table is not used further.
template <class F>
auto TCBDataSet::Guard(F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const ECBReadFile&) {
    Close();
    throw;
  }
}

// --- Record buffer --------------------------------------------------------------------

void TCBDataSet::CipherFields(std::string& image, bool encipher) const {
  if (encrypted_.empty() || !database_ || !database_->Encrypted()) return;
  auto state = database_->cipher()->NewState();
  for (const engine::DbfField& f : table_->fields()) {
    if (f.type == 'M' || !std::binary_search(encrypted_.begin(), encrypted_.end(), f.name)) continue;
    char* p = image.data() + f.offset;
    encipher ? state->Encipher(p, f.width) : state->Decipher(p, f.width);
  }
}

void TCBDataSet::LoadBuffer() {
  buffer_ = table_->record();
  CipherFields(buffer_, false);
  std::fill(memo_edits_.begin(), memo_edits_.end(), std::nullopt);
  is_locked_.reset();
  modified_ = false;
}

void TCBDataSet::ClearBuffer() {
  buffer_.assign(table_->record_width(), ' ');
  std::fill(memo_edits_.begin(), memo_edits_.end(), std::nullopt);
  is_locked_.reset();
  modified_ = false;
}

std::string TCBDataSet::ReadMemo(int engine_field) const {
  std::string bytes = table_->MemoBytes(engine_field);
  if (database_ && database_->Encrypted() && !bytes.empty()) {
    database_->cipher()->NewState()->Decipher(bytes.data(), bytes.size());
  }
  return BlobMode == TBlobCodeMode::bmANSI ? Cp866MemoToUtf8(bytes) : Cp1251ToUtf8(bytes);
}

std::string TCBDataSet::StoreMemoText(const std::string& text) const {
  std::string bytes = BlobMode == TBlobCodeMode::bmANSI ? Utf8ToCp866Memo(text) : Utf8ToCp1251(text);
  if (database_ && database_->Encrypted() && !bytes.empty())
    database_->cipher()->NewState()->Encipher(bytes.data(), bytes.size());
  return bytes;
}

void TCBDataSet::StoreBuffer() {
  std::string image = buffer_;
  CipherFields(image, true);
  table_->mutable_record().replace(1, image.size() - 1, image.substr(1));
  for (size_t i = 0; i < memo_edits_.size(); ++i)
    if (memo_edits_[i]) table_->SetMemoBytes(static_cast<int>(i), StoreMemoText(*memo_edits_[i]));
}

// --- Visibility and movement ----------------------------------------------------------

// On a descending tag the comparisons are reversed: its order starts at the
// low bound, the greater key.
TCBDataSet::RangePos TCBDataSet::PositionInRange() const {
  if (!range_ || !table_->TagKey()) return RangePos::Inside;
  const std::string key = table_->CurrentKey();
  const int sign = table_->TagDescending() ? -1 : 1;
  int to_low, to_high;  // the sign of key - bound
  if (range_->numeric) {
    const double v = key.size() == 8 ? engine::NumericFromKey(key) : LenientNumber(key);
    to_low = (v > range_->low_number) - (v < range_->low_number);
    to_high = (v > range_->high_number) - (v < range_->high_number);
  } else {
    to_low = key.compare(0, range_->low.size(), range_->low);
    to_high = key.compare(0, range_->high.size(), range_->high);
  }
  if (sign * to_low < 0) return RangePos::Below;
  if (sign * to_high > 0) return RangePos::Above;
  return RangePos::Inside;
}

bool TCBDataSet::VisibleAt(RangePos pos) {
  if (table_->RecNo() == 0 || table_->Deleted()) return false;
  if (pos != RangePos::Inside) return false;
  if (filtered_ && filter_expr_) {
    const std::string& rec = table_->record();
    struct One : engine::IExprRecord {
      std::string_view r;
      uint32_t n;
      std::string_view Record(int) const override { return r; }
      uint32_t RecNo(int) const override { return n; }
    } one;
    one.r = rec;
    one.n = table_->RecNo();
    if (!filter_expr_->EvaluateBool(one)) return false;
  }
  if (filtered_ && OnFilterRecord) {
    LoadBuffer();
    // The event reads this record's fields, even while the dataset still
    // counts as empty (a move that started from no visible record).
    const bool bof = bof_, eof = eof_;
    bof_ = eof_ = false;
    bool accepted = false;
    try {
      accepted = OnFilterRecord(*this);
    } catch (...) {
    }
    bof_ = bof;
    eof_ = eof;
    if (!accepted) return false;
  }
  return true;
}

// From the engine's current record, moves in `direction` until a visible
// record or the end of the range/table. Returns false at the end.
bool TCBDataSet::SkipToVisible(int direction) {
  while (!(direction > 0 ? table_->Eof() : table_->Bof()) && table_->RecNo() != 0) {
    const RangePos pos = PositionInRange();
    if (direction > 0 && pos == RangePos::Above) return false;
    if (direction < 0 && pos == RangePos::Below) return false;
    if (VisibleAt(pos)) return true;  // the key is evaluated once per record
    table_->Skip(direction);
  }
  return false;
}

void TCBDataSet::First() {
  RequireActive();
  Guard([&] {
    bool found;
    if (range_ && table_->TagKey()) {
      const std::string low = range_->numeric ? FloatToStr(range_->low_number, ".") : range_->low;
      const engine::SeekResult r = table_->Seek(low);
      // In a range of one text key, a record the seek found by that key lies
      // inside the range: its key need not be evaluated to place it.
      const bool key_hit = r == engine::kSeekFound && !range_->numeric && range_->low == range_->high &&
                           table_->TagKey()->type() == engine::ExprType::Character;
      found = r != engine::kSeekEof && ((key_hit && VisibleAt(RangePos::Inside)) || SkipToVisible(1));
    } else {
      table_->Top();
      found = !table_->Eof() && SkipToVisible(1);
    }
    bof_ = true;
    eof_ = !found;
    if (found)
      LoadBuffer();
    else
      ClearBuffer();
    if (!found) bof_ = true;
  });
  if (AfterScroll) AfterScroll(*this);
}

void TCBDataSet::Last() {
  RequireActive();
  Guard([&] {
    if (range_ && table_->TagKey()) {
      const std::string high = range_->numeric ? FloatToStr(range_->high_number, ".") : range_->high;
      // On an ascending character tag the range ends before the first key
      // above every key that starts with `high`: one seek instead of a walk
      // over the range.
      const engine::Expression& key = *table_->TagKey();
      const std::optional<std::string> above = key.type() == engine::ExprType::Character &&
                                                       !table_->TagDescending() &&
                                                       high.size() < size_t(key.KeyLength())
                                                   ? KeySuccessor(high)
                                                   : std::nullopt;
      engine::SeekResult r = table_->Seek(above ? *above : high);
      while (!above && r == engine::kSeekFound) r = table_->SeekNext(high);
      if (r == engine::kSeekEof)
        table_->Bottom();
      else
        table_->Skip(-1);
    } else {
      table_->Bottom();
    }
    const bool found = table_->RecNo() != 0 && SkipToVisible(-1);
    eof_ = true;
    bof_ = !found;
    if (found)
      LoadBuffer();
    else
      ClearBuffer();
  });
  if (AfterScroll) AfterScroll(*this);
}

void TCBDataSet::Next() {
  RequireActive();
  if (eof_) return;
  bof_ = false;
  const uint32_t from = table_->RecNo();
  Guard([&] {
    table_->Skip(1);
    if (!table_->Eof() && SkipToVisible(1)) {
      LoadBuffer();
      return;
    }
    // Nothing follows: stay on the record where we were (the filter event
    // may have read others into the buffer).
    table_->Go(from);
    LoadBuffer();
    eof_ = true;
  });
  if (AfterScroll) AfterScroll(*this);
}

void TCBDataSet::Prior() {
  RequireActive();
  if (bof_) return;
  eof_ = false;
  const uint32_t from = table_->RecNo();
  Guard([&] {
    table_->Skip(-1);
    if (!table_->Bof() && SkipToVisible(-1)) {
      LoadBuffer();
      return;
    }
    table_->Go(from);
    LoadBuffer();
    bof_ = true;
  });
  if (AfterScroll) AfterScroll(*this);
}

int TCBDataSet::MoveBy(int distance) {
  int moved = 0;
  while (distance > 0 && !eof_) {
    Next();
    if (!eof_) ++moved;
    --distance;
  }
  while (distance < 0 && !bof_) {
    Prior();
    if (!bof_) --moved;
    ++distance;
  }
  return moved;
}

uint32_t TCBDataSet::RecNo() const {
  if (!table_ || (bof_ && eof_)) return 0;
  return table_->RecNo();
}

uint32_t TCBDataSet::RecordCount() const {
  RequireActive();
  return table_->RecordCount();
}

void TCBDataSet::MoveToVisibleFrom(uint32_t recno) {
  table_->Go(recno);
  if (table_->RecNo() != 0 && Visible()) {
    bof_ = eof_ = false;
    LoadBuffer();
    return;
  }
  if (table_->RecNo() != 0) {
    table_->Skip(1);
    if (!table_->Eof() && SkipToVisible(1)) {
      bof_ = eof_ = false;
      LoadBuffer();
      return;
    }
    table_->Go(recno);
    table_->Skip(-1);
    if (!table_->Bof() && SkipToVisible(-1)) {
      bof_ = eof_ = false;
      LoadBuffer();
      return;
    }
  }
  First();
}

void TCBDataSet::SetRecNo(uint32_t recno) {
  RequireActive();
  if (state_ != DataSetState::Browse) Cancel();
  Guard([&] { MoveToVisibleFrom(recno); });
  if (AfterScroll) AfterScroll(*this);
}

void TCBDataSet::Refresh() {
  RequireActive();
  const uint32_t recno = RecNo();
  Guard([&] {
    table_->Refresh();
    if (recno)
      MoveToVisibleFrom(recno);
    else
      First();
  });
}

// --- Fields --------------------------------------------------------------------------

TCBField* TCBDataSet::FindField(const std::string& name) {
  for (TCBField& f : fields_)
    if (SameText(f.name_, name)) return &f;
  return nullptr;
}

TCBField& TCBDataSet::FieldByName(const std::string& name) {
  if (TCBField* f = FindField(name)) return *f;
  throw EDatabaseError(name_ + ": Field '" + name + "' not found");
}

void TCBDataSet::RequireEditing(const TCBField&) const {
  RequireActive();
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
    throw EDatabaseError(name_ + " is not in an edit/appending state.");
}

// --- Editing -----------------------------------------------------------------------------

bool TCBDataSet::CanModify() const { return !(database_ && database_->ReadOnly()); }

void TCBDataSet::Edit() {
  RequireActive();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
  engine::CheckWritable(CanModify());
  if (IsEmpty()) {
    Append();
    return;
  }
  if (BeforeEdit) BeforeEdit(*this);
  const uint32_t recno = table_->RecNo();
  // A refused lock does not stop the edit; other programs see the row as
  // locked only while we hold it.
  const bool held = HoldsLock(recno);
  if (!held && table_->LockRecord(recno)) edit_locked_ = recno;
  Guard([&] {
    table_->Go(recno);
    LoadBuffer();
  });
  state_ = DataSetState::Edit;
  if (AfterEdit) AfterEdit(*this);
}

void TCBDataSet::Append() {
  RequireActive();
  engine::CheckWritable(CanModify());
  if (state_ != DataSetState::Browse) Cancel();
  if (BeforeAppend) BeforeAppend(*this);
  append_return_ = RecNo();
  table_->AppendStart();
  ClearBuffer();
  for (const engine::DbfField& f : table_->fields())
    if (f.type == 'M') buffer_.replace(f.offset, f.width, table_->record().substr(f.offset, f.width));
  state_ = DataSetState::Insert;
  if (OnNewRecord) OnNewRecord(*this);
  if (AfterAppend) AfterAppend(*this);
}

void TCBDataSet::Post() {
  RequireActive();
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  if (BeforePost) BeforePost(*this);
  for (const TCBField& f : fields_)
    if (f.required && !HasValue(f)) throw EDatabaseError("Field '" + f.name_ + "' must have a value");
  const bool inserting = state_ == DataSetState::Insert;
  StoreBuffer();
  const int result = Guard([&] { return inserting ? table_->Append() : table_->Write(); });
  if (result == engine::kResultUnique) {
    if (!inserting) {
      // The engine dropped the pending changes; the buffer shows the stored record.
      LoadBuffer();
    }
    throw EDatabaseError("Нарушение уникального индекса");
  }
  const uint32_t recno = table_->RecNo();
  if (edit_locked_) {
    table_->UnlockRecord(edit_locked_);
    edit_locked_ = 0;
  }
  state_ = DataSetState::Browse;
  bof_ = eof_ = false;
  LoadBuffer();
  TCBCtrlsEnv::Instance().RecordChanged(file_name_, recno);
  if (AfterPost) AfterPost(*this);
}

void TCBDataSet::Cancel() {
  RequireActive();
  if (state_ == DataSetState::Browse || state_ == DataSetState::Inactive) return;
  const bool inserting = state_ == DataSetState::Insert;
  state_ = DataSetState::Browse;
  Guard([&] {
    if (inserting) {
      table_->CancelAppend();
      if (append_return_)
        MoveToVisibleFrom(append_return_);
      else
        First();
    } else {
      table_->Go(table_->RecNo());
      LoadBuffer();
    }
  });
  if (edit_locked_) {
    table_->UnlockRecord(edit_locked_);
    edit_locked_ = 0;
  }
  if (AfterCancel) AfterCancel(*this);
}

void TCBDataSet::Delete() {
  RequireActive();
  engine::CheckWritable(CanModify());
  if (state_ == DataSetState::Insert) {
    Cancel();
    return;
  }
  if (IsEmpty()) throw EDatabaseError(name_ + ": Cannot perform this operation on an empty dataset");
  if (BeforeDelete) BeforeDelete(*this);
  const uint32_t recno = table_->RecNo();
  // A row another program holds is never deleted under it.
  const bool held = HoldsLock(recno) || edit_locked_ == recno;
  if (!held && !table_->LockRecord(recno))
    throw EDatabaseError("Запись заблокирована другим пользователем и не может быть удалена");
  Guard([&] {
    table_->Go(recno);
    table_->Delete();
  });
  if (!held) table_->UnlockRecord(recno);
  if (edit_locked_ == recno) {
    table_->UnlockRecord(recno);
    edit_locked_ = 0;
  }
  state_ = DataSetState::Browse;
  TCBCtrlsEnv::Instance().RecordChanged(file_name_, recno);
  if (AfterDelete) AfterDelete(*this);
  Guard([&] { MoveToVisibleFrom(recno); });
  if (AfterScroll) AfterScroll(*this);
}

// --- Seek, ranges and Locate ------------------------------------------------------------

std::string TCBDataSet::KeyBytes(const std::string& text) const { return Utf8ToCp1251Lossy(text); }

bool TCBDataSet::FindKey(const std::string& key) {
  RequireActive();
  if (state_ != DataSetState::Browse) Cancel();
  last_key_ = KeyBytes(key);
  const uint32_t from = RecNo();
  bool found = Guard([&] {
    engine::SeekResult r = table_->Seek(last_key_);
    while (!engine::KeyAbsent(r) && !Visible()) r = table_->SeekNext(last_key_);
    return !engine::KeyAbsent(r);
  });
  if (found) {
    bof_ = eof_ = false;
    LoadBuffer();
  } else {
    // Back where we were, buffer included (the filter event may have read
    // other records into it).
    Guard([&] { table_->Go(from); });
    if (from) LoadBuffer();
  }
  if (found && AfterScroll) AfterScroll(*this);
  return found;
}

bool TCBDataSet::FindNext() {
  RequireActive();
  const uint32_t from = RecNo();
  bool found = Guard([&] {
    engine::SeekResult r = table_->SeekNext(last_key_);
    while (!engine::KeyAbsent(r) && !Visible()) r = table_->SeekNext(last_key_);
    return !engine::KeyAbsent(r);
  });
  if (found) {
    bof_ = eof_ = false;
    LoadBuffer();
  } else if (from) {
    Guard([&] { table_->Go(from); });
    LoadBuffer();
  }
  return found;
}

void TCBDataSet::SetRange(const std::string& low, const std::string& high) {
  RequireActive();
  Range r;
  r.numeric = table_->TagNumeric();
  if (r.numeric) {
    r.low_number = LenientNumber(low);
    r.high_number = LenientNumber(high);
  } else {
    r.low = KeyBytes(low);
    r.high = KeyBytes(high);
  }
  range_ = std::move(r);
  First();
}

void TCBDataSet::CancelRange() {
  RequireActive();
  if (!range_) return;
  range_.reset();
  First();
}

void TCBDataSet::SetIndexName(const std::string& name) {
  index_name_ = RuUpper(name);
  if (!table_) return;
  range_.reset();
  table_->SelectTag(index_name_);
  First();
}

void TCBDataSet::SetFilter(const std::string& expression) {
  if (table_) filter_expr_ = expression.empty() ? nullptr : table_->Compile(expression);
  filter_ = expression;
  if (table_ && filtered_) First();
}

void TCBDataSet::SetFiltered(bool on) {
  filtered_ = on;
  if (table_) First();
}

bool TCBDataSet::Locate(const std::string& key_fields, const std::vector<Value>& values,
                        LocateOptions options) {
  RequireActive();
  if (state_ != DataSetState::Browse) Cancel();
  // The database's hook may answer (the fast search by identifier); it
  // says for each call whether it did.
  if (database_ && database_->OnTableLocate) {
    std::vector<std::string> texts;
    for (const Value& v : values) texts.push_back(v.IsNull() ? std::string() : v.AsString());
    const LocateHookAnswer answer =
        database_->OnTableLocate(*this, key_fields, texts, options.case_insensitive, options.partial);
    if (answer.mode == LocateHookAnswer::Handled) return answer.found;
  }
  return LocateStandard(key_fields, values, options);
}

// Compares field values with typed values; a value that does not convert to
// its field's type never matches. Nothing of the values reaches an
// expression.
bool TCBDataSet::LocateStandard(const std::string& key_fields, const std::vector<Value>& values,
                                const LocateOptions& options) {
  const std::vector<std::string> names = SplitFields(key_fields);
  if (names.empty() || names.size() != values.size())
    throw EDatabaseError(name_ + ": Locate: число полей и значений не совпадает");
  struct Term {
    TCBField* field = nullptr;
    FieldType type = FieldType::String;
    std::string text;
    double number = 0;
    bool flag = false;
    bool null = false;
    bool partial = false;
  };
  std::vector<Term> terms;
  for (size_t i = 0; i < names.size(); ++i) {
    Term t;
    t.field = &FieldByName(names[i]);
    t.type = t.field->DataType();
    const Value& v = values[i];
    t.partial = options.partial && i + 1 == names.size();
    t.null = v.IsNullOrEmpty();
    try {
      switch (t.type) {
        case FieldType::String:
        case FieldType::Memo:
          t.text = TrimRight(v.AsString());
          if (!TryUtf8ToCp1251(t.text)) return false;
          if (options.case_insensitive) t.text = RuUpper(t.text);
          break;
        case FieldType::Integer:
        case FieldType::Float: t.number = v.AsFloat(); break;
        case FieldType::Date: t.number = std::floor(v.AsDate()); break;
        case FieldType::Boolean: t.flag = v.AsBool(); break;
        case FieldType::Blob: return false;
      }
    } catch (const EConvertError&) {
      return false;  // a value that does not convert is simply not found
    }
    terms.push_back(std::move(t));
  }
  auto matches = [&] {
    for (const Term& t : terms) {
      const Value v = t.field->AsValue();
      if (t.null) {
        if (t.partial && (t.type == FieldType::String || t.type == FieldType::Memo))
          continue;  // an empty prefix
        if (!v.IsNull() && !(v.type() == ValueType::String && v.AsString().empty())) return false;
        continue;
      }
      if (v.IsNull()) return false;
      switch (t.type) {
        case FieldType::String:
        case FieldType::Memo: {
          std::string s = TrimRight(v.AsString());
          if (options.case_insensitive) s = RuUpper(s);
          if (t.partial ? s.compare(0, t.text.size(), t.text) != 0 : s != t.text) return false;
          break;
        }
        case FieldType::Integer:
        case FieldType::Float:
          if (std::fabs(v.AsFloat() - t.number) > 1e-9 * std::max(1.0, std::fabs(t.number))) return false;
          break;
        case FieldType::Date:
          if (std::floor(v.AsDate()) != t.number) return false;
          break;
        case FieldType::Boolean:
          if (v.AsBool() != t.flag) return false;
          break;
        case FieldType::Blob: return false;
      }
    }
    return true;
  };
  if (!IsEmpty() && matches()) return true;
  const uint32_t from = RecNo();
  const bool was_bof = bof_, was_eof = eof_;
  for (First(); !eof_; Next()) {
    if (matches()) return true;
    if (eof_) break;
  }
  // Not found: back where we were.
  if (from) SetRecNo(from);
  bof_ = was_bof;
  eof_ = was_eof;
  return false;
}

// --- Tables and indexes ------------------------------------------------------------------

void TCBDataSet::Zap() {
  RequireActive();
  engine::CheckWritable(CanModify());
  UnlockAll();
  Guard([&] { table_->Zap(); });
  First();
}

void TCBDataSet::Pack() {
  RequireActive();
  engine::CheckWritable(CanModify());
  UnlockAll();
  Guard([&] { table_->Pack(); });
  First();
}

void TCBDataSet::CreateTable() {
  if (table_) throw EDatabaseError(name_ + ": Cannot perform this operation on an open dataset");
  if (!database_) throw EDatabaseError(name_ + ": Missing DatabaseName property");
  std::vector<engine::DbfField> fields;
  for (const TCBFieldDef& d : FieldDefs) {
    if (SameText(d.name, kIsLocked)) continue;
    engine::DbfField f;
    f.name = RuUpper(d.name);
    switch (d.type) {
      case FieldType::String: f.type = 'C', f.width = d.size; break;
      case FieldType::Boolean: f.type = 'L', f.width = 1; break;
      case FieldType::Float: f.type = 'N', f.width = 19, f.decimals = 6; break;
      case FieldType::Date: f.type = 'D', f.width = 8; break;
      case FieldType::Memo:
      case FieldType::Blob: f.type = 'M', f.width = 4; break;
      case FieldType::Integer: f.type = 'N', f.width = 11; break;
    }
    fields.push_back(std::move(f));
  }
  engine::Table::Create(database_->TablePath(table_name_), fields, TagDefs);
}

void TCBDataSet::CreateIndex() {
  if (table_) throw EDatabaseError(name_ + ": Cannot perform this operation on an open dataset");
  if (!database_) throw EDatabaseError(name_ + ": Missing DatabaseName property");
  try {
    engine::Table::CreateIndex(database_->TablePath(table_name_), TagDefs);
  } catch (const EcbException& e) {
    // The engine's cause stays in the message beside its code.
    throw EcbException("Не удалось построить индекс таблицы " + table_name_ + ": " + e.what() + " (" +
                           engine::CodeErrorText(e.code()) + ")",
                       e.code());
  }
}

// --- Locks ----------------------------------------------------------------------------------

bool TCBDataSet::LockRecord() {
  RequireActive();
  const uint32_t recno = RecNo();
  if (recno == 0 || !table_->LockRecord(recno)) return false;
  // Taken on purpose while the row is edited: the post keeps it.
  if (edit_locked_ == recno) edit_locked_ = 0;
  return true;
}

void TCBDataSet::UnlockAll() {
  if (!table_) return;
  table_->UnlockAll();
  edit_locked_ = 0;
}

bool TCBDataSet::HoldsLock(uint32_t recno) const {
  if (!table_) return false;
  const auto& held = table_->held_locks();
  return std::find(held.begin(), held.end(), recno) != held.end();
}

bool TCBDataSet::IsLockedHere() const {
  const uint32_t recno = RecNo();
  return recno != 0 && TCBEnv::Instance().LockedByOtherObject(this, recno);
}

bool TCBDataSet::RecordIsLocked() const {
  if (!is_locked_) {
    const uint32_t recno = RecNo();
    // Locks of this process belong to the shared file and never show here.
    is_locked_ = recno != 0 && table_->LockedByOther(recno);
  }
  return *is_locked_;
}

}  // namespace ks
