#include "archive/paystate.h"

#include "base/keytext.h"
#include "money/roundmoney.h"

namespace ks {

int64_t DocumentCurrency(bool by_currency, int64_t currency_id) { return by_currency ? currency_id : 0; }

int PayStateOf(bool has_payments, double paid, double document_sum) {
  if (!has_payments) return kUnpaid;
  return ToKopecks(paid) < ToKopecks(document_sum) ? kPartlyPaid : kPaid;
}

PayInfo ReadPayInfo(TCBDataSet& payments, int64_t document, int64_t currency, double document_sum) {
  if (!payments.Active()) payments.Open();
  if (payments.IndexName() != "IDOCCURR") payments.SetIndexName("IDOCCURR");
  const std::string key = Str(static_cast<double>(document), 10) + Str(static_cast<double>(currency), 10);
  PayInfo info;
  bool any = false;
  if (payments.FindKey(key)) {
    TCBField& doc = payments.FieldByName("FDOC");
    TCBField& curr = payments.FieldByName("FCURR");
    TCBField& cost = payments.FieldByName("FCOST");
    for (; !payments.Eof() && doc.AsInteger() == document && curr.AsInteger() == currency; payments.Next()) {
      any = true;
      info.paid += cost.AsFloat();
    }
  }
  info.state = PayStateOf(any, info.paid, document_sum);
  return info;
}

PayInfo ReadPayInfo(TCBDataSet& payments, TCBDataSet& row) {
  const int64_t currency =
      DocumentCurrency(row.FieldByName("BYCURR").AsBoolean(), row.FieldByName("CURRID").AsInteger());
  return ReadPayInfo(payments, row.FieldByName("UID").AsInteger(), currency,
                     row.FieldByName("FSUM").AsFloat());
}

const PayInfo& PayStateCache::Get(TCBDataSet& payments, TCBDataSet& row) {
  const int64_t uid = row.FieldByName("UID").AsInteger();
  auto it = states_.find(uid);
  if (it == states_.end()) it = states_.emplace(uid, ReadPayInfo(payments, row)).first;
  return it->second;
}

}  // namespace ks
