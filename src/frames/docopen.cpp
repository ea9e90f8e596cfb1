// The frame's documents coming in: new, clear, open, load, the first
// document of a tab, filling from another document and the archive.
#include "base/clock.h"
#include "base/date.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/settingkeys.h"
#include "base/settings.h"
#include "dictionaries/rangescope.h"
#include "documents/docbinding.h"
#include "frames/docframe.h"
#include "storage/cbdataset.h"
#include "storage/datamodules.h"

namespace ks {
namespace {

// Builds the key text that FindKey and the DNUM range compare against. Every lookup by UID or type
// code goes through Str with 10, so each key has the same form as the index.
std::string Key10(int64_t n) { return Str(static_cast<double>(n), 10); }

// Throws when the named table is not registered, and opens it on first use, so callers always get
// an active cursor.
TCBDataSet& MainTable(TDataModules& modules, const char* name) {
  TCBDataSet* table = modules.main.tables.ByName(name);
  if (!table) throw Exception(std::string("Таблица ") + name + " не создана");
  if (!table->Active()) table->Open();
  return *table;
}

// A stand-in control that only keeps the value it is given, so that a
// load can read every value before the frame's controls change.
class ValueSlot : public IKSDocControl {
 public:
  explicit ValueSlot(std::string name) : name_(std::move(name)) {}
  std::string ControlField() const override { return name_; }
  Value GetValue() const override { return value_; }
  void SetValue(const Value& value) override { value_ = value; }

 private:
  std::string name_;
  Value value_;
};

// Where a bound value is kept, as the document table has it.
bool IsComplexCheck(const BoundValue& v, TCBDataSet& doc) {
  // A check box is kept in the complex list only when it is not an EXTREF reference and DOC has no
  // stored column of that name, either because the column is missing or because it is calculated.
  if (v.kind != ControlKind::Check || IsExtRefName(v.Name())) return false;
  const TCBField* column = doc.FindField(v.Name());
  return !column || column->Calculated();
}

}  // namespace

// Holds everything OpenRow may change before a load can fail. The values are kept by position in
// values_.All().
struct TfmeDoc::Snapshot {
  std::vector<Value> values;
  ComplexList complex;
  std::vector<BudgetLine> budget;
  int64_t current_uid, registered_uid;
  uint32_t held_recno;
  int32_t version, ident;
  bool external_request, modified, pending_rewrite;
};

TfmeDoc::Snapshot TfmeDoc::Capture() const {
  Snapshot s{{},       complex_, budget_,           current_uid_, registered_uid_, held_recno_,
             version_, ident_,   external_request_, modified_,    pending_rewrite_};
  for (const BoundValue& v : values_.All()) s.values.push_back(v.control->GetValue());
  return s;
}

void TfmeDoc::Restore(const Snapshot& s) {
  // The controls are restored under an update, so writing them back neither marks the frame
  // modified nor recalculates.
  BeginUpdate();
  const auto& all = values_.All();
  // Values are matched by index. The bound values must therefore be the same list at Capture and
  // at Restore; any extra positions are ignored.
  for (size_t i = 0; i < all.size() && i < s.values.size(); ++i) all[i].control->SetValue(s.values[i]);
  EndUpdate();
  complex_ = s.complex;
  budget_ = s.budget;
  current_uid_ = s.current_uid;
  registered_uid_ = s.registered_uid;
  held_recno_ = s.held_recno;
  version_ = s.version;
  ident_ = s.ident;
  external_request_ = s.external_request;
  pending_rewrite_ = s.pending_rewrite;
  SetModified(s.modified);
}

// --- New and clear ---------------------------------------------------------------------------

void TfmeDoc::NewDocument() {
  // The previous document's lock is released before anything is reset, so the new document holds
  // no lock (RegisteredUid 0).
  ReleaseLock();
  current_uid_ = 0;
  budget_.clear();
  version_ = 0;
  ident_ = 0;
  pending_rewrite_ = false;
  // Values a previous document's code wrote must not travel with the new one.
  complex_.Clear();
  // The defaults are set under an update, and modified is cleared last, so the new document starts
  // unmodified.
  BeginUpdate();
  SetDate(Today());
  SetNumber("1");
  SetFirm(0);
  SetPartner(0);
  sum_.SetNSP(0);
  EndUpdate();
  RefreshView();
  SetModified(false);
}

// Unlike NewDocument, this keeps the UID, the lock, the complex list and the budget lines. It also
// switches the sum out of currency mode.
void TfmeDoc::ClearDocument() {
  external_request_ = false;
  SetFirm(0);
  SetPartner(0);
  BeginUpdate();
  SetDate(Today());
  SetNumber("1");
  sum_.Reset();
  sum_.SetByCurr(false);
  EndUpdate();
  RefreshView();
}

// --- Open and load ------------------------------------------------------------------------------

void TfmeDoc::FindStored(int64_t uid) {
  // Refresh brings in rows other programs wrote. The index is switched only when needed, and a UID
  // of 0 or below is reported as not found without a lookup.
  doc_->Refresh();
  if (doc_->IndexName() != "IPRIMARY") doc_->SetIndexName("IPRIMARY");
  if (uid <= 0 || !doc_->FindKey(Key10(uid))) throw Exception(kDocumentNotFound);
}

void TfmeDoc::RequireOwnKind() const {
  if (doc_->FieldByName("FTYPE").AsInteger() != kind_.type)
    throw Exception("Документ не относится к виду «" + kind_.short_caption + "»");
}

bool TfmeDoc::HeldByOther() const {
  const uint32_t recno = doc_->RecNo();
  // The record the frame itself holds counts as free. Any other record is held when RecordIsLocked
  // or IsLockedHere reports a lock.
  if (recno == held_recno_ && doc_->HoldsLock(recno)) return false;
  return doc_->RecordIsLocked() || doc_->IsLockedHere();
}

void TfmeDoc::DropLockOf(uint32_t recno) {
  // recno 0 means no record, and a closed cursor has nothing to unlock. Only that one record's
  // lock is given up.
  if (recno != 0 && doc_->Active()) doc_->table()->UnlockRecord(recno);
}

void TfmeDoc::OpenDocument(int64_t uid) {
  FindStored(uid);
  OpenRow(true);
}

void TfmeDoc::ViewDocument(int64_t uid) {
  FindStored(uid);
  OpenRow(false);
}

// The order is: the kind check, the held check, then taking the lock, and only then the snapshot
// and the load. A failure before the snapshot leaves the frame untouched; a failure in the load
// restores it.
void TfmeDoc::OpenRow(bool lock) {
  RequireOwnKind();
  if (lock && HeldByOther()) throw Exception(kDocumentHeld);
  const uint32_t old_recno = held_recno_;
  const uint32_t recno = doc_->RecNo();
  // This records whether this call took the lock, so that a failure drops only a lock it added and
  // never one the frame already held.
  const bool newly_locked = lock && !doc_->HoldsLock(recno);
  if (lock && !doc_->LockRecord()) throw Exception(kCannotRegister);
  const Snapshot before = Capture();
  try {
    external_request_ = false;
    current_uid_ = doc_->FieldByName("UID").AsInteger();
    registered_uid_ = lock ? current_uid_ : 0;
    held_recno_ = lock ? recno : 0;
    pending_rewrite_ = false;
    BeginUpdate();
    try {
      LoadDocument();
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  } catch (...) {
    Restore(before);
    // Reopening the shown document gives recno == old_recno with the lock already held.
    // newly_locked is then false, and a failed load keeps the lock.
    if (newly_locked && recno != old_recno) DropLockOf(recno);
    throw;
  }
  // The previous document's lock goes only once the new one is held.
  if (old_recno != held_recno_) DropLockOf(old_recno);
  // Cleared only after a successful load, because the loaded values equal the stored row.
  SetModified(false);
}

void TfmeDoc::LoadDocument() {
  TDataModules& m = ctx_.modules;
  TCBDataSet& extref = MainTable(m, "cbtExtRef");
  // Everything is read before the frame changes, so a failed read leaves it as it was.
  const ComplexList list = ReadComplexList(*doc_);
  std::vector<std::unique_ptr<ValueSlot>> slots;
  std::vector<IKSDocControl*> slot_controls;
  for (const BoundValue& v : values_.All()) {
    slots.push_back(std::make_unique<ValueSlot>(v.Name()));
    slot_controls.push_back(slots.back().get());
  }
  LoadBoundValues(slot_controls, *doc_, list, extref);
  std::vector<BudgetLine> budget = ReadBudgetLines(MainTable(m, "cbtPayCode"), current_uid_);
  TCBDataSet& doccrate = MainTable(m, "cbtDocCRate");
  // A throwaway sum that is loaded only so that a failing read of the sum's columns throws before
  // the frame changes.
  TKSSum probe;
  probe.LoadFromDoc(*doc_, doccrate);

  complex_ = list;
  // The stored FVERSION is kept as read here. Rewrite refuses to write when the row's FVERSION
  // differs from it.
  version_ = static_cast<int32_t>(doc_->FieldByName("FVERSION").AsInteger());
  ident_ = static_cast<int32_t>(doc_->FieldByName("FINDENT").AsInteger());
  const auto& all = values_.All();
  for (size_t i = 0; i < all.size(); ++i) {
    const BoundValue& v = all[i];
    // A check box kept in the complex list has the Boolean form there.
    v.control->SetValue(IsComplexCheck(v, *doc_) ? Value(complex_.ComplexBool(v.Name()))
                                                 : slots[i]->GetValue());
  }
  budget_ = std::move(budget);
  // The frame's own sum is loaded last, after the values, so Recalculate and RefreshView see the
  // whole document.
  sum_.LoadFromDoc(*doc_, doccrate);
  Recalculate();
  RefreshView();
}

bool TfmeDoc::TryOpenHere() {
  // A cheap check skips rows another program already holds. OpenRow still checks again under its
  // own lock.
  if (doc_->RecordIsLocked() || doc_->IsLockedHere()) return false;
  try {
    OpenRow(true);
    return true;
  } catch (const Exception&) {
    return false;  // taken between the look and the lock, or unreadable
  }
}

void TfmeDoc::OpenInitial() {
  const int last = settings_.last_open;
  // LASTOPEN is used only when it is positive, points to an existing row of this kind, and that
  // row can be locked now.
  if (last > 0) {
    doc_->Refresh();
    doc_->SetIndexName("IPRIMARY");
    if (doc_->FindKey(Key10(last)) && doc_->FieldByName("FTYPE").AsInteger() == kind_.type && TryOpenHere())
      return;
  }
  {
    // The DNUM range limits the scan to rows of this kind. The scope ends with the block, before
    // NewDocument runs.
    RangeScope scope(*doc_, "DNUM", Key10(kind_.type));
    for (doc_->First(); !doc_->Eof(); doc_->Next())
      if (TryOpenHere()) return;
  }
  NewDocument();
}

void TfmeDoc::ReleaseLock() {
  // Every lock of the frame's cursor goes, not only the held record. UIDs are cleared even when
  // the cursor is closed.
  if (doc_->Active()) doc_->UnlockAll();
  registered_uid_ = 0;
  held_recno_ = 0;
}

// --- Filling from another document and the archive ------------------------------------------

void TfmeDoc::FillFrom(int64_t source_uid) {
  // Reads through the find module's DOC cursor, so the frame's own cursor, its position and its
  // lock are untouched.
  TCBDataSet* source = ctx_.modules.find.FindTable("DOC");
  if (!source) throw Exception("Таблица DOC не открыта");
  source->Refresh();
  source->SetIndexName("IPRIMARY");
  if (!source->FindKey(Key10(source_uid))) throw Exception(kDocumentNotFound);
  const SettingsImage& ini = ctx_.settings;
  // The number and the date are copied only when their settings allow it. With both off, the call
  // only marks the frame modified.
  if (ini.ReadBool(keys::kFillDocNum.section, keys::kFillDocNum.key, keys::kFillDocNum.def))
    SetNumber(TrimRight(source->FieldByName("STRNUM").AsString()));
  if (ini.ReadBool(keys::kFillDocDate.section, keys::kFillDocDate.key, keys::kFillDocDate.def))
    SetDate(DateTaken(source->FieldByName("FDATE").AsValue()));
  // The filled document differs from any stored row, so it counts as modified.
  SetModified(true);
}

std::string TfmeDoc::FillBasisText(int64_t source_uid, const std::string& current) const {
  const SettingsImage& ini = ctx_.settings;
  // A setting of 1 keeps the caller's text. A setting of 2 builds the text from the source row,
  // and any other value gives "".
  switch (ini.ReadInteger(keys::kFillDocMethod.section, keys::kFillDocMethod.key, keys::kFillDocMethod.def)) {
    case 1: return current;
    case 2: break;
    default: return {};
  }
  TCBDataSet* source = ctx_.modules.find.FindTable("DOC");
  if (!source) throw Exception("Таблица DOC не открыта");
  source->SetIndexName("IPRIMARY");
  if (!source->FindKey(Key10(source_uid))) throw Exception(kDocumentNotFound);
  // A source of an unregistered kind yields an empty name, and an empty date yields an empty date
  // part; the text is still built.
  const DocKind* kind = ctx_.kinds.ByType(static_cast<int>(source->FieldByName("FTYPE").AsInteger()));
  const auto date = DateTaken(source->FieldByName("FDATE").AsValue());
  return "По " + (kind ? kind->source_name : std::string()) + " № " +
         TrimRight(source->FieldByName("STRNUM").AsString()) + " от " +
         (date ? DateToDMY(*date) : std::string());
}

void TfmeDoc::FillFromDocument(int source_type) {
  // Checked before the save question, so a missing archive never asks anything.
  if (!ArchiveAvailable()) throw Exception(kArchiveUnavailable);
  const DocKind* source = ctx_.kinds.ByType(source_type);
  if (!source) throw Exception("Вид документа " + std::to_string(source_type) + " не зарегистрирован");
  ConfirmSave();
  const int64_t uid = ctx_.archive->ChooseDocument(*source, 0, false);
  // A result below 1 means nothing was chosen, and the frame is left as it was after the question.
  if (uid >= 1) FillFrom(uid);
}

void TfmeDoc::OpenArchive() {
  if (!ArchiveAvailable()) throw Exception(kArchiveUnavailable);
  ConfirmSave();
  // The shown document is not held while the archive window is up.
  ReleaseLock();
  const int64_t chosen = ctx_.archive->BrowseDocuments(kind_, current_uid_, settings_);
  // The shown document is taken again when it is still free.
  if (current_uid_ > 0) {
    doc_->Refresh();
    doc_->SetIndexName("IPRIMARY");
    // The lock is retaken only when the row still exists and no one else holds it. Otherwise the
    // frame stays without a lock.
    if (doc_->FindKey(Key10(current_uid_)) && !HeldByOther() && doc_->LockRecord()) {
      registered_uid_ = current_uid_;
      held_recno_ = doc_->RecNo();
    }
  }
  // Opening the chosen document takes its lock before dropping the one just retaken.
  if (chosen > 0) OpenDocument(chosen);
}

void TfmeDoc::PreparePrint() {
  bool stored = false;
  // A UID of 0 or a row deleted meanwhile counts as not stored.
  if (current_uid_ > 0) {
    doc_->Refresh();
    doc_->SetIndexName("IPRIMARY");
    stored = doc_->FindKey(Key10(current_uid_));
  }
  if (!stored) SetModified(true);
  ConfirmSave();
}

}  // namespace ks
