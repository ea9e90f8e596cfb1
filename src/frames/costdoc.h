// TfmeCostDoc: the frame base of the kinds that carry exactly one amount
// (payment order and request, cash orders, bank cash slips, contract).
//
// The frame holds one TKSCost on its sum (count 1, no fixed price) and
// three values of its own, stored in the complex list on every save:
// PRICE (the amount), NDS (the signed VAT rate × 100: negative contained,
// positive added, 0 none) and CURRID (the cost's currency, 0 for roubles).
// PRICE and NDS are bound values: setting one runs the rule of typing it.
//
// The VAT rate edit shows the rate's magnitude; the radio buttons
// "Выделить" / "Начислить" give its sign, within the kind's sign mode:
// contained always (payment order and request), by the buttons (every
// other one-line kind) or added always.
#pragma once

#include <functional>

#include "frames/docframe.h"
#include "money/cost.h"

namespace ks {

enum class VatSignMode { Contained = -1, ByButtons = 0, Added = 1 };

class TfmeCostDoc : public TfmeDoc {
 public:
  TfmeCostDoc(const FrameContext& context, int type, VatSignMode sign_mode = VatSignMode::ByButtons);

  void NewDocument() override;

  VatSignMode SignMode() const { return sign_mode_; }
  const TKSCost& Cost() const { return cost_; }

  // --- The user's edits (each does nothing while the frame is updating) ---
  // The amount is the bound value PRICE. The VAT rate edit: the magnitude in per cent as typed.
  void VatRateEdited(double value);
  // "Выделить" (contained) or "Начислить" (added) clicked.
  void VatSignClicked(bool contained);
  // The currency drop-down: a currency's UID, or 0 for roubles ("р.").
  virtual void ChooseCurrency(int curr_id);

  // --- What the VAT controls show ---
  double VatRateShown() const { return vat_shown_; }  // the magnitude in per cent
  bool ContainedChecked() const { return contained_checked_; }
  // Raised after the VAT controls' state changed (the view redraws them).
  std::function<void()> OnShowCost;

 protected:
  void LoadDocument() override;
  void StoreDocument() override;
  void RefreshView() override;
  void Recalculate() override { Recompute(); }
  void ValueEdited(std::string_view name) override;

  // The kind's part of the recompute, after the cost is added to the sum.
  virtual void RecomputeHook() {}
  // What the kind shows of the sum, after every recompute of RefreshView.
  virtual void RefreshDisplays() {}

  // Resets the sum and adds the cost in the document's currency.
  void Recompute();
  // The amount and VAT controls from the cost.
  void ShowCost();
  // Raises the sum's change (which recomputes through RefreshView).
  void RaiseSumChange();

 private:
  double SignedRate(double typed, double current) const;
  // The value NDS from the cost's rate (the rate edit keeps what was typed).
  void ShowStoredRate();

  VatSignMode sign_mode_;
  TKSCost cost_{Sum()};
  double vat_shown_ = 0;
  bool contained_checked_ = false;  // a new frame has "Начислить" checked
};

}  // namespace ks
