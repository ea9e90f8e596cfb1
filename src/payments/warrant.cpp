/*
 * Cash order frame on top of the cost document frame. After the base creates, loads or refreshes a
 * document, the currency lookup is set from the cost's currency. An edited currency goes into the
 * cost, and an edited partner empties the person. Saving refuses a person outside the partner's
 * firm.
 */
#include "payments/warrant.h"

#include "base/errors.h"
#include "base/keytext.h"
#include "base/rucase.h"
#include "dictionaries/rangescope.h"
#include "payments/personvars.h"
#include "storage/cbdataset.h"
#include "storage/datamodules.h"

namespace ks {
namespace {

constexpr const char* kCurrId = "CURRID";

}  // namespace

TfmeWarrant::TfmeWarrant(const FrameContext& context, int type, VatSignMode sign_mode)
    : TfmeCostDoc(context, type, sign_mode) {
  // Registers CURRID as a lookup over CURREXCH; ShowCurrency and ValueEdited reach it by the same
  // name.
  AddValue(ControlKind::Lookup, kCurrId, "CURREXCH");
}

std::vector<std::pair<int64_t, std::string>> TfmeWarrant::PartnerPeople() const {
  std::vector<std::pair<int64_t, std::string>> people;
  const int64_t partner = Partner();
  TCBDataSet* table = Context().modules.find.FindTable("PEOPLE");
  if (partner <= 0 || !table) return people;
  // While scope lives, PEOPLE holds only rows whose INAME key equals the partner's key text; for
  // example, partner 42 gives Str(42, 10).
  RangeScope scope(*table, "INAME", Str(static_cast<double>(partner), 10));
  for (table->First(); !table->Eof(); table->Next())
    people.emplace_back(table->FieldByName("UID").AsInteger(),
                        TrimRight(table->FieldByName("SCNDNAME").AsString()));
  return people;
}

void TfmeWarrant::NewDocument() {
  TfmeCostDoc::NewDocument();
  ShowCurrency();
}

void TfmeWarrant::LoadDocument() {
  TfmeCostDoc::LoadDocument();
  ShowCurrency();
  // The enabled state depends on the partner just loaded, so the view is told after loading;
  // nothing is raised when no handler is set.
  if (OnPersonEnabled) OnPersonEnabled(PersonEnabled());
}

void TfmeWarrant::RefreshView() {
  TfmeCostDoc::RefreshView();
  ShowCurrency();
}

void TfmeWarrant::ShowCurrency() {
  const int curr = Cost().CurrID();
  BeginUpdate();
  // A currency of 0 or less shows as an empty value.
  SetValue(kCurrId, curr > 0 ? Value(int64_t{curr}) : Value());
  EndUpdate();
}

void TfmeWarrant::ValueEdited(std::string_view name) {
  TfmeCostDoc::ValueEdited(name);
  if (SameText(name, kCurrId)) {
    try {
      // An empty or unreadable key becomes 0, meaning no currency.
      ChooseCurrency(static_cast<int>(KeyTaken(GetValue(kCurrId)).value_or(0)));
    } catch (...) {
      ShowCurrency();  // the drop-down goes back to the currency the amount still has
      throw;
    }
    return;
  }
  if (!SameText(name, "PARTNER")) return;
  BeginUpdate();
  // The old partner's person no longer fits, so it is emptied.
  SetValue("PEOPLEID", Value());
  EndUpdate();
  if (OnPersonEnabled) OnPersonEnabled(PersonEnabled());
}

void TfmeWarrant::CheckValues() const {
  TfmeCostDoc::CheckValues();
  const auto person = KeyTaken(GetValue("PEOPLEID"));
  // An empty or nonpositive person passes without the firm check.
  if (person && *person > 0 && !PersonOfFirm(Context().modules.find, *person, Partner()))
    throw Exception(kPersonNotOfPartner);
}

void TfmeWarrant::AddReportVariables(report::ReportVariables& vars) {
  TfmeCostDoc::AddReportVariables(vars);
  SetPersonVariables(vars, "Представитель", KeyTaken(GetValue("PEOPLEID")).value_or(0),
                     Context().modules.find);
}

}  // namespace ks
