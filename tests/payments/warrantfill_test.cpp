// Filling cash receipt orders from a goods document: the proposals, the
// orders written in turn, and the split by amount in kopecks that keeps
// every order within the limit and the fill's total equal to the source's.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "base/settingkeys.h"
#include "documents/docbinding.h"
#include "money/roundmoney.h"
#include "payments/inwarrant.h"
#include "paymentsfixture.h"

namespace ks::test {
namespace {

// Each Fill keeps in proposals_ what the dialog offered before the test's changes, and in opened_
// the order the form shows afterwards, so a test can check both after the call returns.
class WarrantFillTest : public PaymentsTest {
 protected:
  // Fills a new receipt order from the source with the dialog's answers
  // changed by `answer`; the orders written.
  std::vector<int64_t> Fill(int64_t source, std::function<void(WarrantFillAnswers&)> answer = {}) {
    auto order = Make<TfmeInWarrant>(kInWarrantType);
    // The lambda captures `answer` by reference, so the dialog must not be called after Fill
    // returns.
    order->fill_dialog = [&](WarrantFillAnswers& a) {
      // Copying before `answer` runs keeps the untouched proposals. Returning true accepts the
      // dialog, while returning false cancels it and writes nothing (see
      // CancellingTheDialogWritesNothing).
      proposals_ = a;
      if (answer) answer(a);
      return true;
    };
    order->FillFrom(source);
    opened_ = order->CurrentUid();
    return order->FilledDocuments();
  }
  // Price reads PRICE from the order's complex list, and Text reads any named string field from
  // the same list.
  double Price(int64_t uid) { return ReadComplexList(DocRow(uid)).ComplexFloat("PRICE"); }
  std::string Text(int64_t uid, const char* name) { return ReadComplexList(DocRow(uid)).ComplexStr(name); }

  WarrantFillAnswers proposals_;
  int64_t opened_ = 0;
};

TEST_F(WarrantFillTest, OneLargeLineSplitsIntoConsecutiveOrdersOneDayApart) {
  const int64_t firm = AddFirm("Продавец", true);
  const int64_t partner = AddFirm("Покупатель");
  const int64_t source = AddGoodsDoc("12", EncodeDate(2005, 2, 1), {{5, 5000, std::nullopt}}, firm, partner);
  const std::vector<int64_t> orders = Fill(source, [](WarrantFillAnswers& a) {
    a.split = true;
    a.split_amount = 10000;
  });
  // 5 × 5000 is 25000, and a limit of 10000 cuts it into two full orders and the 5000 left over.
  ASSERT_EQ(orders.size(), 3u);
  const double kPrices[] = {10000, 10000, 5000};
  const char* kNumbers[] = {"1", "2", "3"};
  for (size_t i = 0; i < orders.size(); ++i) {
    SCOPED_TRACE(i);
    TCBDataSet& row = DocRow(orders[i]);
    EXPECT_EQ(row.FieldByName("FTYPE").AsInteger(), kInWarrantType);
    // Numbers run from the start number, one per order, in both the string and the integer field.
    EXPECT_EQ(TrimRight(row.FieldByName("STRNUM").AsString()), kNumbers[i]);
    EXPECT_EQ(row.FieldByName("INTNUM").AsInteger(), static_cast<int64_t>(i + 1));
    // Each order is dated one day after the one before it, starting from the source's date.
    EXPECT_EQ(row.FieldByName("FDATE").AsValue(), Value::Date(EncodeDate(2005, 2, 1) + i));
    EXPECT_EQ(row.FieldByName("FIRM").AsInteger(), firm);
    EXPECT_EQ(row.FieldByName("PARTNER").AsInteger(), partner);
    EXPECT_DOUBLE_EQ(row.FieldByName("FSUM").AsFloat(), kPrices[i]);
    EXPECT_DOUBLE_EQ(Price(orders[i]), kPrices[i]);
  }
  // After a split, the form shows the last order written.
  EXPECT_EQ(opened_, orders.back());
}

TEST_F(WarrantFillTest, TheProposalsComeFromTheSourceAndTheLastReceiptOrderOfItsFirm) {
  // With the fill method at 2, the basis is built from the source's number and date; method 1,
  // further down, proposes an empty basis.
  settings_.WriteInteger(keys::kFillDocMethod.section, keys::kFillDocMethod.key, 2);
  const int64_t firm = AddFirm("Продавец", true);
  const int64_t source = AddGoodsDoc("12", EncodeDate(2005, 2, 1), {{1, 10, std::nullopt}}, firm);
  Fill(source);
  EXPECT_EQ(proposals_.basis, "По счету № 12 от 01.02.2005");
  // No receipt order of this firm exists yet, so numbering starts at 1.
  EXPECT_EQ(proposals_.start_number, "1");
  EXPECT_EQ(proposals_.date, std::optional<double>(EncodeDate(2005, 2, 1)));
  EXPECT_FALSE(proposals_.split);
  EXPECT_DOUBLE_EQ(proposals_.split_amount, 10000);
  EXPECT_EQ(Text(opened_, "BASIS"), "По счету № 12 от 01.02.2005");

  // The order written as К-041 becomes the firm's last, so the next proposal raises its numeric
  // tail to К-042 and keeps the prefix.
  Fill(source, [](WarrantFillAnswers& a) { a.start_number = "К-041"; });
  Fill(source);
  EXPECT_EQ(proposals_.start_number, "К-042");

  settings_.WriteInteger(keys::kFillDocMethod.section, keys::kFillDocMethod.key, 1);
  Fill(source);
  EXPECT_EQ(proposals_.basis, "");
}

TEST_F(WarrantFillTest, WithoutSplittingOneOrderHoldsTheWholeSourceAndNoLinesGiveOneOrderOfZero) {
  const int64_t source = AddGoodsDoc("3", EncodeDate(2024, 1, 10), {{5, 5000, 18}, {2, 100, 10}});
  std::vector<int64_t> orders = Fill(source);
  ASSERT_EQ(orders.size(), 1u);
  // Both rates are added on top: 25000 + 4500 and 200 + 20 make 29720. TAXPART lists the lower
  // rate first, with amounts in rubles and kopecks.
  EXPECT_DOUBLE_EQ(Price(orders[0]), 29720);
  EXPECT_EQ(Text(orders[0], "TAXPART"), "НДС 10% - 20 руб. 00 коп., НДС 18% - 4 500 руб. 00 коп.");
  EXPECT_FALSE(ReadComplexList(DocRow(orders[0])).ComplexBool("SOLID"));

  const int64_t empty = AddGoodsDoc("4", EncodeDate(2024, 1, 10), {});
  // Even with splitting on, a source without lines gives one order of zero.
  orders = Fill(empty, [](WarrantFillAnswers& a) { a.split = true; });
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_DOUBLE_EQ(Price(orders[0]), 0);
  EXPECT_EQ(opened_, orders[0]);
}

// The limit is in rubles. An empty prices list means only the invariants are checked, not the
// exact amounts.
struct SplitCase {
  const char* name;
  std::vector<GoodsLine> lines;
  double limit;
  std::vector<double> prices;  // expected, when pinned
};

TEST_F(WarrantFillTest, ASplitKeepsEveryOrderWithinTheLimitAndAddsUpToTheSourceExactly) {
  // In the first case, 3 × 3333.33 is 9999.99, and with 18 % added it comes to 11799.99; a limit
  // of 5000 leaves 1799.99 for the third order.
  const SplitCase kCases[] = {
      {"3 × 3333.33 with 18 % added", {{3, 3333.33, 18}}, 5000, {5000, 5000, 1799.99}},
      {"5 × 5000.00", {{5, 5000, std::nullopt}}, 10000, {10000, 10000, 5000}},
      {"several lines under 3000",
       {{1, 1234.56, 10}, {3, 777.77, -18}, {2, 1500.005, std::nullopt}, {7, 333.33, 18}},
       3000,
       {}},
      {"a limit below a kopeck share", {{1, 0.05, 18}, {3, 1.01, 10}}, 0.03, {}},
  };
  for (const SplitCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const int64_t source = AddGoodsDoc("9", EncodeDate(2024, 1, 10), c.lines);
    const std::vector<int64_t> whole = Fill(source);
    ASSERT_EQ(whole.size(), 1u);
    // The total comes from an unsplit fill of the same source. Working in integer kopecks lets the
    // sum be compared exactly, without floating drift.
    const int64_t total = ToKopecks(Price(whole[0]));
    const std::vector<int64_t> orders = Fill(source, [&](WarrantFillAnswers& a) {
      a.split = true;
      a.split_amount = c.limit;
    });
    int64_t sum = 0;
    std::vector<double> prices;
    for (int64_t uid : orders) {
      const int64_t price = ToKopecks(Price(uid));
      // Every order stays within the limit, and its FSUM agrees with its price to the kopeck.
      EXPECT_LE(price, ToKopecks(c.limit)) << uid;
      EXPECT_EQ(ToKopecks(DocRow(uid).FieldByName("FSUM").AsFloat()), price);
      sum += price;
      prices.push_back(price / 100.0);
    }
    // The orders together must come to the source's total exactly, with no kopeck lost or gained.
    EXPECT_EQ(sum, total);
    if (!c.prices.empty()) EXPECT_EQ(prices, c.prices);
  }
}

TEST_F(WarrantFillTest, TheVatOfTheSplitOrdersAddsUpToTheSources) {
  const int64_t source = AddGoodsDoc("9", EncodeDate(2024, 1, 10), {{3, 3333.33, 18}});
  const std::vector<int64_t> orders = Fill(source, [](WarrantFillAnswers& a) {
    a.split = true;
    a.split_amount = 5000;
  });
  ASSERT_EQ(orders.size(), 3u);
  // The VAT of 18 % inside 5000 is 5000 × 18 / 118 ≈ 762.71. The source's VAT is 9999.99 × 0.18 ≈
  // 1800.00.
  EXPECT_EQ(Text(orders[0], "TAXPART"), "НДС 18% - 762 руб. 71 коп.");
  EXPECT_EQ(Text(orders[1], "TAXPART"), "НДС 18% - 762 руб. 71 коп.");
  // The last order takes what is left, 1800.00 − 2 × 762.71 = 274.58, rather than its own 1799.99
  // × 18 / 118 ≈ 274.57.
  EXPECT_EQ(Text(orders[2], "TAXPART"), "НДС 18% - 274 руб. 58 коп.");  // 1800.00 in all
}

TEST_F(WarrantFillTest, RefusedFillsWriteNothing) {
  const int64_t source = AddGoodsDoc("5", EncodeDate(2024, 1, 10), {{1, 100, std::nullopt}});
  // This document is refused because of its kind, and the message names that kind.
  const int64_t payment = AddGoodsDoc("6", EncodeDate(2024, 1, 10), {}, 0, 0, 10);
  struct Case {
    const char* name;
    int64_t source;
    std::function<void(WarrantFillAnswers&)> answer;
    std::string message;
  };
  // 0.004 is under one kopeck and is refused like 0 or a negative amount. A start number of 201
  // characters is one over the 200 allowed.
  const Case kCases[] = {
      {"split by 0", source, [](WarrantFillAnswers& a) { a.split = true, a.split_amount = 0; },
       kSplitNotPositive},
      {"split by a negative amount", source,
       [](WarrantFillAnswers& a) { a.split = true, a.split_amount = -5; }, kSplitNotPositive},
      {"split by less than a kopeck", source,
       [](WarrantFillAnswers& a) { a.split = true, a.split_amount = 0.004; }, kSplitNotPositive},
      {"a missing source", 99999, {}, kFillSourceMissing},
      {"a payment order",
       payment,
       {},
       "Приходный ордер нельзя заполнить по документу вида «Платежное поручение»"},
      {"a number too long", source, [](WarrantFillAnswers& a) { a.start_number = std::string(201, '7'); },
       "длиннее 200 символов"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    try {
      Fill(c.source, c.answer);
      ADD_FAILURE() << "filled";
    } catch (const Exception& e) {
      // Only a part of the message is matched, so surrounding text may vary.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // The check runs after every case, so no refusal may leave even one order written.
    EXPECT_TRUE(DocsOfType(kInWarrantType).empty());
  }
}

// A dialog that returns false leaves both the filled list and the table empty.
TEST_F(WarrantFillTest, CancellingTheDialogWritesNothing) {
  const int64_t source = AddGoodsDoc("5", EncodeDate(2024, 1, 10), {{1, 100, std::nullopt}});
  auto order = Make<TfmeInWarrant>(kInWarrantType);
  order->fill_dialog = [](WarrantFillAnswers&) { return false; };
  order->FillFrom(source);
  EXPECT_TRUE(order->FilledDocuments().empty());
  EXPECT_TRUE(DocsOfType(kInWarrantType).empty());
}

}  // namespace
}  // namespace ks::test
