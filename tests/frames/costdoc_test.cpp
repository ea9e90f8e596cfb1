// The one-line cost base: the VAT rate edit's sign rule in each sign mode,
// the amount and rate stored as PRICE / NDS / CURRID and read back, and the
// sum that follows the amount.
#include <gtest/gtest.h>

#include <cmath>

#include "documents/docbinding.h"
#include "framefixture.h"
#include "frames/costdoc.h"

namespace ks::test {
namespace {

// One-line test kinds, one per sign mode (type codes no kind of the program uses).
constexpr int kCostByButtons = 250;
// Each type code goes with one VatSignMode in the registrations below, so a test picks the sign
// mode by passing the type to Cost().
constexpr int kCostContained = 251;
constexpr int kCostAdded = 252;

// Binds a type code and a sign mode at compile time, so each registration can hand MakeFrame a
// class whose constructor takes only the context; it adds nothing else to TfmeCostDoc.
template <int Type, VatSignMode Mode>
class TfmeTestCost : public TfmeCostDoc {
 public:
  explicit TfmeTestCost(const FrameContext& context) : TfmeCostDoc(context, Type, Mode) {}
};

// Builds the smallest kind record a test type needs: the settings key serves as both captions, and
// base_class names TfmeCostDoc, which each registration below also lists in its class chain.
DocKind CostKind(int type, const char* key) {
  DocKind k;
  k.type = type;
  k.settings_key = key;
  k.short_caption = key;
  k.full_caption = key;
  k.base_class = "TfmeCostDoc";
  return k;
}

class CostDoc : public FrameTest {
 protected:
  // The three kinds are registered in the fixture's own kinds_ and frames_ for every test, each
  // with the chain TfmeTestCost, TfmeCostDoc, TfmeDoc.
  CostDoc() {
    RegisterKind(kinds_, frames_, CostKind(kCostByButtons, "TESTCOST0"),
                 {"TfmeTestCost", "TfmeCostDoc", "TfmeDoc"},
                 MakeFrame<TfmeTestCost<kCostByButtons, VatSignMode::ByButtons>>);
    RegisterKind(kinds_, frames_, CostKind(kCostContained, "TESTCOSTM"),
                 {"TfmeTestCost", "TfmeCostDoc", "TfmeDoc"},
                 MakeFrame<TfmeTestCost<kCostContained, VatSignMode::Contained>>);
    RegisterKind(kinds_, frames_, CostKind(kCostAdded, "TESTCOSTP"),
                 {"TfmeTestCost", "TfmeCostDoc", "TfmeDoc"},
                 MakeFrame<TfmeTestCost<kCostAdded, VatSignMode::Added>>);
  }
  // The frame is created through the registry and downcast. The static_cast holds for the three
  // types registered above, because each of their factories builds a TfmeTestCost, which derives
  // from TfmeCostDoc. NewDocument gives every test an empty document to start from.
  std::unique_ptr<TfmeCostDoc> Cost(int type = kCostByButtons) {
    std::unique_ptr<TfmeDoc> frame = frames_.Create(type, Context());
    auto cost = std::unique_ptr<TfmeCostDoc>(static_cast<TfmeCostDoc*>(frame.release()));
    cost->NewDocument();
    return cost;
  }
};

// A step the user takes on the VAT controls.
struct VatStep {
  // Type enters a rate in percent from typed; Contained and Added click the two sign buttons and
  // leave typed unused.
  enum { Type, Contained, Added } what;
  double typed = 0;
};

// One scenario: the kind, which fixes the sign mode, the steps in order, and the signed fraction
// expected at the end, negative meaning contained. For example, typing 18 and then clicking
// Contained gives -0.18.
struct VatCase {
  const char* name;
  int type;
  std::vector<VatStep> steps;
  double rate;  // the cost's signed fraction afterwards
};

TEST_F(CostDoc, TheVatEditTakesItsSignFromTheRateThenTheButtonsWithinTheSignMode) {
  const VatCase kCases[] = {
      {"a new frame adds", kCostByButtons, {{VatStep::Type, 18}}, 0.18},
      {"Выделить after typing makes it contained",
       kCostByButtons,
       {{VatStep::Type, 18}, {VatStep::Contained}},
       -0.18},
      {"Начислить turns it back",
       kCostByButtons,
       {{VatStep::Type, 18}, {VatStep::Contained}, {VatStep::Added}},
       0.18},
      {"zero rate with Выделить checked", kCostByButtons, {{VatStep::Contained}, {VatStep::Type, 10}}, -0.10},
      {"a rate's own sign wins over the buttons",
       kCostByButtons,
       {{VatStep::Type, 18}, {VatStep::Type, 10}},
       0.10},
      {"a contained rate stays contained",
       kCostByButtons,
       {{VatStep::Contained}, {VatStep::Type, 18}, {VatStep::Type, 20}},
       -0.20},
      {"typing 0 clears the rate", kCostByButtons, {{VatStep::Type, 18}, {VatStep::Type, 0}}, 0},
      {"sign mode -1 stores contained", kCostContained, {{VatStep::Type, 18}}, -0.18},
      {"sign mode -1 ignores the radio state",
       kCostContained,
       {{VatStep::Added}, {VatStep::Type, 10}},
       -0.10},
      {"sign mode 1 stores added", kCostAdded, {{VatStep::Contained}, {VatStep::Type, 18}}, 0.18},
  };
  // Each case gets a fresh frame with PRICE set first, so the steps act on a document that has an
  // amount. The result is checked twice, as the cost's fraction and as NDS, which holds the same
  // figure times 100 (-0.18 gives -18).
  for (const VatCase& c : kCases) {
    SCOPED_TRACE(c.name);
    auto frame = Cost(c.type);
    frame->SetValue("PRICE", Value(118.0));
    for (const VatStep& s : c.steps) {
      if (s.what == VatStep::Type)
        frame->VatRateEdited(s.typed);
      else
        frame->VatSignClicked(s.what == VatStep::Contained);
    }
    EXPECT_NEAR(frame->Cost().Rate(), c.rate, 1e-12);
    EXPECT_NEAR(frame->GetValue("NDS").AsFloat(), c.rate * 100, 1e-9);
    EXPECT_TRUE(frame->Modified());
  }
}

// With 18 added, 100 becomes 118 with 18 of VAT. Once the rate is contained, the 100 already
// includes VAT, so VAT is 100 × 18 / 118 = 15.254…, expected as 15.25, and the full sum stays 100.
TEST_F(CostDoc, TheSumFollowsTheAmountAndTheRate) {
  auto frame = Cost();
  frame->SetValue("PRICE", Value(100.0));
  EXPECT_DOUBLE_EQ(frame->Sum().DocFullSum(), 100.0);
  frame->VatRateEdited(18);
  EXPECT_DOUBLE_EQ(frame->Sum().DocFullSum(), 118.0);
  EXPECT_DOUBLE_EQ(frame->Sum().DocNDSSum(), 18.0);
  frame->VatSignClicked(true);
  EXPECT_DOUBLE_EQ(frame->Sum().DocFullSum(), 100.0);
  EXPECT_DOUBLE_EQ(frame->Sum().DocNDSSum(), 15.25);
}

// Setting NDS directly behaves like typing it. In ByButtons mode the given sign is kept, Contained
// mode turns 18 into -18, and Added mode turns -10 into 10. The shown rate is the absolute value,
// and the Contained button follows the stored sign.
TEST_F(CostDoc, TheStoredFormOfNdsIsTheSignedRateTimesHundredGivenAsTyping) {
  struct Case {
    int type;
    double given, stored;
    bool contained_shown;
  };
  const Case kCases[] = {
      {kCostByButtons, -18, -18, true},
      {kCostByButtons, 18, 18, false},
      {kCostContained, 18, -18, true},
      {kCostAdded, -10, 10, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.given);
    auto frame = Cost(c.type);
    frame->SetValue("NDS", Value(c.given));
    EXPECT_NEAR(frame->Cost().Rate() * 100, c.stored, 1e-9);
    EXPECT_NEAR(frame->GetValue("NDS").AsFloat(), c.stored, 1e-9);
    EXPECT_DOUBLE_EQ(frame->VatRateShown(), std::abs(c.stored));
    EXPECT_EQ(frame->ContainedChecked(), c.contained_shown);
  }
}

// A USD row is added to the currency list first, so ChooseCurrency has a stored UID to write into
// CURRID.
TEST_F(CostDoc, PriceNdsAndCurrencyAreStoredInTheComplexListAndReadBack) {
  TCBDataSet& currencies = *data_.modules().dict.lists.ByTable("CURREXCH");
  DataFolder::AddRow(currencies, {{"FNAME", Value("USD")}, {"RATE", Value(30.0)}});
  const int curr = static_cast<int>(currencies.FieldByName("UID").AsInteger());

  auto frame = Cost();
  frame->SetNumber("7");
  frame->SetValue("PRICE", Value(1234.56));
  // Contained is clicked before the rate is typed, so the rate takes the contained sign and NDS is
  // stored as -18.
  frame->VatSignClicked(true);
  frame->VatRateEdited(18);
  frame->ChooseCurrency(curr);
  frame->SaveCommand();
  const int64_t uid = frame->CurrentUid();
  ASSERT_GT(uid, 0);

  const ComplexList stored = ReadComplexList(DocRow(uid));
  EXPECT_DOUBLE_EQ(stored.ComplexFloat("PRICE"), 1234.56);
  EXPECT_DOUBLE_EQ(stored.ComplexFloat("NDS"), -18.0);
  EXPECT_EQ(stored.ComplexInt("CURRID"), curr);
  EXPECT_EQ(stored.Raw("CURRID").front(), 'I');
  EXPECT_EQ(stored.Raw("NDS").front(), 'F');

  // The lock is released first, because a second frame cannot open a document that another frame
  // holds.
  frame->ReleaseLock();
  auto reread = Cost();
  reread->OpenDocument(uid);
  EXPECT_DOUBLE_EQ(reread->Cost().Price(), 1234.56);
  EXPECT_NEAR(reread->Cost().Rate(), -0.18, 1e-12);
  EXPECT_EQ(reread->Cost().CurrID(), curr);
  // A one-line base reads back with a count of 1. With the rate contained, the full sum equals the
  // price, and opening the document leaves it unmodified.
  EXPECT_EQ(reread->Cost().Count(), 1.0);
  EXPECT_DOUBLE_EQ(reread->VatRateShown(), 18);
  EXPECT_TRUE(reread->ContainedChecked());
  EXPECT_DOUBLE_EQ(reread->Sum().DocFullSum(), 1234.56);
  EXPECT_FALSE(reread->Modified());
}

// When no currency is chosen, CURRID is stored as the integer zero in raw form.
TEST_F(CostDoc, RoublesStoreCurrencyZeroAndANewDocumentStartsFromNothing) {
  auto frame = Cost();
  frame->SetValue("PRICE", Value(50.0));
  frame->VatRateEdited(10);
  frame->SaveCommand();
  const ComplexList stored = ReadComplexList(DocRow(frame->CurrentUid()));
  EXPECT_EQ(stored.Raw("CURRID"), "I00000000");
  EXPECT_DOUBLE_EQ(stored.ComplexFloat("NDS"), 10.0);

  // NewDocument on the same frame clears the cost's amount and rate, the PRICE value and the sum
  // back to zero.
  frame->NewDocument();
  EXPECT_EQ(frame->Cost().Price(), 0.0);
  EXPECT_EQ(frame->Cost().Rate(), 0.0);
  EXPECT_EQ(frame->GetValue("PRICE").AsFloat(), 0.0);
  EXPECT_EQ(frame->Sum().DocFullSum(), 0.0);
  EXPECT_FALSE(frame->ContainedChecked());  // "Начислить" stays as it was
}

}  // namespace
}  // namespace ks::test
