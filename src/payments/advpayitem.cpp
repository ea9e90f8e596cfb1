/*
 * Creates advance-report items with their accounts preset from the settings, and keeps one item's
 * amounts and credit account in step as the dialog's fields change. Currency changes recompute the
 * rouble sums at the editor's rate and choose the credit default again, while account edits are
 * written back to the settings.
 */
#include "payments/advpayitem.h"

#include "money/roundmoney.h"

namespace ks {
namespace {

std::string Read(const SettingsImage& settings, const TextKey& key) {
  return settings.ReadString(key.section, key.key, key.def);
}

}  // namespace

AdvPayItem NewAdvPayItem(const SettingsImage& settings) {
  AdvPayItem item;
  item.debit = Read(settings, kDebitAccount);
  item.credit = Read(settings, kRoubleCredit);
  return item;
}

double AdvPayItemEditor::Equivalent(double amount) const { return RoundMoney(amount * rate_); }

void AdvPayItemEditor::SetCreditDefault() {
  // Any positive currency amount makes this a currency item (CINV_C), otherwise a rouble item
  // (CINV_R), and the chosen default replaces the credit the item held.
  item_.credit = Read(settings_, InCurrency() ? kCurrencyCredit : kRoubleCredit);
}

void AdvPayItemEditor::ClaimedCurrencyChanged(double value) {
  item_.claimed_currency = value;
  item_.accepted_currency = value;
  // Both rouble sums follow the new amount: at rate 90, a value of 10 gives RoundMoney(900) for
  // each.
  item_.claimed_roubles = Equivalent(value);
  item_.accepted_roubles = Equivalent(item_.accepted_currency);
  SetCreditDefault();
}

void AdvPayItemEditor::ClaimedRoublesChanged(double value) {
  item_.claimed_roubles = value;
  // Only the rouble side moves; the currency amounts and the credit account stay as they were.
  item_.accepted_roubles = value;
}

void AdvPayItemEditor::AcceptedCurrencyChanged(double value) {
  item_.accepted_currency = value;
  item_.accepted_roubles = Equivalent(value);
  SetCreditDefault();
}

void AdvPayItemEditor::AcceptedRoublesChanged(double value) { item_.accepted_roubles = value; }

void AdvPayItemEditor::DebitEdited(const std::string& account) {
  item_.debit = account;
  settings_.WriteString(kDebitAccount.section, kDebitAccount.key, account);
}

void AdvPayItemEditor::CreditEdited(const std::string& account) {
  item_.credit = account;
  // The credit is saved under the key that matches the item's current kind, so rouble and currency
  // items keep separate defaults.
  const TextKey& key = InCurrency() ? kCurrencyCredit : kRoubleCredit;
  settings_.WriteString(key.section, key.key, account);
}

}  // namespace ks
