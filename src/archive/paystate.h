// The pay state of a document: whether its payments in its own currency
// cover its sum. One function decides it for the archive, the command line
// and the archive reports, so a register never disagrees with the list it
// was printed from.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "storage/cbdataset.h"

namespace ks {

enum PayState : int { kUnpaid = 0, kPartlyPaid = 1, kPaid = 2 };
// A set of pay states: bit (1 << state) for each member; 7 holds all three.
inline constexpr uint8_t kAllPayStates = 7;
inline constexpr uint8_t PayStateBit(int state) { return static_cast<uint8_t>(1u << state); }

struct PayInfo {
  double paid = 0;  // the sum of the payments that count
  int state = kUnpaid;
};

// The currency a document's payments must be in: CURRID when it is kept in
// that currency (BYCURR), else roubles (0).
int64_t DocumentCurrency(bool by_currency, int64_t currency_id);

// The state from the payments that count, compared in kopecks: no payment
// row is unpaid; a paid sum below the document's sum is partly paid.
int PayStateOf(bool has_payments, double paid, double document_sum);

// The payments of a document in a currency, through tag IDOCCURR of a
// PAYMENT dataset (its order is changed to that tag).
PayInfo ReadPayInfo(TCBDataSet& payments, int64_t document, int64_t currency, double document_sum);
// The same for the DOC row a dataset stands on (UID, FSUM, CURRID, BYCURR).
PayInfo ReadPayInfo(TCBDataSet& payments, TCBDataSet& document_row);

// Pay states by document UID, filled as rows are asked for; emptied when
// payments may have changed.
class PayStateCache {
 public:
  const PayInfo& Get(TCBDataSet& payments, TCBDataSet& document_row);
  void Clear() { states_.clear(); }
  size_t Size() const { return states_.size(); }

 private:
  std::unordered_map<int64_t, PayInfo> states_;
};

}  // namespace ks
