/*
 * Implements a one-amount document frame. cost_ holds the price, the signed VAT rate as a fraction
 * and the currency, and is fed by the PRICE and NDS values, the rate edit and the sign buttons.
 * Each edit updates cost_ and then raises the sum's change, which resets the sum and adds the cost
 * again. Load reads PRICE, NDS and CURRID from the complex list into cost_ and shows them; store
 * writes them back from cost_. NDS holds the rate times 100, so -20 means a contained rate of 0.2.
 */
#include "frames/costdoc.h"

#include <cmath>

#include "base/rucase.h"
#include "documents/docbinding.h"
#include "money/costcalc.h"

namespace ks {
namespace {

constexpr const char* kPrice = "PRICE";
constexpr const char* kNds = "NDS";
constexpr const char* kCurrId = "CURRID";

// Treats rates within kRateTolerance of zero as no rate, so the sign of a near-zero rate is
// ignored.
bool IsZeroRate(double rate) { return std::abs(rate) < kRateTolerance; }

}  // namespace

TfmeCostDoc::TfmeCostDoc(const FrameContext& context, int type, VatSignMode sign_mode)
    : TfmeDoc(context, type), sign_mode_(sign_mode) {
  AddValue(ControlKind::Float, kPrice);
  AddValue(ControlKind::Float, kNds);
  cost_.SetAll(0, std::nullopt, 0, true, true, 1, 0);
}

// --- Edits ------------------------------------------------------------------------------

double TfmeCostDoc::SignedRate(double typed, double current) const {
  // The fixed modes drop the typed sign: typing 20 gives -0.2 when contained and 0.2 when added.
  // In ByButtons the current rate's sign decides (current -0.1, typed 18 gives -0.18), and with no
  // current rate the checked button decides.
  switch (sign_mode_) {
    case VatSignMode::Contained: return -std::abs(typed) / 100.0;
    case VatSignMode::Added: return std::abs(typed) / 100.0;
    case VatSignMode::ByButtons: break;
  }
  const double sign = !IsZeroRate(current) ? (current < 0 ? -1.0 : 1.0) : (contained_checked_ ? -1.0 : 1.0);
  return typed * sign / 100.0;
}

void TfmeCostDoc::VatRateEdited(double value) {
  if (Updating()) return;
  SetModified(true);
  vat_shown_ = value;
  cost_.SetRate(SignedRate(value, cost_.Rate()));
  // The rate edit keeps what was typed; only NDS is rewritten, under an update so the rewrite does
  // not run the edit rule again.
  ShowStoredRate();
  RaiseSumChange();
}

void TfmeCostDoc::VatSignClicked(bool contained) {
  if (Updating()) return;
  SetModified(true);
  contained_checked_ = contained;
  // Keeps the magnitude and sets the sign; a zero rate stays zero, and only the button state
  // changes.
  cost_.SetRate(contained ? -std::abs(cost_.Rate()) : std::abs(cost_.Rate()));
  ShowStoredRate();
  RaiseSumChange();
}

void TfmeCostDoc::ValueEdited(std::string_view name) {
  if (SameText(name, kPrice)) {
    cost_.SetPrice(FloatTaken(GetValue(kPrice)));
    RaiseSumChange();
  } else if (SameText(name, kNds)) {
    // The stored form given directly: its sign stands for the radio button,
    // its magnitude is typed into the rate edit.
    const double stored = FloatTaken(GetValue(kNds));
    // Only a nonzero rate moves the radio button. In ByButtons the stored sign is taken as is;
    // other modes force the mode's sign, so -20 under Added becomes 0.2.
    if (sign_mode_ == VatSignMode::ByButtons && !IsZeroRate(stored)) contained_checked_ = stored < 0;
    vat_shown_ = std::abs(stored);
    cost_.SetRate(sign_mode_ == VatSignMode::ByButtons ? stored / 100.0 : SignedRate(stored, 0));
    RaiseSumChange();
    // Shows the rate with its forced sign: NDS typed as 20 under Contained is shown as -20.
    ShowCost();
  }
}

void TfmeCostDoc::ChooseCurrency(int curr_id) {
  // The currency first, so that a document kept in its currency always has one.
  if (curr_id != 0) SetCurrency(curr_id);
  SetByCurr(curr_id != 0);
}

void TfmeCostDoc::RaiseSumChange() {
  if (Sum().OnChange) Sum().OnChange();
}

// --- The document's life ---------------------------------------------------------------

void TfmeCostDoc::NewDocument() {
  TfmeDoc::NewDocument();
  // Puts cost_ back to the state the constructor gives it.
  cost_.SetAll(0, std::nullopt, 0, true, true, 1, 0);
  ShowCost();
  Recompute();
}

void TfmeCostDoc::LoadDocument() {
  TfmeDoc::LoadDocument();
  const ComplexList& list = Complex();
  // NDS is stored times 100, so it is divided back into a fraction: -20 gives -0.2.
  cost_.SetAll(list.ComplexFloat(kPrice), std::nullopt, list.ComplexFloat(kNds) / 100.0, true, true, 1,
               list.ComplexInt(kCurrId));
  ShowCost();
  Recompute();
}

void TfmeCostDoc::StoreDocument() {
  TfmeDoc::StoreDocument();
  // The cost is what is stored, whatever the holders show.
  ComplexList& list = Complex();
  list.SetComplexFloat(kPrice, cost_.Price());
  list.SetComplexFloat(kNds, cost_.Rate() * 100.0);
  list.SetComplexInt(kCurrId, cost_.CurrID());
  // The list is written to the document table only after the three values are set on it.
  WriteComplexList(DocumentTable(), list);
}

void TfmeCostDoc::RefreshView() {
  // Recomputes first, so the kind's displays show the current sum.
  Recompute();
  RefreshDisplays();
  TfmeDoc::RefreshView();
}

// --- Recompute and show --------------------------------------------------------------------

void TfmeCostDoc::Recompute() {
  TKSSum& sum = Sum();
  sum.Reset();
  // The cost takes the sum's currency only when the sum is kept in currency, and 0 otherwise.
  cost_.SetCurrency(sum.ByCurr() ? sum.CurrID() : 0);
  sum.AddCost(cost_);
  RecomputeHook();
}

void TfmeCostDoc::ShowStoredRate() {
  BeginUpdate();
  // Under an update, so setting NDS does not run the edit rule.
  SetValue(kNds, Value(cost_.Rate() * 100.0));
  EndUpdate();
}

void TfmeCostDoc::ShowCost() {
  BeginUpdate();
  SetValue(kPrice, Value(cost_.Price()));
  SetValue(kNds, Value(cost_.Rate() * 100.0));
  EndUpdate();
  // Set after EndUpdate from the cost; a zero rate leaves the radio button as it was.
  vat_shown_ = std::abs(cost_.Rate() * 100.0);
  if (!IsZeroRate(cost_.Rate())) contained_checked_ = cost_.Rate() < 0;
  if (OnShowCost) OnShowCost();
}

}  // namespace ks
