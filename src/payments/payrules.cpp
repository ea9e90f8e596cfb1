#include "payments/payrules.h"

namespace ks {

std::string_view PayRuleSetName(PayRuleSet set) { return set == PayRuleSet::Y2008 ? "2008" : "2026"; }

std::optional<PayRuleSet> ParsePayRuleSet(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text == "2008") return PayRuleSet::Y2008;
  if (text == "2026") return PayRuleSet::Y2026;
  return std::nullopt;
}

PayRuleSet DefaultPayRuleSet(const SettingsImage& settings) {
  return ParsePayRuleSet(settings.ReadString("DEFAULTS", "PAYRULES", "2026")).value_or(PayRuleSet::Y2026);
}

PayRuleSet StoredPayRuleSet(std::string_view payrules_value) {
  return ParsePayRuleSet(payrules_value).value_or(PayRuleSet::Y2008);
}

NewOrderDefaults NewPayOrderDefaults(PayRuleSet set) {
  if (set == PayRuleSet::Y2026) return {"", "01", "5", ""};
  return {"01", "", "", "Электронно"};
}

NewOrderDefaults NewPayReqDefaults(PayRuleSet set) {
  NewOrderDefaults d = NewPayOrderDefaults(set);
  if (set == PayRuleSet::Y2026) d.paykind = "02";
  d.state.clear();  // the request has no payer status
  return d;
}

std::vector<double> VatRateList(PayRuleSet set) {
  if (set == PayRuleSet::Y2026) return {22, 10, 7, 5, 0};
  return {18, 10, 0};
}

std::vector<std::string> CheckTaxFields(PayRuleSet, const TaxFields&) { return {}; }

}  // namespace ks
