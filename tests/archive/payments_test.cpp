// Payments: posting with its checks, listing, deleting, the amount
// "Оплатить" proposes and paying by a document.
#include "archive/payments.h"

#include "archivefixture.h"
#include "base/errors.h"

namespace ks::test {
namespace {

class Payments : public ArchiveTest {
 protected:
  // Every payment built here is dated 5 March 2024, and its description is "аванс" unless another
  // one is given.
  Payment P(int64_t doc, double amount, const std::string& desc = "аванс") {
    return {.doc = doc, .amount = amount, .date = double(EncodeDate(2024, 3, 5)), .desc = desc};
  }
  // Counts the document's PAYMENT rows before the call, then requires that PostPayment throws an
  // Exception whose message contains part and leaves that count unchanged, so a refusal writes
  // nothing.
  void ExpectRefused(const Payment& p, const std::string& part) {
    const int before = Count("PAYMENT", "FDOC", p.doc);
    try {
      PostPayment(m(), kinds_, p);
      ADD_FAILURE() << "posted: " << part;
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
    }
    EXPECT_EQ(Count("PAYMENT", "FDOC", p.doc), before);
  }
};

// A payment posted later but dated earlier is listed first, so the list follows the payment date
// and not the posting order.
TEST_F(Payments, PostListEditAndDelete) {
  const int64_t doc = AddDoc(kSchet, "1", {{"FSUM", Value(100.0)}});
  Payment later = P(doc, 30);
  later.date = EncodeDate(2024, 4, 1);
  const int64_t second = PostPayment(m(), kinds_, later);
  const int64_t first = PostPayment(m(), kinds_, P(doc, 20));
  std::vector<Payment> list = ListPayments(m(), doc);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].uid, first);  // date order
  EXPECT_EQ(list[1].uid, second);
  EXPECT_EQ(list[1].amount, 30);

  Payment edited = list[0];
  edited.amount = 25;
  // The edited payment keeps its uid, so posting it again updates that row and returns the same
  // uid; the row count stays at 2.
  EXPECT_EQ(PostPayment(m(), kinds_, edited), first);
  EXPECT_EQ(FindPayment(m(), first)->amount, 25);
  EXPECT_EQ(Count("PAYMENT", "FDOC", doc), 2);

  EXPECT_TRUE(DeletePayment(m(), first));
  EXPECT_TRUE(ui_.WasShown("Удалить оплату?"));
  EXPECT_FALSE(FindPayment(m(), first));
  // The queued No refuses the first delete-all, which deletes nothing; the second call gets no
  // queued answer and deletes the one payment left.
  ui_.answers = {Answer::No};
  EXPECT_EQ(DeleteAllPayments(m(), doc), 0);
  EXPECT_EQ(DeleteAllPayments(m(), doc), 1);
  EXPECT_TRUE(ListPayments(m(), doc).empty());
}

TEST_F(Payments, RefusedInputWritesNothing) {
  const int64_t doc = AddDoc(kSchet, "1", {{"FSUM", Value(100.0)}});
  const int64_t order = AddDoc(kPayOrder, "2");
  ExpectRefused(P(doc + 1000, 5), "Документ не найден");
  // A payment order is a document that exists but whose kind is refused as a target for payments.
  ExpectRefused(P(order, 5), "не принимают оплат");
  ExpectRefused(P(doc, 5, std::string(201, 'x')), "длиннее 200");
  // The check mark has no Windows-1251 code, so a description with it is refused.
  ExpectRefused(P(doc, 5, "оплата ✓"), "Windows-1251");
  Payment no_date = P(doc, 5);
  no_date.date = 0;
  ExpectRefused(no_date, "дата");
  std::string longest;
  // Each "я" is two bytes in UTF-8, so 200 of them make 400 bytes; the limit of 200 therefore
  // counts characters, not bytes.
  for (int i = 0; i < 200; ++i) longest += "я";
  EXPECT_NO_THROW(PostPayment(m(), kinds_, P(doc, 5, longest)));
  EXPECT_EQ(ListPayments(m(), doc).back().desc, longest);
}

// Amounts may use a comma or a dot and may be left empty; dates may omit leading zeros. Amounts
// with quotes, letters or "inf", an impossible date such as 31.02, an empty date and a description
// over 200 characters are refused.
TEST_F(Payments, DialogTextIsCheckedBeforeAnythingIsWritten) {
  const struct {
    PaymentText text;
    const char* error;  // nullptr: accepted
  } cases[] = {
      {{"12,50", "05.03.2024", "ok"}, nullptr},
      {{"12.50", "5.3.2024", "ok"}, nullptr},
      {{"", "05.03.2024", ""}, nullptr},
      {{"12\"+1", "05.03.2024", ""}, "Сумма оплаты должна быть числом"},
      {{"abc", "05.03.2024", ""}, "Сумма оплаты должна быть числом"},
      {{"inf", "05.03.2024", ""}, "Сумма оплаты должна быть числом"},
      {{"1", "31.02.2024", ""}, "Неверная дата оплаты"},
      {{"1", "", ""}, "Неверная дата оплаты"},
      {{"1", "05.03.2024", std::string(201, 'a')}, "длиннее 200"},
  };
  for (const auto& c : cases) {
    Payment p;
    try {
      ParsePaymentText(c.text, p);
      EXPECT_EQ(c.error, nullptr) << c.text.amount << " " << c.text.date;
    } catch (const Exception& e) {
      ASSERT_NE(c.error, nullptr) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
  Payment p;
  // "12,5" parses to 12.5, showing that the comma is read as the decimal separator.
  ParsePaymentText({"12,5", "05.03.2024", "x"}, p);
  EXPECT_EQ(p.amount, 12.5);
  EXPECT_EQ(p.date, EncodeDate(2024, 3, 5));
}

// FSUM 100 less only the payments in the document's own currency: the 30 roubles count and the 50
// USD do not, giving 70. After another 100, the 130 paid would leave -30, but the proposal stops
// at 0.
TEST_F(Payments, ProposedAmountIsTheUnpaidRestNeverNegative) {
  const int64_t usd = AddRow("CURREXCH", {{"FNAME", Value("USD")}});
  const double today = EncodeDate(2024, 3, 15);
  const int64_t doc = AddDoc(kSchet, "1", {{"FSUM", Value(100.0)}});
  AddPayment(doc, 30);
  AddPayment(doc, 50, usd);  // another currency does not count
  const Payment rest = ProposedPayment(m(), doc, today);
  EXPECT_EQ(rest.amount, 70);
  EXPECT_EQ(rest.date, today);
  EXPECT_EQ(rest.currency, 0);
  AddPayment(doc, 100);
  EXPECT_EQ(ProposedPayment(m(), doc, today).amount, 0);  // overpaid

  const int64_t in_usd =
      AddDoc(kSchet, "2", {{"FSUM", Value(10.0)}, {"BYCURR", Value(true)}, {"CURRID", Value(usd)}});
  // A document with BYCURR set and CURRID pointing to USD gets a proposal in USD.
  EXPECT_EQ(ProposedPayment(m(), in_usd, today).currency, usd);
  EXPECT_THROW(ProposedPayment(m(), 99999, today), Exception);
}

// Each paying kind supplies its own prefix before the number ("П/П", "П/О", "Р/О"), its FSUM as
// the amount and its FDATE as the date. Its currency is taken only when BYCURR is set.
TEST_F(Payments, PayingByADocumentTakesItsValuesAndItsKeptCurrency) {
  const int64_t usd = AddRow("CURREXCH", {{"FNAME", Value("USD")}});
  const int64_t order =
      AddDoc(kPayOrder, "15", {{"FSUM", Value(1500.0)}, {"FDATE", D(2024, 2, 2)}, {"CURRID", Value(usd)}});
  const int64_t cash_in =
      AddDoc(20, "7", {{"FSUM", Value(10.0)}, {"BYCURR", Value(true)}, {"CURRID", Value(usd)}});
  const int64_t cash_out = AddDoc(kOutWarrant, "8", {{"FSUM", Value(3.0)}});
  const int64_t invoice = AddDoc(kSchet, "9", {{"FSUM", Value(3.0)}});

  Payment p = P(invoice, 1);
  ASSERT_TRUE(FillFromPayingDocument(m(), order, p));
  EXPECT_EQ(p.desc, "П/П № 15");
  EXPECT_EQ(p.amount, 1500);
  EXPECT_EQ(p.date, EncodeDate(2024, 2, 2));
  EXPECT_EQ(p.currency, 0);  // CURRID of a rouble-kept order is not its currency
  ASSERT_TRUE(FillFromPayingDocument(m(), cash_in, p));
  EXPECT_EQ(p.desc, "П/О № 7");
  EXPECT_EQ(p.currency, usd);
  ASSERT_TRUE(FillFromPayingDocument(m(), cash_out, p));
  EXPECT_EQ(p.desc, "Р/О № 8");

  const Payment before = p;
  // An invoice is not a paying document and uid 99999 does not exist; both return false and leave
  // p exactly as it was.
  EXPECT_FALSE(FillFromPayingDocument(m(), invoice, p));
  EXPECT_FALSE(FillFromPayingDocument(m(), 99999, p));
  EXPECT_EQ(p, before);
}

}  // namespace
}  // namespace ks::test
