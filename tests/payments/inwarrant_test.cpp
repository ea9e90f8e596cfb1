// The cash receipt order: SOLID and the tax sentence, the displays, the
// person drop-down of the partner, and its report variables.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "base/keytext.h"
#include "documents/docbinding.h"
#include "payments/inwarrant.h"
#include "payments/outwarrant.h"
#include "payments/personvars.h"
#include "paymentsfixture.h"
#include "printing/report/reportvariables.h"

namespace ks::test {
namespace {

// Gives the receipt-order tests the shared PaymentsTest setup.
class InWarrant : public PaymentsTest {};

TEST_F(InWarrant, TypingTheAmountFollowsWithTheTaxSentenceTheWordsAndTheFourRows) {
  auto order = Make<TfmeInWarrant>(kInWarrantType);
  EXPECT_TRUE(order->Solid());
  order->SetValue("PRICE", Value(33.33));
  // 18% on top of 33.33 is 5.9994, shown as 6,00, and the total is 39.3294, rounded to 39,33 and
  // spelled in words. Full has four decimals and Extra holds the two digits past the kopecks, or
  // nothing when they are zero. TrimLeft is used because the texts arrive left-padded.
  order->VatRateEdited(18);
  EXPECT_EQ(order->GetValue("TAXPART").AsString(), "НДС 18% - 6 руб. 00 коп.");
  const InWarrantDisplays& d = order->Displays();
  EXPECT_EQ(d.words, "Тридцать девять рублей 33 копейки");
  const std::pair<const PriceTexts*, std::vector<std::string>> kRows[] = {
      {&d.net, {"33,3300", "", "33,33"}},
      {&d.vat, {"5,9994", "94", "6,00"}},
      {&d.nsp, {"0,0000", "", "0,00"}},
      {&d.total, {"39,3294", "94", "39,33"}},
  };
  for (const auto& [row, texts] : kRows) {
    EXPECT_EQ(TrimLeft(row->Full), texts[0]);
    EXPECT_EQ(row->Extra, texts[1]);
    EXPECT_EQ(TrimLeft(row->Rounded), texts[2]);
  }
  // With the sign clicked the tax is taken from inside the amount: 33.33 × 18 / 118 ≈ 5.08.
  order->VatSignClicked(true);
  EXPECT_EQ(order->GetValue("TAXPART").AsString(), "НДС 18% - 5 руб. 08 коп.");
}

TEST_F(InWarrant, AFilledOrderKeepsItsTaxSentenceUntilTheAmountIsTypedThenTurnsSolid) {
  // One line of 1 × 1000 at 18% gives a tax of 180 and a price of 1180. The filled order carries
  // them without being solid.
  const int64_t source = AddGoodsDoc("12", EncodeDate(2005, 2, 1), {{1, 1000, 18}});
  auto order = Make<TfmeInWarrant>(kInWarrantType);
  order->FillFrom(source);
  EXPECT_FALSE(order->Solid());
  EXPECT_EQ(order->GetValue("TAXPART").AsString(), "НДС 18% - 180 руб. 00 коп.");
  EXPECT_EQ(order->Cost().Rate(), 0.0);  // a filled order has no NDS value
  EXPECT_DOUBLE_EQ(order->Cost().Price(), 1180.0);

  std::vector<bool> colours;
  // The callback must fire exactly once, with true, when typing the amount turns the order solid.
  order->OnSolidChange = [&](bool solid) { colours.push_back(solid); };
  order->SetValue("PRICE", Value(500.0));
  EXPECT_TRUE(order->Solid());
  EXPECT_EQ(colours, std::vector<bool>{true});
  EXPECT_EQ(order->GetValue("TAXPART"), Value());  // no VAT: the computed sentence is empty

  // The queued answer settles the save dialog's question. The stored row must then keep SOLID.
  dialog_.answers.push_back(SaveAnswer::RewriteExisting);
  order->SaveCommand();
  const ComplexList stored = ReadComplexList(DocRow(order->CurrentUid()));
  EXPECT_TRUE(stored.ComplexBool("SOLID"));
}

TEST_F(InWarrant, SolidIsSetByEveryChangeOfTheSumButNotByLoadingOrANewDocument) {
  struct Case {
    const char* name;
    std::function<void(TfmeInWarrant&)> change;
    bool solid;
  };
  const Case kCases[] = {
      {"amount", [](TfmeInWarrant& o) { o.SetValue("PRICE", Value(11.0)); }, true},
      {"VAT rate", [](TfmeInWarrant& o) { o.VatRateEdited(10); }, true},
      {"sales-tax rate", [](TfmeInWarrant& o) { o.SetNSP(0.05); }, true},
      {"currency to roubles", [](TfmeInWarrant& o) { o.ChooseCurrency(0); }, true},
      {"a new document", [](TfmeInWarrant& o) { o.NewDocument(); }, false},
      {"the basis", [](TfmeInWarrant& o) { o.SetValue("BASIS", Value("за товар")); }, false},
  };
  // Each case starts from a fresh order filled from a goods document with no VAT, which is not
  // solid. Only changes that touch the sum may turn it solid.
  const int64_t source = AddGoodsDoc("1", EncodeDate(2024, 1, 1), {{1, 10, std::nullopt}});
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto order = Make<TfmeInWarrant>(kInWarrantType);
    order->FillFrom(source);
    ASSERT_FALSE(order->Solid());
    c.change(*order);
    EXPECT_EQ(order->Solid(), c.solid);
  }
}

TEST_F(InWarrant, ThePersonIsOneOfThePartnersPeopleAndGoesWithThePartner) {
  const int64_t partner = AddFirm("Покупатель");
  const int64_t other = AddFirm("Другая");
  const int64_t petrov = AddPerson(partner, "Петров");
  const int64_t sidorov = AddPerson(other, "Сидоров");
  for (int type : {kInWarrantType, kOutWarrantType}) {
    SCOPED_TRACE(type);
    // Both kinds are created through the frame registry and used through their common TfmeWarrant
    // base.
    std::unique_ptr<TfmeDoc> made = frames_.Create(type, Context());
    auto& order = dynamic_cast<TfmeWarrant&>(*made);
    order.NewDocument();
    EXPECT_FALSE(order.PersonEnabled());
    EXPECT_TRUE(order.PartnerPeople().empty());
    order.SetPartner(partner);
    EXPECT_TRUE(order.PersonEnabled());
    ASSERT_EQ(order.PartnerPeople().size(), 1u);
    EXPECT_EQ(order.PartnerPeople()[0].first, petrov);
    order.SetValue("PEOPLEID", Value(petrov));
    order.SetPartner(other);
    EXPECT_EQ(order.GetValue("PEOPLEID"), Value());  // emptied with the partner

    order.SetValue("PEOPLEID", Value(petrov));  // not one of "Другая"
    // A person who is not one of the partner's people makes saving throw kPersonNotOfPartner.
    // CurrentUid staying 0 shows nothing was stored.
    try {
      order.SaveCommand();
      FAIL() << "saved a person of another firm";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), kPersonNotOfPartner);
    }
    EXPECT_EQ(order.CurrentUid(), 0);
    order.SetValue("PEOPLEID", Value(sidorov));
    order.SaveCommand();
    EXPECT_GT(order.CurrentUid(), 0);
    EXPECT_EQ(DocRow(order.CurrentUid()).FieldByName("PEOPLEID").AsInteger(), sidorov);
  }
}

TEST_F(InWarrant, TheReportHasTheAmountInWordsAndTheRepresentative) {
  const int64_t partner = AddFirm("Покупатель");
  const int64_t petrov = AddPerson(partner, "Петров");
  auto order = Make<TfmeInWarrant>(kInWarrantType);
  order->SetPartner(partner);
  order->SetValue("PEOPLEID", Value(petrov));
  order->SetValue("PRICE", Value(2.5));
  report::ReportVariables vars;
  // The representative is published both under the Russian key and under the field name.
  order->PrepareReport(vars);
  EXPECT_EQ(vars.Get("PRICESTR").AsString(), "Два рубля 50 копеек");
  EXPECT_EQ(vars.Get("Представитель.Фамилия").AsString(), "Петров");
  EXPECT_EQ(vars.Get("Представитель.SCNDNAME").AsString(), "Петров");

  auto expense = Make<TfmeOutWarrant>(kOutWarrantType);
  // The same variables are reused for the expense order, whose PrepareReport sets the
  // representative to an empty string and leaves no PRICESTR.
  expense->PrepareReport(vars);
  EXPECT_EQ(vars.Get("Представитель.Фамилия"), Value(std::string()));
  EXPECT_FALSE(vars.Has("PRICESTR"));
}

TEST_F(InWarrant, ANewOrderClearsTheTextsOfThePreviousOne) {
  auto order = Make<TfmeInWarrant>(kInWarrantType);
  auto expense = Make<TfmeOutWarrant>(kOutWarrantType);
  for (const char* name : {"BASIS", "DEBIT", "SUBCODE", "ALTDEP", "ANACCNT", "DESTCODE", "APPLET"})
    order->SetValue(name, Value("x"));
  for (const char* name : {"BASIS", "APPLET", "BYDOC", "CREDIT", "SUBCODE", "ALTDEP", "ANACCNT", "DESTCODE"})
    expense->SetValue(name, Value("x"));
  // NewDocument must empty every listed text of each kind and leave the receipt order unmodified.
  order->NewDocument();
  expense->NewDocument();
  for (const char* name : {"BASIS", "DEBIT", "SUBCODE", "ALTDEP", "ANACCNT", "DESTCODE", "APPLET"})
    EXPECT_EQ(order->GetValue(name), Value()) << name;
  for (const char* name : {"BASIS", "APPLET", "BYDOC", "CREDIT", "SUBCODE", "ALTDEP", "ANACCNT", "DESTCODE"})
    EXPECT_EQ(expense->GetValue(name), Value()) << name;
  EXPECT_FALSE(order->Modified());
}

}  // namespace
}  // namespace ks::test
