/*
 * Reads and edits a code dictionary through one dataset cursor. Rows walks the whole table and
 * returns the cursor to where it stood, and Find searches what Rows gives. Add appends and Edit
 * locates a row, and both then hand over to Write, which checks the texts, posts the row and
 * cancels it on any failure. Delete goes through DictDelete and turns an abort into false.
 */
#include "payments/taxcodes.h"

#include "base/errors.h"
#include "base/keytext.h"
#include "dictionaries/dicteditors.h"
#include "storage/cbdataset.h"

namespace ks {
namespace {

TaxCode RowOf(TCBDataSet& ds) {
  return {ds.FieldByName("UID").AsInteger(), TrimRight(ds.FieldByName("FNAME").AsString()),
          TrimRight(ds.FieldByName("FNOTE").AsString())};
}

void CheckText(TCBDataSet& ds, const std::string& field, const std::string& text, const char* caption) {
  // The limit is the column's size: with FNAME of size 20, a 21-character code throws "Код длиннее
  // 20 знаков".
  const size_t width = static_cast<size_t>(ds.FieldByName(field).Size());
  if (CharCount(text) > width)
    throw Exception(std::string(caption) + " длиннее " + std::to_string(width) + " знаков");
}

}  // namespace

std::vector<TaxCode> TksTaxCodes::Rows() const {
  std::vector<TaxCode> rows;
  if (!list_ || !list_->Active()) return rows;
  // An empty table has no bookmark; a mark of 0 skips the return after the walk.
  const auto mark = list_->IsEmpty() ? 0 : list_->GetBookmark();
  for (list_->First(); !list_->Eof(); list_->Next()) rows.push_back(RowOf(*list_));
  if (mark) list_->GotoBookmark(mark);
  return rows;
}

std::optional<TaxCode> TksTaxCodes::Find(int64_t uid) const {
  // A UID of 0 is never looked up, so it never matches a row.
  if (!list_ || !list_->Active() || uid == 0) return std::nullopt;
  for (const TaxCode& row : Rows())
    if (row.uid == uid) return row;
  return std::nullopt;
}

int64_t TksTaxCodes::CurrentUid() const {
  if (!list_ || !list_->Active() || list_->IsEmpty()) return 0;
  // A cursor past either end is moved to the first row, so this read can move the table.
  if (list_->Eof() || list_->Bof()) list_->First();
  return list_->FieldByName("UID").AsInteger();
}

int64_t TksTaxCodes::Add(const std::string& code, const std::string& note) {
  if (!list_) throw Exception("Справочник кодов не открыт");
  list_->Append();
  Write(code, note);
  // Read after Write has posted, so this is the UID of the appended row.
  return list_->FieldByName("UID").AsInteger();
}

void TksTaxCodes::Edit(int64_t uid, const std::string& code, const std::string& note) {
  if (!list_ || !LocateUid(*list_, uid)) throw Exception("Код не найден в справочнике");
  list_->Edit();
  Write(code, note);
}

bool TksTaxCodes::Delete(int64_t uid) {
  if (!list_) return false;
  try {
    return DictDelete(*list_, uid);
  } catch (const EAbort&) {
    return false;
  }
}

void TksTaxCodes::Write(const std::string& code, const std::string& note) {
  try {
    // The code is trimmed before the empty test and the length check; the note is stored as given.
    const std::string c = Trim(code);
    if (c.empty()) throw Exception("Не указан код");
    CheckText(*list_, "FNAME", c, "Код");
    CheckText(*list_, "FNOTE", note, "Примечание");
    list_->FieldByName("FNAME").SetAsString(c);
    list_->FieldByName("FNOTE").SetAsString(note);
    list_->Post();
  } catch (...) {
    // Cancel drops the appended or edited row, so a failed check or post does not leave the table
    // in insert or edit state.
    list_->Cancel();
    throw;
  }
}

}  // namespace ks
