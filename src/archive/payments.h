// Payments of documents (PAYMENT rows): posting with its checks, the list
// of a document's payments in date order, deleting, the amount "Оплатить"
// proposes and the values a payment takes from a paying document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "documents/kinds.h"
#include "storage/datamodules.h"

namespace ks {

inline constexpr size_t kPaymentDescLength = 200;

struct Payment {
  int64_t uid = 0;  // 0 for a new row
  int64_t doc = 0;
  double amount = 0;
  int64_t currency = 0;  // 0: roubles
  double date = 0;
  std::string desc;
  bool operator==(const Payment&) const = default;
};

// The text typed into the dialog, checked: a bad amount, date or
// description is refused with a Russian message.
struct PaymentText {
  std::string amount;
  std::string date;  // DD.MM.YYYY
  std::string desc;
};
// Fills amount, date and description of `payment` from the text.
void ParsePaymentText(const PaymentText& text, Payment& payment);
// Checks the values of a payment (description length and characters,
// finite amount, a date); throws the Russian message.
void CheckPayment(const Payment& payment);

// The document of a payment must exist ("Документ не найден") and be of a
// kind that takes payments. Returns the posted UID (a new one for uid 0).
int64_t PostPayment(TDataModules& modules, const KindRegistry& kinds, const Payment& payment);
// A document's payments in date order (tag IDOCDATE).
std::vector<Payment> ListPayments(TDataModules& modules, int64_t doc);
std::optional<Payment> FindPayment(TDataModules& modules, int64_t uid);
// Through the deletion rules ("Удалить оплату?"); false when refused.
bool DeletePayment(TDataModules& modules, int64_t uid);
// "Удалить все": the question "Удалить все оплаты?", then every payment of
// the document, prompts off, stopping at the first refused one. The count
// deleted.
int DeleteAllPayments(TDataModules& modules, int64_t doc);

// The new payment "Оплатить" proposes for a document: today, in the
// document's currency, for the unpaid rest (never below zero).
Payment ProposedPayment(TDataModules& modules, int64_t doc, double today);

// "Оплатить по": the kinds a payment can be made by (payment order, cash
// receipt order, cash expense order) and what it takes from the chosen
// document: its date, sum, currency as the pay state sees it and the
// description "П/П № 15" and so on.
struct PayingKind {
  int type;
  const char* menu_caption;
  const char* desc_format;  // %s: the number
};
const std::vector<PayingKind>& PayingKinds();
// False when the document is not found or not of a paying kind; the payment is unchanged then.
bool FillFromPayingDocument(TDataModules& modules, int64_t paying_uid, Payment& payment);

}  // namespace ks
