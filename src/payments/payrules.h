// The rule sets for filling a payment order's tax fields: the older rules
// (fields 104-110 as a tax-period code, OKATO and a payment type) and
// today's (OKTMO, field 110 empty, the UIN in field 22, the single tax
// payment). A stored order names its set in the complex value PAYRULES;
// new documents take the set of the DEFAULTS/PAYRULES setting.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings.h"

namespace ks {

enum class PayRuleSet { Y2008, Y2026 };

// The text stored in PAYRULES and in the setting: "2008" or "2026".
std::string_view PayRuleSetName(PayRuleSet set);
// "2008" / "2026" (surrounding blanks ignored); anything else: none.
std::optional<PayRuleSet> ParsePayRuleSet(std::string_view text);

// The setting DEFAULTS/PAYRULES; absent or unreadable: today's rules.
PayRuleSet DefaultPayRuleSet(const SettingsImage& settings);
// A stored document's set from its PAYRULES value: empty means an order
// written before the value existed, which follows the older rules.
PayRuleSet StoredPayRuleSet(std::string_view payrules_value);

// The values a new payment order or request starts with.
struct NewOrderDefaults {
  std::string state, paykind, payord, paytype;
};
NewOrderDefaults NewPayOrderDefaults(PayRuleSet set);
NewOrderDefaults NewPayReqDefaults(PayRuleSet set);

// The VAT rates offered, in percent, in list order.
std::vector<double> VatRateList(PayRuleSet set);

// The tax fields of an order as stored: STATE (101), P_CLASS..P_KIND
// (104-110) and the complex value PAYCODE (field 22).
struct TaxFields {
  std::string state, p_class, p_okat, p_base, p_period, p_num, p_docdt, p_kind, paycode;
};

// What a bank refuses in the tax fields under the set, one Russian line
// each; empty when they are fine. An order without a status (101) is not a
// budget payment: its other tax fields are then checked to be empty.
std::vector<std::string> CheckTaxFields(PayRuleSet set, const TaxFields& fields);

}  // namespace ks
