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

// A code of a list with its text ("ТП", "платежи текущего года").
struct PayCodeItem {
  std::string code, text;
};
// What field 107 holds for a basis: a tax period, a date, or "0".
enum class PeriodKind { Period, Date, None };
struct PayBase {
  std::string code;
  PeriodKind period = PeriodKind::Period;
  bool num_zero = false;  // field 108 is "0" for this basis
  std::string text;
};
// A period code with the numbers its list offers (КВ: 1 to 4).
struct PayPeriod {
  std::string code;
  int min_number = 1, max_number = 12;
  std::string text;
};
// The single tax payment: fields 101, 104-110, 22 and the payee's requisites.
struct EnpRequisites {
  std::string state, class_code, okat_code, base, period, num, doc_date, pay_kind, code;
  std::string payee, payee_inn, payee_kpp, payee_bik, payee_account, payee_corr_account;
};

// The content of a rule set's data file.
struct PayRuleData {
  std::string source;  // the published rules the lists follow
  NewOrderDefaults payorder, payreq;
  std::vector<double> vat_rates;
  std::string okato_caption;          // "Код ОКАТО :" / "Код ОКТМО :"
  std::vector<size_t> okato_lengths;  // digits field 105 may have besides "0"
  std::vector<PayCodeItem> statuses;  // empty: any two digits
  std::vector<PayBase> bases;
  std::vector<PayPeriod> periods;
  std::vector<PayCodeItem> pay_kinds;  // empty: field 110 stays empty
  std::optional<EnpRequisites> enp;
};

// The data of a set (parsed once from the files compiled in).
const PayRuleData& PayRules(PayRuleSet set);
// Parses a rule-set file; a faulty line throws ks::Exception naming it.
PayRuleData ParsePayRuleData(std::string_view text);
// A list item's text: the code, a blank and the text in parentheses; the
// code alone when there is no text ("0").
std::string PayListItem(const PayCodeItem& item);
std::string PayListItem(const PayBase& item);
std::string PayListItem(const PayPeriod& item);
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
