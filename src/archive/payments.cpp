/*
 * Reads and writes PAYMENT rows for documents in DOC. Posting checks the payment values, then the
 * document and its kind, before touching PAYMENT; deleting goes through CheckDelete, whose refusal
 * arrives as EAbort and is turned into a false result. ProposedPayment and FillFromPayingDocument
 * read a document through the shared DOC dataset and only build a Payment for the caller to post.
 */
#include "archive/payments.h"

#include "archive/paystate.h"
#include "archive/tablecursor.h"
#include "base/codepage.h"
#include "base/date.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/numtext.h"
#include "base/userinterface.h"
#include "frames/docframe.h"
#include "money/roundmoney.h"
#include "storage/deletecheck.h"

#include <cmath>

namespace ks {
namespace {

constexpr const char* kPaymentQuestion = "Удалить оплату?";

// The shared DOC dataset is refreshed and put on IPRIMARY on every call, so FindKey sees current
// rows whatever order others left it in.
TCBDataSet& DocTwin(TDataModules& modules) {
  TCBDataSet& doc = *modules.find.FindTable("DOC");
  if (!doc.Active()) doc.Open();
  doc.Refresh();
  doc.SetIndexName("IPRIMARY");
  return doc;
}

Payment ReadRow(TCBDataSet& row) {
  Payment p;
  p.uid = row.FieldByName("UID").AsInteger();
  p.doc = row.FieldByName("FDOC").AsInteger();
  p.amount = row.FieldByName("FCOST").AsFloat();
  p.currency = row.FieldByName("FCURR").AsInteger();
  const Value date = row.FieldByName("FDATE").AsValue();
  p.date = date.IsNull() ? 0 : date.AsDate();
  p.desc = TrimRight(row.FieldByName("FDESC").AsString());
  return p;
}

std::string Refusal(const std::string& desc) {
  return "Оплата " + desc + " используется в документах и не может быть удалена";
}

// Deletes the current row of a PAYMENT dataset through the deletion rules.
bool DeleteCurrent(TDataModules& modules, TCBDataSet& payments) {
  // Read before deleting, since the refusal message needs the description.
  const std::string desc = TrimRight(payments.FieldByName("FDESC").AsString());
  try {
    // A refusal or a declined question throws EAbort, which gives false below.
    CheckDelete(payments, modules.find, kPaymentQuestion, Refusal(desc));
    // Cleared so no handler set on the dataset runs again during Delete.
    payments.BeforeDelete = nullptr;
    payments.Delete();
    DeleteDetails(payments, modules.find);
  } catch (const EAbort&) {
    return false;
  }
  return true;
}

}  // namespace

void ParsePaymentText(const PaymentText& text, Payment& payment) {
  const std::string amount = Trim(text.amount);
  // An empty amount counts as 0.
  const auto value = amount.empty() ? std::optional<double>(0) : ParseFloat(amount);
  if (!value || !std::isfinite(*value)) throw Exception("Сумма оплаты должна быть числом: " + text.amount);
  const auto date = ParseDMY(Trim(text.date));
  if (!date) throw Exception("Неверная дата оплаты: " + text.date + " (нужно ДД.ММ.ГГГГ)");
  // Nothing is assigned until both amount and date have parsed.
  payment.amount = *value;
  payment.date = *date;
  payment.desc = text.desc;
  CheckPayment(payment);
}

void CheckPayment(const Payment& p) {
  if (!std::isfinite(p.amount) || std::fabs(p.amount) >= 1e15)
    throw Exception("Сумма оплаты должна быть числом");
  // The negated form also refuses a NaN date.
  if (!(p.date >= 1 && p.date < 2958466)) throw Exception("Не указана дата оплаты");
  // The limit counts characters, not bytes.
  if (CharCount(p.desc) > kPaymentDescLength)
    throw Exception("Описание оплаты длиннее " + std::to_string(kPaymentDescLength) + " символов");
  if (!TryUtf8ToCp1251(p.desc))
    throw Exception("В описании оплаты есть символ, которого нет в кодировке Windows-1251");
}

int64_t PostPayment(TDataModules& modules, const KindRegistry& kinds, const Payment& p) {
  // Values are checked before any table is touched.
  CheckPayment(p);
  TCBDataSet& doc = DocTwin(modules);
  if (p.doc <= 0 || !doc.FindKey(Key10(p.doc))) throw Exception(kDocumentNotFound);
  const int type = static_cast<int>(doc.FieldByName("FTYPE").AsInteger());
  const DocKind* kind = kinds.ByType(type);
  // When the type has no kind, the message shows the numeric type instead of a caption.
  if (!kind || !kind->takes_payments)
    throw Exception("Документы вида «" + (kind ? kind->short_caption : std::to_string(type)) +
                    "» не принимают оплат");
  auto payments = OpenTableCursor(modules, "PAYMENT", "cbtPaymentEdit", "IPRIMARY");
  // A UID above 0 edits that row, which must exist; otherwise a new row is appended.
  if (p.uid > 0) {
    if (!payments->FindKey(Key10(p.uid))) throw Exception("Оплата " + std::to_string(p.uid) + " не найдена");
    payments->Edit();
  } else {
    payments->Append();
  }
  try {
    payments->FieldByName("FDOC").SetAsInteger(p.doc);
    payments->FieldByName("FCOST").SetAsFloat(p.amount);
    payments->FieldByName("FCURR").SetAsInteger(p.currency);  // never empty
    payments->FieldByName("FDATE").SetAsDate(p.date);
    payments->FieldByName("FDESC").SetAsString(p.desc);
    payments->Post();
  } catch (...) {
    // A failed write is cancelled so the shared cursor is not left in edit or insert state.
    if (payments->State() != DataSetState::Browse) payments->Cancel();
    throw;
  }
  // Read after Post, so an appended row returns its new UID.
  return payments->FieldByName("UID").AsInteger();
}

std::vector<Payment> ListPayments(TDataModules& modules, int64_t doc) {
  auto payments = OpenTableCursor(modules, "PAYMENT", "cbtPaymentList", "IDOCDATE");
  // The range keeps one document's rows, and tag IDOCDATE gives their date order.
  payments->SetRange(Key10(doc), Key10(doc));
  std::vector<Payment> out;
  for (payments->First(); !payments->Eof(); payments->Next()) out.push_back(ReadRow(*payments));
  return out;
}

std::optional<Payment> FindPayment(TDataModules& modules, int64_t uid) {
  auto payments = OpenTableCursor(modules, "PAYMENT", "cbtPaymentFindOne", "IPRIMARY");
  if (uid <= 0 || !payments->FindKey(Key10(uid))) return std::nullopt;
  return ReadRow(*payments);
}

bool DeletePayment(TDataModules& modules, int64_t uid) {
  auto payments = OpenTableCursor(modules, "PAYMENT", "cbtPaymentDelete", "IPRIMARY");
  if (uid <= 0 || !payments->FindKey(Key10(uid)))
    throw Exception("Оплата " + std::to_string(uid) + " не найдена");
  return DeleteCurrent(modules, *payments);
}

int DeleteAllPayments(TDataModules& modules, int64_t doc) {
  // Declining asks nothing more and deletes nothing.
  if (!UI().ConfirmDestructive("Удалить все оплаты?")) return 0;
  auto payments = OpenTableCursor(modules, "PAYMENT", "cbtPaymentDelete", "IDOCDATE");
  payments->SetRange(Key10(doc), Key10(doc));
  // Prompts stay off while this object lives, that is for the whole loop.
  const DeletePromptsOff batch;
  int deleted = 0;
  // After each delete the loop goes back to the first row of the range; it ends when the range is
  // empty or at the first refusal, which would otherwise be retried forever.
  for (payments->First(); !payments->Eof(); payments->First()) {
    if (!DeleteCurrent(modules, *payments)) break;
    ++deleted;
  }
  return deleted;
}

Payment ProposedPayment(TDataModules& modules, int64_t doc_uid, double today) {
  TCBDataSet& doc = DocTwin(modules);
  if (doc_uid <= 0 || !doc.FindKey(Key10(doc_uid))) throw Exception(kDocumentNotFound);
  auto payments = OpenTableCursor(modules, "PAYMENT", "cbtPaymentState", "IDOCCURR");
  const PayInfo info = ReadPayInfo(*payments, doc);
  Payment p;
  p.doc = doc_uid;
  p.date = today;
  p.currency = DocumentCurrency(doc.FieldByName("BYCURR").AsBoolean(), doc.FieldByName("CURRID").AsInteger());
  // The rest is rounded and floored at 0: FSUM 1000 with 400 paid proposes 600, and with 1200 paid
  // proposes 0.
  p.amount = std::max(0.0, RoundMoney(doc.FieldByName("FSUM").AsFloat() - info.paid));
  return p;
}

// Built once on first call and shared afterwards.
const std::vector<PayingKind>& PayingKinds() {
  static const std::vector<PayingKind> kinds = {
      {10, "Платежное поручение", "П/П № %s"},
      {20, "Приходный ордер", "П/О № %s"},
      {30, "Расходный ордер", "Р/О № %s"},
  };
  return kinds;
}

bool FillFromPayingDocument(TDataModules& modules, int64_t paying_uid, Payment& payment) {
  TCBDataSet& doc = DocTwin(modules);
  if (paying_uid <= 0 || !doc.FindKey(Key10(paying_uid))) return false;
  const int type = static_cast<int>(doc.FieldByName("FTYPE").AsInteger());
  for (const PayingKind& k : PayingKinds()) {
    // The payment is changed only after the type matches a paying kind.
    if (k.type != type) continue;
    const Value date = doc.FieldByName("FDATE").AsValue();
    // A null FDATE keeps the payment's existing date.
    if (!date.IsNull()) payment.date = date.AsDate();
    payment.amount = doc.FieldByName("FSUM").AsFloat();
    payment.currency =
        DocumentCurrency(doc.FieldByName("BYCURR").AsBoolean(), doc.FieldByName("CURRID").AsInteger());
    std::string desc = k.desc_format;
    // The first %s is replaced by the trimmed number, so "П/П № %s" with STRNUM "15  " gives "П/П
    // № 15".
    desc.replace(desc.find("%s"), 2, TrimRight(doc.FieldByName("STRNUM").AsString()));
    payment.desc = desc;
    return true;
  }
  // A found document of another type also leaves the payment untouched.
  return false;
}

}  // namespace ks
