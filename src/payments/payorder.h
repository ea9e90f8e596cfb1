// TfmePayOrder: the payment order (kind 10). Over what it shares with the
// request: the payment term PAYDATE, the payer status STATE (field 101),
// the seven tax fields P_CLASS..P_KIND (104-110), the budget lines, and the
// rule set the order was made under (complex value PAYRULES: a new order
// takes the setting's, an order stored without it follows the older rules
// and is never rewritten by the setting).
//
// The tax-codes button runs the tax wizard through `tax_wizard`, the
// budget-lines button the lines window through `budget_dialog`; without
// them the buttons do nothing. Saving asks when the lines' sum differs
// from the amount in kopecks (each line rounded as printed); any answer
// but Yes abandons the save silently.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "payments/paycodeedit.h"
#include "payments/quarta.h"

namespace ks {

inline constexpr int kPayOrderType = 10;

// The names of the tax fields in the order the form numbers them.
inline constexpr const char* kTaxFieldNames[] = {"P_CLASS", "P_OKAT",  "P_BASE", "P_PERIOD",
                                                 "P_NUM",   "P_DOCDT", "P_KIND"};

// The question the save asks when the budget lines' sum (each line in
// kopecks as printed) differs from the amount; nothing when they agree or
// there are no lines.
std::optional<std::string> BudgetLinesQuestion(double amount, const std::vector<BudgetLine>& lines);

// Whether a tax field's text is shown red: not empty, not "0" (the value of
// an unused field) and of none of the lengths the rule set expects
// (P_CLASS 20, P_OKAT 11 or under today's rules 8 or 11, P_BASE 2,
// P_PERIOD 10, P_DOCDT 10, P_KIND 2; P_NUM and STATE unchecked).
bool TaxFieldLengthWrong(PayRuleSet set, std::string_view name, std::string_view text);

// The wizard's answer names and the values they fill.
struct WizardValue {
  const char* answer;
  const char* field;
};
inline constexpr WizardValue kWizardValues[] = {
    {"ClassCode", "P_CLASS"},
    {"OKATCode", "P_OKAT"},
    {"Base", "P_BASE"},
    {"Period", "P_PERIOD"},
    {"Num", "P_NUM"},
    {"DocDate", "P_DOCDT"},
    {"PayKind", "P_KIND"},
    // Today's wizard also gives the status and the code (field 22).
    {"State", "STATE"},
    {"PayCode", "PAYCODE"}};

class TfmePayOrder : public TfmeQuarta {
 public:
  using NamedValues = std::map<std::string, std::string>;

  explicit TfmePayOrder(const FrameContext& context);

  void NewDocument() override;

  // The rule set of the shown order.
  PayRuleSet RuleSet() const;
  bool LengthWrong(std::string_view name) const;
  // Raised after a tax field changed and after a load, per field.
  std::function<void(const std::string& name, bool wrong)> OnLengthHint;

  // The tax wizard: gets a set holding "result" = "" and the rule set
  // ("Rules"); true when it finished, the set then holding its answers.
  std::function<bool(NamedValues& values)> tax_wizard;
  // Runs the wizard; on success the fields receive its answers as typed.
  // When it names the payee (today's single tax payment), the firm with
  // that INN, KPP and account becomes the partner; without one the user is
  // asked whether to add it to the firms.
  bool RunTaxWizard();

  // The budget-lines window over the lines (payments/paycodeedit.h): it
  // edits a copy with the settings' format, the payer's treasury account
  // (OFKDEP) and the payee's code (OFKCODE, else its account); OK commits
  // the lines and the format and marks the order modified.
  IBudgetLinesDialog* budget_dialog = nullptr;
  bool EditBudgetLines();
  std::string PayerTreasuryAccount() const;
  std::string PayeeTreasuryCode() const;

 protected:
  void LoadDocument() override;
  void ValueEdited(std::string_view name) override;
  void BeforeSave() override;
  NewOrderDefaults NewDefaults(PayRuleSet set) const override { return NewPayOrderDefaults(set); }
  PaymentFacts Facts() const override;

 private:
  void RaiseLengthHint(const std::string& name);
  void ChoosePayee(const NamedValues& values);
};

}  // namespace ks
