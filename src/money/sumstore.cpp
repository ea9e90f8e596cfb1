// The stored form of a document's sum: the DOC row and DOCCRATE.
#include "base/keytext.h"
#include "money/sum.h"
#include "storage/cbdataset.h"

namespace ks {
namespace {

// The DOCCRATE rows of a document lead with Str(DOCID, 10) in the tag IDOC.
std::string DocKey(int64_t doc_uid) { return Str(static_cast<double>(doc_uid), 10); }

// The range read in LoadFromDoc and the key search in SaveRates both rely on the IDOC tag, so they
// share this step; the tag is changed only when another one is current.
void SelectDocTag(TCBDataSet& doccrate) {
  if (doccrate.IndexName() != "IDOC") doccrate.SetIndexName("IDOC");
}

}  // namespace

void TKSSum::LoadFromDoc(TCBDataSet& doc, TCBDataSet& doccrate) {
  // NSP is stored as a percentage and held as a fraction: a stored 20 becomes 0.2 here, and
  // SaveToDoc multiplies it back to 20.
  nsp_ = doc.FieldByName("NSP").AsFloat() / 100.0;
  use_nsp_ = doc.FieldByName("USENSP").AsBoolean();
  curr_id_ = static_cast<int>(doc.FieldByName("CURRID").AsInteger());
  by_curr_ = doc.FieldByName("BYCURR").AsBoolean();

  // The list is rebuilt from the document's rows alone: rows with CURRID 0 are skipped, and for a
  // currency that appears twice the first row's rate wins.
  items_.ClearList();
  const std::string key = DocKey(doc.FieldByName("UID").AsInteger());
  SelectDocTag(doccrate);
  doccrate.SetRange(key, key);
  for (doccrate.First(); !doccrate.Eof(); doccrate.Next()) {
    const auto curr_id = static_cast<int>(doccrate.FieldByName("CURRID").AsInteger());
    if (curr_id != 0 && !items_.Find(curr_id)) items_.Add(curr_id, doccrate.FieldByName("RATE").AsFloat());
  }
  doccrate.CancelRange();
}

void TKSSum::SaveToDoc(TCBDataSet& doc) const {
  doc.FieldByName("FSUM").SetAsFloat(DocFullSum());
  doc.FieldByName("NSP").SetAsFloat(nsp_ * 100.0);
  doc.FieldByName("USENSP").SetAsBoolean(use_nsp_);
  doc.FieldByName("CURRID").SetAsInteger(curr_id_);
  doc.FieldByName("BYCURR").SetAsBoolean(by_curr_);
}

// The rates are collected before any row is deleted. The other currencies are kept only when they
// have a positive Count, and the document's own currency is always added last when it is set.
void TKSSum::SaveRates(TCBDataSet& doccrate, int64_t doc_uid) {
  std::vector<std::pair<int, double>> rates;
  for (const TKSCurrItem& item : items_.List())
    if (item.CurrID != 0 && item.CurrID != curr_id_ && item.Count > 0)
      rates.emplace_back(item.CurrID, item.Rate);
  if (curr_id_ != 0) rates.emplace_back(curr_id_, Item(curr_id_).Rate);

  SelectDocTag(doccrate);
  const std::string key = DocKey(doc_uid);
  while (doccrate.FindKey(key)) doccrate.Delete();
  for (const auto& [curr_id, rate] : rates) {
    doccrate.Append();
    try {
      doccrate.FieldByName("DOCID").SetAsInteger(doc_uid);
      doccrate.FieldByName("CURRID").SetAsInteger(curr_id);
      doccrate.FieldByName("RATE").SetAsFloat(rate);
      doccrate.Post();
    } catch (...) {
      // Cancel drops the half-filled appended record before the error is passed on; rows posted
      // earlier in this loop stay.
      doccrate.Cancel();
      throw;
    }
  }
}

}  // namespace ks
