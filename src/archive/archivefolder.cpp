/*
 * Shows one archive folder as a DOC cursor narrowed by an index range, and also by a record filter
 * through Accept when dates or pay states narrow. Calculated fields come from side cursors on
 * PAYMENT, FIRM and PEOPLE for the current row only. Pay states and firm names stay cached until
 * ClearPayCache. Positions are found through a second DOC table's primary index and matched by
 * record number.
 */
#include "archive/archivefolder.h"

#include "archive/tablecursor.h"
#include "base/complexlist.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "frames/docframe.h"

namespace ks {

int PayModeOf(int state) {
  switch (state) {
    case kPaid: return 2;
    case kPartlyPaid: return 3;
    default: return -1;
  }
}

// Members are initialised in declaration order, so docsel_ is already open when marks_ takes it.
// class_ refers into the static class table.
ArchiveFolder::ArchiveFolder(TDataModules& modules, const DocKind& kind, int folder, int64_t session)
    : modules_(modules),
      kind_(kind),
      folder_(folder),
      class_(ArchiveClassOf(kind)),
      doc_(OpenTableCursor(modules, "DOC", "cbtArchive" + std::to_string(folder), "IFOLDER")),
      payments_(OpenTableCursor(modules, "PAYMENT", "cbtArchivePayment", "IDOCCURR")),
      docsel_(OpenTableCursor(modules, "DOCSEL", "cbtArchiveDocSel", "IPRIMARY")),
      firms_(OpenTableCursor(modules, "FIRM", "cbtArchiveFirm", "IPRIMARY")),
      people_(OpenTableCursor(modules, "PEOPLE", "cbtArchivePeople", "IPRIMARY")),
      marks_(*docsel_, session) {
  // The hook is set before the first SetFilter, which applies the default filter's range.
  doc_->OnFilterRecord = [this](TCBDataSet& row) { return Accept(row); };
  SetFilter(filter_);
}

ArchiveFolder::~ArchiveFolder() = default;

bool ArchiveFolder::Accept(TCBDataSet& row) {
  // A null date is tested as 0, so that row fails any first-date bound.
  const Value date = row.FieldByName("FDATE").AsValue();
  return filter_.Accepts(date.IsNull() ? 0 : date.AsDate(),
                         [&] { return pay_cache_.Get(*payments_, row).state; });
}

// The old UID is taken before the range changes. Filtering stays off while the index and range
// switch, and comes back on only when dates or pay states need it.
void ArchiveFolder::SetFilter(const ArchiveFilter& filter, bool keep_position) {
  const int64_t uid = keep_position && !doc_->IsEmpty() ? CurrentUid() : 0;
  filter_ = filter;
  const ArchiveRange range = RangeOf(filter_, folder_, kind_.type);
  doc_->SetFiltered(false);
  doc_->SetIndexName(range.tag);
  doc_->SetRange(range.key, range.key);
  doc_->SetFiltered(filter_.NeedsRecordFilter());
  if (uid > 0) Locate(uid);
}

void ArchiveFolder::SetSortOrder(int order) {
  ArchiveFilter f = filter_;
  f.sort_order = order;
  SetFilter(f, true);
}

std::vector<std::string> ArchiveFolder::LoadFilter(const SettingsImage& settings) {
  LoadedFilter loaded =
      ks::LoadFilter(settings, kind_, folder_, [this](int64_t uid) { return firms_->FindKey(Key10(uid)); });
  SetFilter(loaded.filter);
  return loaded.notes;
}

void ArchiveFolder::SaveFilter(SettingsImage& settings) const {
  ks::SaveFilter(settings, kind_, folder_, filter_);
}

// Unknown and non-positive UIDs are cached as empty names. The returned reference survives later
// inserts, because unordered_map keeps element references on rehash, but not ClearPayCache.
const std::string& ArchiveFolder::FirmName(int64_t uid) {
  auto it = firm_names_.find(uid);
  if (it != firm_names_.end()) return it->second;
  std::string name;
  if (uid > 0 && firms_->FindKey(Key10(uid))) name = TrimRight(firms_->FieldByName("SHRTNAME").AsString());
  return firm_names_.emplace(uid, std::move(name)).first->second;
}

std::string ArchiveFolder::PeopleName(int64_t uid) {
  if (uid > 0 && people_->FindKey(Key10(uid))) return TrimRight(people_->FieldByName("SCNDNAME").AsString());
  return {};
}

PayInfo ArchiveFolder::PayOfCurrent() { return pay_cache_.Get(*payments_, *doc_); }

Value ArchiveFolder::ValueOf(const std::string& field) {
  TCBDataSet& row = *doc_;
  if (field == "FRMNAME") return Value(FirmName(row.FieldByName("FIRM").AsInteger()));
  if (field == "PRTNAME") return Value(FirmName(row.FieldByName("PARTNER").AsInteger()));
  if (field == "SELECTED") return Value(marks_.IsMarked(kind_.type, row.FieldByName("UID").AsInteger()));
  if (field == "PAYSUM") return Value(PayOfCurrent().paid);
  if (field == "PAYMODE") return Value(static_cast<int64_t>(PayModeOf(PayOfCurrent().state)));
  if (field == "PAYSTATE") return Value(static_cast<int64_t>(PayOfCurrent().state));
  // CALC1 depends on the class: either the SCNDNAME of PEOPLEID, or the PURPOSE value of the
  // FCOMPLEX memo when that value is a string. Anything else gives an empty string.
  if (field == "CALC1") {
    switch (class_.calc1) {
      case Calc1::PeopleName: return Value(PeopleName(row.FieldByName("PEOPLEID").AsInteger()));
      case Calc1::Purpose: {
        const Value purpose = ComplexValueOfMemo(row.FieldByName("FCOMPLEX").AsString(), "PURPOSE");
        return Value(purpose.type() == ValueType::String ? purpose.AsString() : std::string());
      }
      case Calc1::None: break;
    }
    return Value(std::string());
  }
  if (field == "CALC2" || field == "CALC3") return Value(std::string());
  return row.FieldByName(field).AsValue();
}

void ArchiveFolder::ClearPayCache() {
  pay_cache_.Clear();
  firm_names_.clear();
  // The cached pay states and names are dropped first, so the reread list shows fresh values; the
  // cursor then returns to the same document if it still shows.
  const int64_t uid = doc_->IsEmpty() ? 0 : CurrentUid();
  doc_->Refresh();
  if (uid > 0) Locate(uid);
}

int64_t ArchiveFolder::CurrentUid() { return doc_->IsEmpty() ? -1 : doc_->FieldByName("UID").AsInteger(); }

bool ArchiveFolder::Locate(int64_t uid) {
  if (uid <= 0) return false;
  // The record through the primary tag of a twin, then checked against the list.
  TCBDataSet* twin = modules_.find.FindTable("DOC");
  if (!twin->Active()) twin->Open();
  twin->SetIndexName("IPRIMARY");
  if (!twin->FindKey(Key10(uid))) return false;
  // The twin's record number is applied to the ranged, filtered cursor. If the cursor does not
  // land on it, the document is outside the list, and the old position is restored.
  const uint32_t recno = twin->RecNo();
  const uint32_t was = doc_->IsEmpty() ? 0 : doc_->RecNo();
  doc_->SetRecNo(recno);
  if (!doc_->IsEmpty() && doc_->RecNo() == recno) return true;
  if (was) doc_->SetRecNo(was);
  return false;
}

std::vector<int64_t> ArchiveFolder::Uids() {
  std::vector<int64_t> out;
  const uint32_t was = doc_->IsEmpty() ? 0 : doc_->RecNo();
  TCBField& uid = doc_->FieldByName("UID");
  // The previous record is restored only when there was one.
  for (doc_->First(); !doc_->Eof(); doc_->Next()) out.push_back(uid.AsInteger());
  if (was) doc_->SetRecNo(was);
  return out;
}

std::pair<double, double> ArchiveFolder::DateBounds() {
  // This is a separate cursor over folder and type only, so the filter's dates, firm and partner
  // do not change the bounds.
  auto dates = OpenTableCursor(modules_, "DOC", "cbtArchiveDates", "IDATE");
  const std::string key = Key10(folder_) + Key10(kind_.type);
  dates->SetRange(key, key);
  if (dates->IsEmpty()) return {0, 0};
  auto date = [&] {
    const Value v = dates->FieldByName("FDATE").AsValue();
    return v.IsNull() ? 0.0 : v.AsDate();
  };
  dates->First();
  const double first = date();
  dates->Last();
  return {first, date()};
}

bool ArchiveFolder::ToggleMark() {
  if (doc_->IsEmpty()) return false;
  const bool marked = marks_.Toggle(kind_.type, CurrentUid());
  return marked;
}

void ArchiveFolder::ClearMarks() { marks_.ClearKind(kind_.type); }

void ArchiveFolder::MoveToDocuments() {
  if (doc_->IsEmpty()) return;
  // A lock held here or elsewhere refuses the move before any edit.
  if (doc_->RecordIsLocked() || doc_->IsLockedHere()) throw Exception(kDocumentHeld);
  if (!doc_->LockRecord()) throw Exception(kDocumentHeld);
  try {
    doc_->Edit();
    doc_->FieldByName("FOLDER").SetAsInteger(kDocumentsFolder);
    doc_->Post();
  } catch (...) {
    if (doc_->State() != DataSetState::Browse) doc_->Cancel();
    doc_->UnlockAll();
    throw;
  }
  doc_->UnlockAll();
  doc_->Refresh();
}

}  // namespace ks
