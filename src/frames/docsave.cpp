// The frame's documents going out: the save question, the explicit save,
// saving as new or over the stored row, the detail rows and numbering.
#include "base/codepage.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "documents/docbinding.h"
#include "frames/docframe.h"
#include "frames/docnumber.h"
#include "frames/numbering.h"
#include "storage/cbdataset.h"
#include "storage/datamodules.h"

namespace ks {
namespace {

TCBDataSet& MainTable(TDataModules& modules, const char* name) {
  TCBDataSet* table = modules.main.tables.ByName(name);
  if (!table) throw Exception(std::string("Таблица ") + name + " не создана");
  if (!table->Active()) table->Open();
  return *table;
}

// The column a bound value is kept in, or nullptr (complex list, EXTREF).
const TCBField* ColumnOf(TCBDataSet& doc, const BoundValue& v) {
  if (IsExtRefName(v.Name())) return nullptr;
  const TCBField* column = doc.FindField(v.Name());
  return column && !column->Calculated() ? column : nullptr;
}

// Cancels the row's pending edit or append when a write fails.
template <class F>
void Writing(TCBDataSet& doc, F&& write) {
  try {
    write();
  } catch (...) {
    doc.Cancel();
    throw;
  }
}

}  // namespace

// --- The save question and the explicit save ---------------------------------------------------

SaveAnswer TfmeDoc::Ask(const char* message, SaveButtons buttons) {
  const SaveAnswer answer = ctx_.save_dialog.Ask(message, buttons);
  return buttons & ButtonOf(answer) ? answer : SaveAnswer::Cancel;
}

bool TfmeDoc::NumberTaken() { return FindSameNumber(*numbering_, kind_.type, Firm(), Number()).has_value(); }

void TfmeDoc::ConfirmSave() {
  if (!modified_) return;
  // A row posted without its details is rewritten, never stored twice.
  if (pending_rewrite_) {
    const SaveAnswer answer = Ask(kDocumentChanged, kSaveRewrite | kSaveSkip | kSaveCancel);
    if (answer == SaveAnswer::Cancel) Abort();
    if (answer == SaveAnswer::RewriteExisting) SaveAnswered(answer);
    return;
  }
  const SaveButtons rewrite = current_uid_ > 0 ? kSaveRewrite : 0;
  for (;;) {
    const bool taken = NumberTaken();
    const SaveAnswer answer = taken ? Ask(kDocumentExists, rewrite | kSaveNew | kSaveSkip | kSaveCancel)
                                    : Ask(kDocumentChanged, kSaveNew | kSaveSkip | kSaveCancel);
    if (answer == SaveAnswer::Cancel) Abort();
    if (answer == SaveAnswer::DoNotSave) return;
    // A number stored meanwhile by another program brings the question back.
    if (!taken && !SaveAsNewUnique()) continue;
    if (taken) SaveAnswered(answer);
    return;
  }
}

void TfmeDoc::SaveCommand() {
  if (!modified_) return;
  if (pending_rewrite_) return SaveAnswered(SaveAnswer::RewriteExisting);
  const SaveButtons rewrite = current_uid_ > 0 ? kSaveRewrite : 0;
  for (;;) {
    if (!NumberTaken()) {
      if (SaveAsNewUnique()) return;
      continue;
    }
    const SaveAnswer answer = Ask(kDocumentExists, rewrite | kSaveNew | kSaveCancel);
    if (answer == SaveAnswer::Cancel) Abort();
    return SaveAnswered(answer);
  }
}

bool TfmeDoc::SaveAsNewUnique() {
  BeforeSave();
  NumberingHold hold(*doc_, numbering_wait_ms_);
  if (NumberTaken()) return false;
  SaveDocument(true);
  return true;
}

void TfmeDoc::SaveAnswered(SaveAnswer answer) {
  BeforeSave();
  if (answer == SaveAnswer::RewriteExisting) return SaveDocument(false);
  NumberingHold hold(*doc_, numbering_wait_ms_);
  SaveDocument(true);
}

// --- Saving ------------------------------------------------------------------------------------------

void TfmeDoc::CheckValues() const {
  for (const BoundValue& v : values_.All()) {
    const Value value = v.control->GetValue();
    if (value.type() != ValueType::String) continue;
    const std::string text = value.AsString();
    if (!TryUtf8ToCp1251(text))
      throw Exception("Значение \"" + v.Name() + "\" содержит символ, который нельзя сохранить");
    if (const TCBField* column = ColumnOf(*doc_, v); column && column->DataType() == FieldType::String &&
                                                     CharCount(text) > static_cast<size_t>(column->Size()))
      throw Exception("Значение \"" + v.Name() + "\" длиннее " + std::to_string(column->Size()) +
                      " символов");
  }
}

void TfmeDoc::SaveDocument(bool as_new) {
  CheckValues();
  if (as_new)
    SaveAsNew();
  else
    Rewrite();
}

void TfmeDoc::SaveAsNew() {
  const int32_t version = version_;
  doc_->Append();
  Writing(*doc_, [&] {
    version_ = 0;  // a new row starts its own count: it stores 1
    StoreDocument();
    if (external_request_) doc_->FieldByName("FOLDER").SetAsInteger(1);
    doc_->Post();
  });
  version_ = version;
  // From here the row exists: the frame keeps its UID, and until the
  // details are written a retry rewrites it.
  const uint32_t old_recno = held_recno_;
  current_uid_ = doc_->FieldByName("UID").AsInteger();
  version_ = static_cast<int32_t>(doc_->FieldByName("FVERSION").AsInteger());
  pending_rewrite_ = true;
  registered_uid_ = 0;
  held_recno_ = 0;
  if (!doc_->LockRecord()) {
    DropLockOf(old_recno);
    throw Exception(kCannotRegisterSaved);
  }
  held_recno_ = doc_->RecNo();
  registered_uid_ = current_uid_;
  if (old_recno != held_recno_) DropLockOf(old_recno);
  AfterPost();
}

void TfmeDoc::Rewrite() {
  doc_->Refresh();
  if (doc_->IndexName() != "IPRIMARY") doc_->SetIndexName("IPRIMARY");
  if (current_uid_ <= 0 || !doc_->FindKey(Str(static_cast<double>(current_uid_), 10)))
    throw Exception(kSourceNotFound);
  // The row must be ours: held since it was opened or saved, or free now.
  const uint32_t recno = doc_->RecNo();
  const bool held = recno == held_recno_ && doc_->HoldsLock(recno);
  if (!held && (doc_->IsLockedHere() || !doc_->LockRecord())) throw Exception(kDocumentHeld);
  auto give_back = [&] {
    if (!held) DropLockOf(recno);
  };
  if (doc_->FieldByName("FVERSION").AsInteger() != version_) {
    give_back();
    throw Exception(kDocumentChangedByOther);
  }
  doc_->Edit();
  try {
    Writing(*doc_, [&] {
      StoreDocument();
      if (external_request_) doc_->FieldByName("FOLDER").SetAsInteger(1);
      doc_->Post();
    });
  } catch (...) {
    give_back();
    throw;
  }
  version_ = static_cast<int32_t>(doc_->FieldByName("FVERSION").AsInteger());
  pending_rewrite_ = true;
  if (!held && held_recno_ != recno) DropLockOf(held_recno_);
  held_recno_ = recno;
  registered_uid_ = current_uid_;
  AfterPost();
}

void TfmeDoc::AfterPost() {
  if (external_request_ && OnExternalSaved)
    OnExternalSaved(current_uid_, kind_.short_caption + " № " + Number());
  SaveDetails();
  pending_rewrite_ = false;
  SetModified(false);
}

void TfmeDoc::StoreDocument() {
  doc_->FieldByName("FTYPE").SetAsInteger(kind_.type);
  std::vector<IKSDocControl*> generic;
  for (const BoundValue& v : values_.All()) {
    // A check box kept in the complex list has the Boolean form there (the
    // generic form has none for a Boolean).
    if (v.kind == ControlKind::Check && !IsExtRefName(v.Name()) && !ColumnOf(*doc_, v))
      complex_.SetComplexBool(v.Name(), v.control->GetValue().AsBool());
    else
      generic.push_back(v.control);
  }
  StoreBoundValues(generic, *doc_, complex_);
  doc_->FieldByName("INTNUM").SetAsInteger(NumberOfText(doc_->FieldByName("STRNUM").AsString()));
  doc_->FieldByName("FVERSION").SetAsInteger(int64_t{version_} + 1);
  doc_->FieldByName("FINDENT").SetAsInteger(ident_);
  WriteComplexList(*doc_, complex_);
  sum_.SaveToDoc(*doc_);
}

void TfmeDoc::SaveDetails() {
  TDataModules& m = ctx_.modules;
  sum_.SaveRates(MainTable(m, "cbtDocCRate"), current_uid_);
  WriteBudgetLines(MainTable(m, "cbtPayCode"), current_uid_, budget_);
  SaveExtRefs(values_.Controls(), MainTable(m, "cbtExtRef"), current_uid_);
}

// --- Numbering ---------------------------------------------------------------------------------------

void TfmeDoc::NextNumber() {
  SetNumber(NextNumberText(Number(), LastNumberText(*numbering_, kind_.type, Firm())));
  SetModified(true);
}

}  // namespace ks
