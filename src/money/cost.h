// TKSCost: one priced line of a document (the single line of a payment or
// cash order, or a goods line) belonging to the document's sum.
//
// Every change recalculates the line: the input price is brought into the
// document's currency (or taken as a fixed, already converted price), then
// the sum's rules (BySum, the sales tax) and the line's VAT rate give the
// results of ComputeCost.
#pragma once

#include <functional>
#include <optional>

#include "money/costcalc.h"

namespace ks {

class TKSSum;

class TKSCost {
 public:
  explicit TKSCost(TKSSum& owner) : owner_(owner) {}

  TKSSum& Owner() const { return owner_; }
  // Raised after every recalculation.
  std::function<void(TKSCost&)> OnChange;

  double Price() const { return price_; }
  std::optional<double> FixedPrice() const { return fixed_price_; }
  double Rate() const { return rate_; }  // signed VAT fraction
  bool HasVAT() const { return has_vat_; }
  bool HasNSP() const { return has_nsp_; }
  double Count() const { return count_; }
  int CurrID() const { return curr_id_; }
  const CostResults& Results() const { return results_; }

  // Also makes the fixed price absent.
  void SetPrice(double price);
  void SetFixedPrice(std::optional<double> price);
  // A rate above kRateTolerance in magnitude also sets HasVAT.
  void SetRate(double rate);
  // Forces the rate contained (negative) or added (positive), keeping its
  // magnitude.
  void SetRateSign(bool contained);
  // False also sets the rate to 0.
  void SetHasVAT(bool on);
  void SetHasNSP(bool on);
  void SetCount(double count);
  // Every field at once, one recalculation; the rate and HasVAT follow the
  // rules of their own setters.
  void SetAll(double price, std::optional<double> fixed_price, double rate, bool has_vat, bool has_nsp,
              double count, int curr_id);
  // The line's currency, the price left as it is.
  void SetCurrency(int curr_id);
  // The line's currency with its price converted: Price becomes the rounded
  // converted price and the fixed price is dropped.
  void ChangeCurrency(int curr_id);

  // The price in the "any" currency: the fixed price, or the price converted
  // into DocCurrID (AnyCurrID when that is 0).
  double AnyPrice() const;
  // The unit price the taxes are computed from, in the document's currency.
  // Fails with "Currency mismatch" for a line in another currency than a
  // document kept in its currency.
  double InputPrice() const;

  // Recomputes the results and raises OnChange.
  void Recalculate();

 private:
  TKSSum& owner_;
  double price_ = 0;
  std::optional<double> fixed_price_;
  double rate_ = 0;
  bool has_vat_ = false;
  bool has_nsp_ = true;
  double count_ = 1.0;
  int curr_id_ = 0;
  CostResults results_;
};

}  // namespace ks
