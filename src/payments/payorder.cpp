/*
 * Implements the payment order frame on top of TfmeQuarta. It adds the payment term, status and
 * tax fields, stamps a new order with the setting's rule set, and afterwards reads that set back
 * from the stored PAYRULES value. A length hint for each tax field is raised after a new order,
 * after a load and after each edit of a tax field. The tax wizard fills the fields and may pick
 * the payee firm or add it to the firms. The budget-lines window is run through the dialog
 * pointer. Saving asks when the lines' sum disagrees with the amount, and Facts reports the tax
 * fields together with their rule set.
 */
#include "payments/payorder.h"

#include <algorithm>
#include <initializer_list>

#include "base/errors.h"
#include "base/keytext.h"
#include "base/numtext.h"
#include "base/rucase.h"
#include "base/userinterface.h"
#include "dictionaries/firmcard.h"
#include "storage/cbdataset.h"
#include "storage/datamodules.h"
#include "documents/doccontrol.h"
#include "money/roundmoney.h"

namespace ks {
namespace {

constexpr const char* kPayRules = "PAYRULES";

std::string Kopecks2(int64_t kopecks) {
  // For example, 123456 kopecks gives 1234.56, written with the system's decimal separator.
  return FloatToFixed(static_cast<double>(kopecks) / 100.0, 2, SystemFormat().decimal_separator);
}

struct ExpectedLength {
  const char* name;
  // When a list holds more than one length, any of them is accepted.
  std::initializer_list<size_t> older, today;
};
const ExpectedLength kExpectedLengths[] = {
    {"P_CLASS", {20}, {20}},  {"P_OKAT", {11}, {8, 11}}, {"P_BASE", {2}, {2}},
    {"P_PERIOD", {10}, {10}}, {"P_DOCDT", {10}, {10}},   {"P_KIND", {2}, {2}},
};

bool IsTaxField(std::string_view name) {
  // Compares without regard to case, so ValueEdited recognises a tax field whatever case the name
  // arrives in.
  return std::any_of(std::begin(kTaxFieldNames), std::end(kTaxFieldNames),
                     [&](const char* n) { return SameText(n, name); });
}

}  // namespace

std::optional<std::string> BudgetLinesQuestion(double amount, const std::vector<BudgetLine>& lines) {
  if (lines.empty()) return std::nullopt;
  int64_t lines_kopecks = 0;
  // Each line goes through ToKopecks before adding, so the totals are compared as whole numbers of
  // kopecks, not as sums of doubles.
  for (const BudgetLine& line : lines) lines_kopecks += ToKopecks(line.sum_str);
  const int64_t amount_kopecks = ToKopecks(amount);
  if (lines_kopecks == amount_kopecks) return std::nullopt;
  return "Сумма платежного поручения (" + Kopecks2(amount_kopecks) +
         ") не равна сумме по бюджетной классификации (" + Kopecks2(lines_kopecks) + "), продолжить?";
}

bool TaxFieldLengthWrong(PayRuleSet set, std::string_view name, std::string_view text) {
  // An empty field or "0" is never flagged.
  if (text.empty() || text == "0") return false;
  for (const ExpectedLength& e : kExpectedLengths) {
    if (!SameText(e.name, name)) continue;
    // Only Y2026 uses the today lists. For example, an 8-character P_OKAT is wrong under 2008 and
    // accepted under 2026.
    const auto& lengths = set == PayRuleSet::Y2026 ? e.today : e.older;
    return std::find(lengths.begin(), lengths.end(), CharCount(text)) == lengths.end();
  }
  // Names not in the table, such as P_NUM or STATE, are never flagged.
  return false;
}

TfmePayOrder::TfmePayOrder(const FrameContext& context) : TfmeQuarta(context, kPayOrderType) {
  AddValue(ControlKind::Date, "PAYDATE");
  for (const char* name : kTaxFieldNames) AddValue(ControlKind::Edit, name);
  AddValue(ControlKind::Edit, "STATE");
}

void TfmePayOrder::NewDocument() {
  TfmeQuarta::NewDocument();
  // The setting is read once, and the same set supplies the defaults and the PAYRULES value.
  const PayRuleSet set = DefaultPayRuleSet(Context().settings);
  BeginUpdate();
  SetValue("PAYDATE", Value());
  SetValue("STATE", TextGiven(NewDefaults(set).state));
  for (const char* name : kTaxFieldNames) SetValue(name, Value());
  EndUpdate();
  // A new order is made under the rule set of the setting and keeps it.
  Complex().SetComplexStr(kPayRules, PayRuleSetName(set));
  // The hints are raised after PAYRULES is written, so LengthWrong checks against the new order's
  // own rule set.
  for (const char* name : kTaxFieldNames) RaiseLengthHint(name);
  // Filling in defaults does not count as a user change.
  SetModified(false);
}

// A missing or unrecognised PAYRULES value maps to the 2008 rules through StoredPayRuleSet.
PayRuleSet TfmePayOrder::RuleSet() const { return StoredPayRuleSet(Complex().ComplexStr(kPayRules)); }

bool TfmePayOrder::LengthWrong(std::string_view name) const {
  return TaxFieldLengthWrong(RuleSet(), name, TextTaken(GetValue(name)));
}

void TfmePayOrder::RaiseLengthHint(const std::string& name) {
  if (OnLengthHint) OnLengthHint(name, LengthWrong(name));
}

void TfmePayOrder::LoadDocument() {
  TfmeQuarta::LoadDocument();
  for (const char* name : kTaxFieldNames) RaiseLengthHint(name);
}

void TfmePayOrder::ValueEdited(std::string_view name) {
  TfmeQuarta::ValueEdited(name);
  // The handler gets the name in upper case, as written in kTaxFieldNames, whatever case the edit
  // reported.
  if (IsTaxField(name)) RaiseLengthHint(RuUpper(name));
}

// --- The wizard and the lines window ----------------------------------------------------

bool TfmePayOrder::RunTaxWizard() {
  // Without a wizard the button does nothing.
  if (!tax_wizard) return false;
  NamedValues values{{"result", ""}, {"Rules", std::string(PayRuleSetName(RuleSet()))}};
  if (!tax_wizard(values)) return false;
  // Only the answers the wizard returned are applied; the other fields keep their values.
  for (const WizardValue& w : kWizardValues)
    if (const auto it = values.find(w.answer); it != values.end()) SetValue(w.field, TextGiven(it->second));
  ChoosePayee(values);
  return true;
}

void TfmePayOrder::ChoosePayee(const NamedValues& values) {
  auto given = [&](const char* name) {
    const auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
  };
  FirmValues payee;
  const std::pair<const char*, const char*> kPayeeFields[] = {
      {"SHRTNAME", "PayeeName"}, {"FULLNAME", "PayeeName"}, {"INN", "PayeeINN"},         {"KPP", "PayeeKPP"},
      {"BIK", "PayeeBIK"},       {"RASDEP", "PayeeAccount"}, {"CORDEP", "PayeeCorrAccount"}};
  for (const auto& [field, answer] : kPayeeFields) payee[field] = given(answer);
  // Without a payee INN the partner is left unchanged.
  if (payee["INN"].empty()) return;

  TCBDataSet& firms = *Context().modules.find.FindTable("FIRM");
  // The table is opened here only if it is not already active.
  if (!firms.Active()) firms.Open();
  for (firms.First(); !firms.Eof(); firms.Next()) {
    // Stored values have trailing spaces trimmed before an exact comparison; the wizard's values
    // are compared as given.
    auto same = [&](const char* field) { return TrimRight(firms.FieldByName(field).AsString()) == payee[field]; };
    // The first firm matching INN, KPP and account becomes the partner, and no question is asked.
    if (same("INN") && same("KPP") && same("RASDEP")) {
      SetPartner(firms.FieldByName("UID").AsInteger());
      return;
    }
  }
  const std::string question = "Получателя \"" + payee["SHRTNAME"] + "\" (ИНН " + payee["INN"] +
                               ") нет в справочнике организаций. Добавить его?";
  // Any answer other than Yes leaves the partner unchanged.
  if (Context().ui.Ask(question, MessageKind::Confirmation, Buttons::YesNo) != Answer::Yes) return;
  TCBDataSet& list = *Context().modules.dict.lists.ByTable("FIRM");
  list.Append();
  TFirmCard card(list, Context().modules, /*own_firm=*/false);
  int64_t uid = 0;
  try {
    uid = card.Accept(payee);
  } catch (...) {
    card.Cancel();
    throw;
  }
  SetPartner(uid);
}

std::string TfmePayOrder::PayerTreasuryAccount() const { return FirmField(Firm(), "OFKDEP"); }

std::string TfmePayOrder::PayeeTreasuryCode() const {
  const std::string code = FirmField(Partner(), "OFKCODE");
  // An empty OFKCODE falls back to the partner's RASDEP.
  return code.empty() ? FirmField(Partner(), "RASDEP") : code;
}

bool TfmePayOrder::EditBudgetLines() {
  if (!budget_dialog) return false;
  // The ks:: qualifier is needed because this member function's own name would otherwise hide the
  // free function.
  if (!ks::EditBudgetLines(*budget_dialog, BudgetLines(), Context().settings, PayerTreasuryAccount(),
                           PayeeTreasuryCode()))
    return false;
  SetModified(true);
  return true;
}

// --- Save and findings -------------------------------------------------------------------

void TfmePayOrder::BeforeSave() {
  TfmeQuarta::BeforeSave();
  const auto question = BudgetLinesQuestion(Cost().Price(), BudgetLines());
  // Abort ends the save when the user answers anything other than Yes.
  if (question && Context().ui.Ask(*question, MessageKind::Warning, Buttons::YesNo) != Answer::Yes) Abort();
}

PaymentFacts TfmePayOrder::Facts() const {
  PaymentFacts facts = TfmeQuarta::Facts();
  auto text = [this](const char* name) { return TextTaken(GetValue(name)); };
  TaxFields fields{text("STATE"), text("P_CLASS"), text("P_OKAT"), text("P_BASE"), text("P_PERIOD"),
                   text("P_NUM"), text("P_DOCDT"), text("P_KIND"), text("PAYCODE")};
  // The tax fields are paired with the order's own rule set, so checks use the rules the order was
  // made under.
  facts.tax = std::make_pair(RuleSet(), std::move(fields));
  return facts;
}

}  // namespace ks
