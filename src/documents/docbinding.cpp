#include "documents/docbinding.h"

#include "base/errors.h"
#include "base/keytext.h"
#include "documents/keyvalue.h"
#include "storage/cbdataset.h"

namespace ks {
namespace {

constexpr size_t kRefNameWidth = 8;
constexpr std::string_view kDocTable = "DOC";

// A stored column of the document row (the computed isLocked is none).
TCBField* ColumnOf(TCBDataSet& doc, std::string_view name) {
  TCBField* field = doc.FindField(std::string(name));
  return field && !field->Calculated() ? field : nullptr;
}

std::string RefKey(int64_t doc_uid, std::string_view ref_name) {
  if (ref_name.empty() || CharCount(ref_name) > kRefNameWidth)
    throw Exception("Имя ссылки \"" + std::string(ref_name) + "\" должно иметь от 1 до 8 символов");
  return PadRight(kDocTable, kRefNameWidth) + KeyNumber(doc_uid) + PadRight(ref_name, kRefNameWidth);
}

// Positions EXTREF on the row of the reference; false when there is none.
bool FindRef(TCBDataSet& extref, const std::string& key) {
  if (extref.IndexName() != "IFIELD") extref.SetIndexName("IFIELD");
  return extref.FindKey(key);
}

}  // namespace

ComplexList ReadComplexList(TCBDataSet& doc) {
  ComplexList list;
  list.LoadFromMemo(doc.FieldByName("FCOMPLEX").AsString());
  return list;
}

void WriteComplexList(TCBDataSet& doc, const ComplexList& list) {
  doc.FieldByName("FCOMPLEX").SetAsString(list.MemoText());
}

void LoadBoundValues(const std::vector<IKSDocControl*>& controls, TCBDataSet& doc, const ComplexList& list,
                     TCBDataSet& extref) {
  const int64_t doc_uid = doc.FieldByName("UID").AsInteger();
  for (IKSDocControl* control : controls) {
    const std::string name = control->ControlField();
    if (IsExtRefName(name))
      control->SetValue(ReadExtRef(extref, doc_uid, ExtRefName(name)));
    else if (TCBField* column = ColumnOf(doc, name))
      control->SetValue(column->AsValue());
    else
      control->SetValue(list.ComplexValue(name));
  }
}

void StoreBoundValues(const std::vector<IKSDocControl*>& controls, TCBDataSet& doc, ComplexList& list) {
  ComplexList stored = list;
  for (IKSDocControl* control : controls) {
    const std::string name = control->ControlField();
    if (IsExtRefName(name)) continue;
    if (TCBField* column = ColumnOf(doc, name))
      column->SetValue(control->GetValue());
    else
      stored.SetComplexValue(name, control->GetValue());
  }
  list = std::move(stored);
}

void SaveExtRefs(const std::vector<IKSDocControl*>& controls, TCBDataSet& extref, int64_t doc_uid) {
  for (IKSDocControl* control : controls) {
    const std::string name = control->ControlField();
    if (IsExtRefName(name)) WriteExtRef(extref, doc_uid, ExtRefName(name), control->GetValue());
  }
}

Value ReadExtRef(TCBDataSet& extref, int64_t doc_uid, std::string_view ref_name) {
  if (!FindRef(extref, RefKey(doc_uid, ref_name))) return Value();
  return Value(extref.FieldByName("FREF").AsInteger());
}

void WriteExtRef(TCBDataSet& extref, int64_t doc_uid, std::string_view ref_name, const Value& value) {
  const bool found = FindRef(extref, RefKey(doc_uid, ref_name));
  if (value.IsNullOrEmpty()) {
    if (found) extref.Delete();
    return;
  }
  if (found) {
    extref.Edit();
  } else {
    extref.Append();
    extref.FieldByName("FTABLE").SetAsString(std::string(kDocTable));
    extref.FieldByName("FUID").SetAsInteger(doc_uid);
    extref.FieldByName("FNAME").SetAsString(std::string(ref_name));
  }
  try {
    extref.FieldByName("FREF").SetAsInteger(ValidInteger(value).value_or(0));
    extref.Post();
  } catch (...) {
    extref.Cancel();
    throw;
  }
}

}  // namespace ks
