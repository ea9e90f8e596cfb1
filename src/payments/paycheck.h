// What a bank refuses in a payment order or request, found before printing
// and by "doc check": one Russian line each. Saving is never refused for them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "payments/payrules.h"

namespace ks {

inline constexpr const char* kSumNotPositive = "Сумма платежа должна быть больше нуля";
inline constexpr const char* kBadPayerInn = "Неверный ИНН плательщика";
inline constexpr const char* kBadPayeeInn = "Неверный ИНН получателя";
inline constexpr const char* kPayerAccountVsBik = "Счет плательщика не соответствует БИК";
inline constexpr const char* kPayeeAccountVsBik = "Счет получателя не соответствует БИК";
// The first line of the question before printing such a document.
inline constexpr const char* kPrintDespiteFindings = "Банк может не принять документ:";

struct PaymentParty {
  std::string inn, account, bik;
};

struct PaymentFacts {
  double amount = 0;
  PaymentParty payer, payee;
  // The tax fields with the document's rule set (payment orders only).
  std::optional<std::pair<PayRuleSet, TaxFields>> tax;
};

// The amount must be at least one kopeck; the payer's ИНН must be valid,
// the payee's when given (other than "0"); an account of 20 characters
// must match its БИК by the key rule, except treasury accounts ("03...").
// Then the tax fields by the rule set.
std::vector<std::string> PaymentFindings(const PaymentFacts& facts);

}  // namespace ks
