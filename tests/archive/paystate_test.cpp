// The pay state of a document from its payments in its own currency.
#include "archive/paystate.h"

#include "archive/tablecursor.h"
#include "archivefixture.h"

namespace ks::test {
namespace {

// One row of the table. A currency code of 1 stands for the USD row created during the test, and 0
// for roubles; payments lists amount and currency code pairs.
struct PayCase {
  const char* name;
  double fsum;
  bool by_currency;
  int64_t currid;
  std::vector<std::pair<double, int64_t>> payments;  // amount, currency
  int state;
  double paid;
};

class PayStateTable : public ArchiveTest, public ::testing::WithParamInterface<PayCase> {};

TEST_P(PayStateTable, CountsOnlyPaymentsInTheDocumentsCurrency) {
  const PayCase& c = GetParam();
  const int64_t usd = AddRow("CURREXCH", {{"FNAME", Value("USD")}});
  // The USD uid is only known after AddRow, so code 1 is mapped to it here and every other code is
  // passed through unchanged.
  auto currency = [&](int64_t code) { return code == 1 ? usd : code; };
  const int64_t doc = AddDoc(
      kSchet, "1",
      {{"FSUM", Value(c.fsum)}, {"BYCURR", Value(c.by_currency)}, {"CURRID", Value(currency(c.currid))}});
  for (const auto& [amount, curr] : c.payments) AddPayment(doc, amount, currency(curr));
  // Another document's payment never counts.
  AddPayment(AddDoc(kSchet, "2", {{"FSUM", Value(c.fsum)}}), c.fsum);

  auto payments = OpenTableCursor(m(), "PAYMENT", "p", "IPRIMARY");
  TCBDataSet& row = *m().find.FindTable("DOC");
  ASSERT_TRUE(row.FindKey(Key10(doc)));
  // The pay state is read from the PAYMENT cursor together with the DOC row that FindKey has just
  // positioned on doc.
  const PayInfo info = ReadPayInfo(*payments, row);
  EXPECT_EQ(info.state, c.state);
  EXPECT_NEAR(info.paid, c.paid, 1e-4);  // as stored in FCOST
}

// AlmostWhole is 100 minus half a millionth, which still counts as paid. ZeroPayment shows that
// any payment row at all makes a 100 document partly paid rather than unpaid; ZeroSumWithARow
// shows that a 0 document with a row counts as paid.
INSTANTIATE_TEST_SUITE_P(
    Cases, PayStateTable,
    ::testing::Values(PayCase{"NoRows", 100, false, 0, {}, kUnpaid, 0},
                      PayCase{"OnlyAnotherCurrency", 100, false, 0, {{100, 1}}, kUnpaid, 0},
                      PayCase{"AlmostWhole", 100, false, 0, {{100 - 0.0000005, 0}}, kPaid, 100 - 0.0000005},
                      PayCase{"KopeckShort", 100, false, 0, {{99.99, 0}}, kPartlyPaid, 99.99},
                      PayCase{"TwoPartsMakeTheSum", 100, false, 0, {{60, 0}, {40, 0}}, kPaid, 100},
                      PayCase{"ZeroPayment", 100, false, 0, {{0, 0}}, kPartlyPaid, 0},
                      PayCase{"ZeroSumWithARow", 0, false, 0, {{0, 0}}, kPaid, 0},
                      PayCase{"Overpaid", 100, false, 0, {{150, 0}}, kPaid, 150},
                      PayCase{
                          "KeptInCurrencyCountsThatCurrency", 100, true, 1, {{100, 1}, {5, 0}}, kPaid, 100},
                      // CURRID without BYCURR: the document is kept in roubles.
                      PayCase{"CurrencyIdWithoutByCurrency", 100, false, 1, {{100, 1}}, kUnpaid, 0},
                      PayCase{"RoublesForARoubleKeptDocument", 100, false, 1, {{100, 0}}, kPaid, 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PayStateOf, ComparesKopecks) {
  const struct {
    bool any;
    double paid, fsum;
    int state;
  } cases[] = {
      {false, 0, 0, kUnpaid},           {true, 0, 0, kPaid},
      {true, 0.004, 0.01, kPartlyPaid}, {true, 0.005, 0.01, kPaid},
      {true, 1e6 - 0.001, 1e6, kPaid},  {true, -5, 10, kPartlyPaid},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PayStateOf(c.any, c.paid, c.fsum), c.state) << c.paid << " " << c.fsum;
}

// The first Get stores unpaid for the document. After a payment of the full 10 is added, Get still
// returns the stored unpaid; only after Clear is the state read again, now as paid.
TEST_F(ArchiveTest, CacheKeepsAStateUntilCleared) {
  const int64_t doc = AddDoc(kSchet, "1", {{"FSUM", Value(10.0)}});
  auto payments = OpenTableCursor(m(), "PAYMENT", "p", "IPRIMARY");
  TCBDataSet& row = *m().find.FindTable("DOC");
  ASSERT_TRUE(row.FindKey(Key10(doc)));
  PayStateCache cache;
  EXPECT_EQ(cache.Get(*payments, row).state, kUnpaid);
  AddPayment(doc, 10);
  ASSERT_TRUE(row.FindKey(Key10(doc)));
  EXPECT_EQ(cache.Get(*payments, row).state, kUnpaid);
  cache.Clear();
  EXPECT_EQ(cache.Get(*payments, row).state, kPaid);
}

}  // namespace
}  // namespace ks::test
