/*
 * Frame for the cash receipt order: it registers the order's fields, tracks whether the amount was
 * entered on the order itself, and saves that flag as SOLID in the complex. While the flag is
 * true, refreshing the displays rewrites TAXPART from the sum. FillFrom runs the fill plan, which
 * may write several orders, and opens the last one.
 */
#include "payments/inwarrant.h"

#include "money/sum.h"

namespace ks {
namespace {

constexpr const char* kTaxPart = "TAXPART";
constexpr const char* kClearedOnNew[] = {"BASIS",  "TAXPART", "DEBIT",    "SUBCODE",
                                         "ALTDEP", "ANACCNT", "DESTCODE", "APPLET"};

}  // namespace

TfmeInWarrant::TfmeInWarrant(const FrameContext& context)
    : TfmeWarrant(context, kInWarrantType, VatSignMode::ByButtons) {
  for (const char* name : {"DEBIT", "SUBCODE", "ALTDEP", "ANACCNT", "DESTCODE"})
    AddValue(ControlKind::Edit, name);
  AddValue(ControlKind::Lookup, "PEOPLEID", "PEOPLE");
  for (const char* name : {"BASIS", "TAXPART", "APPLET"}) AddValue(ControlKind::Edit, name);
  // Every change of the sum the user makes (amount, rates, currency) marks
  // the amount as entered here.
  std::function<void()> base = Sum().OnChange;
  // The hook chains to the previous OnChange; changes made inside an update bracket are treated as
  // programmatic and leave the flag alone.
  Sum().OnChange = [this, base] {
    if (!Updating()) SetSolid(true);
    if (base) base();
  };
}

void TfmeInWarrant::SetSolid(bool solid) {
  // Returning early means OnSolidChange fires only on a real change, not on every call.
  if (solid_ == solid) return;
  solid_ = solid;
  if (OnSolidChange) OnSolidChange(solid);
}

void TfmeInWarrant::NewDocument() {
  TfmeWarrant::NewDocument();
  BeginUpdate();
  for (const char* name : kClearedOnNew) SetValue(name, Value());
  EndUpdate();
  RefreshDisplays();
  // Cleared last, so a freshly started order is not reported as modified.
  SetModified(false);
}

void TfmeInWarrant::ChooseCurrency(int curr_id) {
  if (!Updating()) SetSolid(true);
  TfmeWarrant::ChooseCurrency(curr_id);
}

void TfmeInWarrant::LoadDocument() {
  TfmeWarrant::LoadDocument();
  // The flag is set before the refresh so that the TAXPART rule uses the loaded value.
  SetSolid(Complex().ComplexBool("SOLID"));
  RefreshDisplays();
}

void TfmeInWarrant::StoreDocument() {
  Complex().SetComplexBool("SOLID", solid_);
  TfmeWarrant::StoreDocument();
}

void TfmeInWarrant::RefreshDisplays() {
  TKSSum& sum = Sum();
  const std::vector<const TKSCurrItem*> items = sum.Items().WithCosts();
  // With no currency item carrying costs, every display is emptied and TAXPART is left untouched.
  if (items.empty()) {
    displays_ = {};
    return;
  }
  const TKSCurrItem& item = *items.front();
  // TAXPART is rewritten only for an entered amount and never while another update is running; the
  // bracket marks the write as programmatic.
  if (solid_ && !Updating()) {
    BeginUpdate();
    SetValue(kTaxPart, Value(sum.StrTax(item)));
    EndUpdate();
  }
  const CostResults& r = Cost().Results();
  displays_.words = sum.StrPrice(item);
  displays_.net = PriceWithFourDecimals(r.NetExact);
  displays_.vat = PriceWithFourDecimals(r.VATExact);
  displays_.nsp = PriceWithFourDecimals(r.NSPExact);
  // The total adds the exact net, VAT and sales-tax parts before formatting to four decimals,
  // rather than adding rounded texts.
  displays_.total = PriceWithFourDecimals(r.NetExact + r.VATExact + r.NSPExact);
}

void TfmeInWarrant::FillFrom(int64_t source_uid) {
  WarrantFill fill(*this, source_uid);
  TfmeWarrant::FillFrom(source_uid);
  WarrantFillAnswers answers = fill.Proposals();
  // A cancelled dialog stops after the base fill has already run; with no dialog set, the
  // proposals are used as they stand.
  if (fill_dialog && !fill_dialog(answers)) return;
  const std::vector<PlannedWarrant> orders = fill.Plan(answers);
  filled_ = fill.Write(orders);
  OpenDocument(filled_.back());
}

void TfmeInWarrant::AddReportVariables(report::ReportVariables& vars) {
  vars.Set("PRICESTR", Value(displays_.words));
  TfmeWarrant::AddReportVariables(vars);
}

}  // namespace ks
