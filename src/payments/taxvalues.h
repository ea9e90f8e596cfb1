// The texts of the tax fields a tax wizard builds from its answers: fields
// 104-110 (and, under today's rules, the status 101 and the code 22, and
// for the single tax payment the payee's requisites). The wizard's pages
// and the command line `tax-fields` build them the same way.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "documents/varlist.h"
#include "payments/payrules.h"

namespace ks {

struct TaxAnswers {
  bool enp = false;              // today's rules: the single tax payment
  bool payee = true;             // with it, the payee's requisites too
  std::string state = "01";      // today's rules, other payments: field 101
  std::string code = "0";        // today's rules: field 22 (UIN or "0")
  std::string class_code = "0";  // the chosen code's FNAME, "0" when none
  std::string okat_code = "0";
  size_t base = 0;   // index into the set's bases
  size_t phase = 0;  // index into the set's periods
  int number = 1;    // the period's number
  int year = 2000;
  double period_date = 0;  // day serial; below 1: none
  std::string num = "0";
  double doc_date = 0;
  size_t pay_kind = 0;  // index into the set's payment types
};

// How many of the seven fields 104-110 a preview shows; the later ones read "0".
inline constexpr int kAllTaxFields = 7;

// The fields in the order they are given out: ClassCode, OKATCode, Base,
// Period, Num, DocDate, PayKind, then State and PayCode (field 22) under today's rules,
// then the payee's requisites of the single tax payment when asked.
using TaxValues = std::vector<std::pair<std::string, std::string>>;

// Throws ks::Exception for an index outside a list, a period number its
// code does not offer, or a UIN of a wrong length.
TaxValues BuildTaxValues(PayRuleSet set, const TaxAnswers& answers, int shown = kAllTaxFields);
// Every name a tax wizard may give, in that order.
const std::vector<std::string>& TaxValueNames();
// A value by name ("" when absent).
std::string TaxValue(const TaxValues& values, std::string_view name);
// Puts the values into the wizard's parameter set.
void StoreTaxValues(const TaxValues& values, TksVarList& params);

// A typed year: digits only, 1 to 9999; otherwise "Неверно указан год".
int ParseTaxYear(std::string_view text);
// The numbers the period list offers for a period code ("01".."04" for КВ).
std::vector<std::string> PeriodNumbers(const PayPeriod& period);
// The years the list offers: 2000 to next year.
std::vector<std::string> TaxYears(int today_year);
// A UIN as field 22 takes it: 20 or 25 characters, or "0".
bool IsUin(std::string_view code);

}  // namespace ks
