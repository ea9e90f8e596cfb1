/*
 * Collects the problems a bank would reject in a payment, as the Russian lines from paycheck.h, in
 * a fixed order: sum, payer ИНН, payee ИНН, payer account, payee account, then tax-field lines.
 */
#include "payments/paycheck.h"

#include "dictionaries/controlkeys.h"
#include "money/roundmoney.h"

namespace ks {
namespace {

// A treasury account follows the Treasury's own numbering, not the key rule.
bool AccountMismatch(const PaymentParty& party) {
  // Treasury accounts starting with "03" are never reported.
  if (party.account.starts_with("03")) return false;
  // Only an Invalid result is reported; any other check result passes.
  return CheckAccount(party.bik, party.account, AccountKind::Settlement) == AccountCheck::Invalid;
}

}  // namespace

std::vector<std::string> PaymentFindings(const PaymentFacts& facts) {
  std::vector<std::string> found;
  if (ToKopecks(facts.amount) <= 0) found.push_back(kSumNotPositive);
  if (!InnValid(facts.payer.inn)) found.push_back(kBadPayerInn);
  // An empty payee ИНН or "0" means none was given and is not checked.
  if (!facts.payee.inn.empty() && facts.payee.inn != "0" && !InnValid(facts.payee.inn))
    found.push_back(kBadPayeeInn);
  if (AccountMismatch(facts.payer)) found.push_back(kPayerAccountVsBik);
  if (AccountMismatch(facts.payee)) found.push_back(kPayeeAccountVsBik);
  if (facts.tax)
    for (std::string& line : CheckTaxFields(facts.tax->first, facts.tax->second))
      found.push_back(std::move(line));
  return found;
}

}  // namespace ks
