#include "money/cost.h"

#include <cmath>

#include "base/errors.h"
#include "money/roundmoney.h"
#include "money/sum.h"

namespace ks {

void TKSCost::SetPrice(double price) {
  price_ = price;
  fixed_price_.reset();
  Recalculate();
}

void TKSCost::SetFixedPrice(std::optional<double> price) {
  fixed_price_ = price;
  Recalculate();
}

void TKSCost::SetRate(double rate) {
  rate_ = rate;
  if (std::fabs(rate) > kRateTolerance) has_vat_ = true;
  Recalculate();
}

void TKSCost::SetRateSign(bool contained) {
  rate_ = contained ? -std::fabs(rate_) : std::fabs(rate_);
  Recalculate();
}

void TKSCost::SetHasVAT(bool on) {
  has_vat_ = on;
  if (!on) rate_ = 0;
  Recalculate();
}

void TKSCost::SetHasNSP(bool on) {
  has_nsp_ = on;
  Recalculate();
}

void TKSCost::SetCount(double count) {
  count_ = count;
  Recalculate();
}

void TKSCost::SetAll(double price, std::optional<double> fixed_price, double rate, bool has_vat, bool has_nsp,
                     double count, int curr_id) {
  price_ = price;
  fixed_price_ = fixed_price;
  has_vat_ = has_vat || std::fabs(rate) > kRateTolerance;
  rate_ = has_vat_ ? rate : 0;
  has_nsp_ = has_nsp;
  count_ = count;
  curr_id_ = curr_id;
  Recalculate();
}

void TKSCost::SetCurrency(int curr_id) {
  curr_id_ = curr_id;
  Recalculate();
}

void TKSCost::ChangeCurrency(int curr_id) {
  price_ = RoundMoney(owner_.ConvertAmount(price_, curr_id_, curr_id));
  fixed_price_.reset();
  curr_id_ = curr_id;
  Recalculate();
}

double TKSCost::AnyPrice() const {
  if (fixed_price_) return *fixed_price_;
  const int target = owner_.DocCurrID() != 0 ? owner_.DocCurrID() : owner_.AnyCurrID();
  return owner_.ConvertAmount(price_, curr_id_, target);
}

// A document kept in its currency takes the lines of that currency as they
// are and converts rouble lines into it; a document kept in roubles
// converts the lines of other currencies into roubles. The document's
// currency is DocCurrID, so a document whose currency comes from the
// default still puts its lines where its totals are read.
double TKSCost::InputPrice() const {
  if (owner_.Mode() == TKSSumMode::smMultipleCurrency) return price_;
  if (owner_.ByCurr()) {
    const int doc_curr = owner_.DocCurrID();
    if (curr_id_ != 0) {
      if (curr_id_ != doc_curr) throw Exception(kCurrencyMismatch);
      return price_;
    }
    return fixed_price_ ? *fixed_price_ : owner_.ConvertAmount(price_, 0, doc_curr);
  }
  if (curr_id_ != 0) return fixed_price_ ? *fixed_price_ : owner_.ConvertAmount(price_, curr_id_, 0);
  return price_;
}

void TKSCost::Recalculate() {
  const double nsp = owner_.UseNSP() && has_nsp_ ? owner_.NSP() : 0.0;
  results_ = ComputeCost(InputPrice(), count_, rate_, nsp, owner_.BySum());
  if (OnChange) OnChange(*this);
}

}  // namespace ks
