/*
 * Turns a tax wizard's answers into named field texts under one rule set, checking list indexes,
 * period numbers, status and UIN along the way. BuildTaxValues either copies the single tax
 * payment's ready requisites from the rule set or assembles the seven fields 104-110 through At
 * and PeriodText. It then writes "0" into the fields past `shown` and, under rule sets that offer
 * the single payment, appends status and code. The result is an ordered name/value list that
 * TaxValue reads and StoreTaxValues copies into a parameter set. The other helpers fill the period
 * and year lists and check typed years and UINs.
 */
#include "payments/taxvalues.h"

#include <algorithm>
#include <cstdio>

#include "base/date.h"
#include "base/errors.h"
#include "base/keytext.h"

namespace ks {
namespace {

// Pads to at least two digits: 3 gives "03", while 123 keeps all its digits.
std::string TwoDigits(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// Pads a year to four digits: 987 gives "0987".
std::string FourDigits(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04d", n);
  return buf;
}

// A serial below 1 means no date and yields "0", the text the fields use for an absent value.
std::string DateOrZero(double serial) { return serial >= 1 ? DateToDMY(serial) : "0"; }

// Bounds-checked access that names the list in the message, so a stale remembered index ends in an
// Exception instead of an out-of-range read.
template <class List>
const auto& At(const List& list, size_t index, const char* what) {
  if (index >= list.size())
    throw Exception(std::string(what) + ": нет значения с номером " + std::to_string(index));
  return list[index];
}

// Builds field 107 from the basis's period kind. A coded period gives code.NN.YYYY, e.g. code
// "КВ", number 2 and year 2003 give "КВ.02.2003". A date basis gives the date or "0".
std::string PeriodText(const PayRuleData& rules, const TaxAnswers& a, const PayBase& base) {
  switch (base.period) {
    case PeriodKind::Period: {
      const PayPeriod& p = At(rules.periods, a.phase, "Налоговый период");
      // The number is checked against the chosen code's own range before the year, so a bad number
      // is the error reported first.
      if (a.number < p.min_number || a.number > p.max_number)
        throw Exception("Неверно указан номер периода " + p.code + ": " + TwoDigits(a.number));
      if (a.year < 1 || a.year > 9999) throw Exception("Неверно указан год");
      return p.code + "." + TwoDigits(a.number) + "." + FourDigits(a.year);
    }
    case PeriodKind::Date: return DateOrZero(a.period_date);
    // None leaves the switch and reaches the final "0".
    case PeriodKind::None: break;
  }
  return "0";
}

// The nine field entries come first; the six payee entries follow only when payee is set, matching
// the order of TaxValueNames.
TaxValues EnpValues(const EnpRequisites& e, bool payee) {
  TaxValues v = {{"ClassCode", e.class_code},
                 {"OKATCode", e.okat_code},
                 {"Base", e.base},
                 {"Period", e.period},
                 {"Num", e.num},
                 {"DocDate", e.doc_date},
                 {"PayKind", e.pay_kind},
                 {"State", e.state},
                 {"PayCode", e.code}};
  if (payee)
    v.insert(v.end(), {{"PayeeName", e.payee},
                       {"PayeeINN", e.payee_inn},
                       {"PayeeKPP", e.payee_kpp},
                       {"PayeeBIK", e.payee_bik},
                       {"PayeeAccount", e.payee_account},
                       {"PayeeCorrAccount", e.payee_corr_account}});
  return v;
}

}  // namespace

TaxValues BuildTaxValues(PayRuleSet set, const TaxAnswers& a, int shown) {
  const PayRuleData& rules = PayRules(set);
  // The single payment ignores every other answer, and a rule set without it throws instead of
  // falling back to the ordinary fields.
  if (a.enp) {
    if (!rules.enp)
      throw Exception("Единый налоговый платеж не предусмотрен правилами " +
                      std::string(PayRuleSetName(set)) + " года");
    return EnpValues(*rules.enp, a.payee);
  }
  // The basis is fetched first because it decides both the period text and whether field 108 is
  // forced to "0".
  const PayBase& base = At(rules.bases, a.base, "Основание платежа");
  // Without payment types, field 110 is an empty string, and the loop below never overwrites it.
  const bool kinds = !rules.pay_kinds.empty();
  std::string fields[kAllTaxFields] = {
      a.class_code,
      a.okat_code,
      base.code,
      PeriodText(rules, a, base),
      base.num_zero ? "0" : a.num,
      DateOrZero(a.doc_date),
      kinds ? At(rules.pay_kinds, a.pay_kind, "Тип платежа").code : std::string()};
  // Fields from index `shown` on read "0", and a negative `shown` masks all seven. Example: shown
  // 3 keeps code, OKATO and basis, and writes "0" into period, number, date and, when types exist,
  // payment type.
  for (int i = std::max(shown, 0); i < kAllTaxFields; ++i)
    if (i < kAllTaxFields - 1 || kinds) fields[i] = "0";
  TaxValues v = {{"ClassCode", fields[0]}, {"OKATCode", fields[1]}, {"Base", fields[2]},
                 {"Period", fields[3]},    {"Num", fields[4]},      {"DocDate", fields[5]},
                 {"PayKind", fields[6]}};
  if (rules.enp) {  // today's rules: the status and field 22 come from the wizard as well
    // An empty status list accepts any status; otherwise the status must equal one of the listed
    // codes.
    if (!rules.statuses.empty() && !std::any_of(rules.statuses.begin(), rules.statuses.end(),
                                                [&](const PayCodeItem& s) { return s.code == a.state; }))
      throw Exception("Неверно указан статус плательщика: " + a.state);
    if (!IsUin(a.code)) throw Exception("Код (УИН) должен содержать 20 или 25 знаков либо 0");
    // State and PayCode go after the seven fields and are never masked by `shown`.
    v.insert(v.end(), {{"State", a.state}, {"PayCode", a.code}});
  }
  return v;
}

// Built once on first call; the order matches what BuildTaxValues emits.
const std::vector<std::string>& TaxValueNames() {
  static const std::vector<std::string> kNames = {
      "ClassCode", "OKATCode", "Base",     "Period",       "Num",
      "DocDate",   "PayKind",  "State",    "PayCode",      "PayeeName",
      "PayeeINN",  "PayeeKPP", "PayeeBIK", "PayeeAccount", "PayeeCorrAccount"};
  return kNames;
}

// Linear search that returns the first match; an absent name and a present empty value both give
// "".
std::string TaxValue(const TaxValues& values, std::string_view name) {
  for (const auto& [n, v] : values)
    if (n == name) return v;
  return {};
}

void StoreTaxValues(const TaxValues& values, TksVarList& params) {
  for (const auto& [name, value] : values) params.Set(name, Value(value));
}

// Accepts one to four digits after trimming, so std::stoi cannot overflow. Anything else becomes 0
// and throws, as do "0" and "0000"; " 2003 " gives 2003, and "12345" throws.
int ParseTaxYear(std::string_view text) {
  const std::string t = Trim(text);
  const bool digits = !t.empty() && t.size() <= 4 &&
                      std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  const int year = digits ? std::stoi(t) : 0;
  if (year < 1) throw Exception("Неверно указан год");
  return year;
}

// One entry per number from min to max inclusive: min 1, max 4 gives "01".."04". A min above max
// gives an empty list.
std::vector<std::string> PeriodNumbers(const PayPeriod& period) {
  std::vector<std::string> numbers;
  for (int n = period.min_number; n <= period.max_number; ++n) numbers.push_back(TwoDigits(n));
  return numbers;
}

// Runs from 2000 through the year after today_year: 2010 gives twelve entries, 2000 to 2011.
std::vector<std::string> TaxYears(int today_year) {
  std::vector<std::string> years;
  for (int y = 2000; y <= today_year + 1; ++y) years.push_back(std::to_string(y));
  return years;
}

// The length is taken by CharCount, not size(); apart from the 20- and 25-character lengths, the
// literal "0" is the only code accepted.
bool IsUin(std::string_view code) {
  const size_t n = CharCount(code);
  return code == "0" || n == 20 || n == 25;
}

}  // namespace ks
