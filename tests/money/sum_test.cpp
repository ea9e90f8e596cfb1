#include <gtest/gtest.h>

#include <map>

#include "base/complexlist.h"
#include "base/errors.h"
#include "money/cost.h"
#include "money/sum.h"

namespace ks {
namespace {

constexpr int kUSD = 1001;
constexpr int kEUR = 1002;

CurrencyWords Dollars() {
  return {"USD", "доллар", "долларов", "доллара", "долл.", "цент", "центов", "цента", "ц.", ""};
}

CurrencyWords Euros() {
  CurrencyWords w;
  w.FNAME = "EUR";  // no words: amounts in figures
  return w;
}

std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.what();
  }
  return "(no error)";
}

// A document sum with a small currency dictionary: USD at 30, EUR at 40.
class SumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sum_.Items().rate_provider = [this](int id) { return rates_.at(id); };
    sum_.currency_words = [](int id) { return id == kUSD ? Dollars() : Euros(); };
    sum_.default_currency = [this] { return default_currency_; };
    sum_.OnChange = [this] { ++changes_; };
  }

  // Recomputes the lines and adds them up, as a frame does.
  void Total(std::vector<TKSCost*> costs) {
    sum_.Reset();
    for (TKSCost* c : costs) {
      c->Recalculate();
      sum_.AddCost(*c);
    }
  }

  TKSCost Line(double price, double rate, double count = 1) {
    TKSCost c(sum_);
    c.SetAll(price, std::nullopt, rate, rate != 0, true, count, 0);
    return c;
  }

  std::map<int, double> rates_ = {{kUSD, 30.0}, {kEUR, 40.0}};
  int default_currency_ = 0;
  int changes_ = 0;
  TKSSum sum_;
};

TEST_F(SumTest, TaxItemsInAscendingRateOrder) {
  TKSCost a = Line(100, 0.18), b = Line(50, 0.10), c = Line(10, 0.18);
  Total({&a, &b, &c});
  const TKSCurrItem& item = sum_.DocItem();
  ASSERT_EQ(item.VATRates.Count(), 2);
  EXPECT_DOUBLE_EQ(item.VATRates.At(0).Rate, 0.10);
  EXPECT_DOUBLE_EQ(item.VATRates.At(0).Amount, 5.00);
  EXPECT_DOUBLE_EQ(item.VATRates.At(1).Amount, 19.80);
  EXPECT_DOUBLE_EQ(item.VATRates.At(1).Base, 110.00);
  EXPECT_DOUBLE_EQ(item.VATRates.At(5).Rate, 0.0);  // beyond the end: an empty item
  EXPECT_DOUBLE_EQ(sum_.DocFullSum(), 184.80);
  EXPECT_DOUBLE_EQ(sum_.DocNDSSum(), 24.80);
  EXPECT_DOUBLE_EQ(sum_.DocNDSMax(), 0.18);
  EXPECT_EQ(sum_.CostCount(), 3);
  EXPECT_EQ(sum_.DocStrTax(), "НДС 10% - 5 руб. 00 коп., НДС 18% - 19 руб. 80 коп.");
}

TEST_F(SumTest, TextsOfARoubleDocument) {
  TKSCost line = Line(100, 0.18);
  Total({&line});
  EXPECT_EQ(sum_.DocStrPrice(), "Сто восемнадцать рублей 00 копеек");
  EXPECT_EQ(sum_.DocStrTax(), "НДС 18% - 18 руб. 00 коп.");
  EXPECT_EQ(sum_.DocStrSum(), "Сто восемнадцать рублей 00 копеек, в том числе НДС 18% - 18 руб. 00 коп.");
  EXPECT_EQ(sum_.DocStrGoodsSum(), sum_.DocStrSum());
  EXPECT_FALSE(sum_.WONDS());

  sum_.SetUseNSP(true);
  sum_.SetNSP(0.05);
  Total({&line});
  EXPECT_EQ(sum_.DocStrTax(), "НДС 18% - 18 руб. 00 коп., НСП 5% - 5 руб. 90 коп.");
  EXPECT_DOUBLE_EQ(sum_.DocNSPSum(), 5.90);
  EXPECT_DOUBLE_EQ(sum_.DocItem().SumWONSP, 118.00);
}

TEST_F(SumTest, DocumentWithoutVAT) {
  TKSCost line = Line(250, 0);
  Total({&line});
  EXPECT_TRUE(sum_.WONDS());
  EXPECT_EQ(sum_.DocStrTax(), "");
  EXPECT_EQ(sum_.DocStrSum(), "Двести пятьдесят рублей 00 копеек. Без НДС.");
  EXPECT_EQ(sum_.DocStrGoodsSum(), "Двести пятьдесят рублей 00 копеек");
  // The sales tax is still listed.
  sum_.SetUseNSP(true);
  sum_.SetNSP(0.05);
  Total({&line});
  EXPECT_EQ(sum_.DocStrSum(),
            "Двести шестьдесят два рубля 50 копеек, в том числе НСП 5% - 12 руб. 50 коп.. Без "
            "НДС.");
  // An empty document is not "without VAT".
  sum_.Reset();
  EXPECT_FALSE(sum_.WONDS());
  EXPECT_EQ(sum_.DocStrSum(), "");
}

TEST_F(SumTest, ZeroCountStillCountsAndListsItsRate) {
  TKSCost line = Line(100, 0.18, 0);
  Total({&line});
  EXPECT_EQ(sum_.CostCount(), 1);
  EXPECT_EQ(sum_.DocStrPrice(), "");
  EXPECT_EQ(sum_.DocStrTax(), "НДС 18% - 0 руб. 00 коп.");
}

TEST_F(SumTest, AmountsShowTheirRoundedKopecks) {
  // 0.125 is 13 kopecks in every form; a total never reads "x.100".
  TKSCost line = Line(0.125, 0);
  Total({&line});
  EXPECT_DOUBLE_EQ(sum_.DocFullSum(), 0.13);
  EXPECT_EQ(sum_.DocStrPrice(), "Ноль рублей 13 копеек");
  TKSCost big = Line(9.995, 0.18);
  Total({&big});
  EXPECT_EQ(sum_.DocStrPrice(), "Одиннадцать рублей 80 копеек");
  EXPECT_EQ(sum_.DocStrTax(), "НДС 18% - 1 руб. 80 коп.");
}

TEST_F(SumTest, TotalsInTheComplexList) {
  TKSCost vat = Line(100, 0.18), zero = Line(30, 0), free = Line(20, 0);
  zero.SetHasVAT(true);
  Total({&vat, &zero, &free});
  ComplexList list;
  list.LoadFromMemo("NDS00100=F0\r\nPURPOSE=Cx\r\nsbn00100=F0\r\nZNSOLD=F0\r\nENS1=F0\r\n");
  sum_.WriteTotals(list);
  EXPECT_EQ(list.ComplexStr("PURPOSE"), "x");
  EXPECT_TRUE(list.ComplexEmpty("NDS00100"));
  EXPECT_TRUE(list.ComplexEmpty("SBN00100"));
  EXPECT_TRUE(list.ComplexEmpty("ZNSOLD"));
  EXPECT_TRUE(list.ComplexEmpty("ENS1"));
  EXPECT_DOUBLE_EQ(list.ComplexFloat("SUMWONSP"), 168.00);
  EXPECT_DOUBLE_EQ(list.ComplexFloat("ZERONDSSUM"), 30.00);
  EXPECT_DOUBLE_EQ(list.ComplexFloat("FREENDSSUM"), 20.00);
  EXPECT_DOUBLE_EQ(list.ComplexFloat("NDS00180"), 18.00);
  EXPECT_DOUBLE_EQ(list.ComplexFloat("SBN00180"), 100.00);
  EXPECT_DOUBLE_EQ(list.ComplexFloat("SBN00000"), 50.00);
  EXPECT_TRUE(list.ComplexEmpty("NDS00000"));
  EXPECT_EQ(list.Lines().front(), "PURPOSE=Cx");
}

TEST_F(SumTest, CostRulesForRateAndVAT) {
  TKSCost c(sum_);
  EXPECT_FALSE(c.HasVAT());
  EXPECT_TRUE(c.HasNSP());
  EXPECT_EQ(c.Count(), 1.0);
  c.SetPrice(100);
  c.SetRate(0.18);
  EXPECT_TRUE(c.HasVAT());
  c.SetRateSign(true);
  EXPECT_DOUBLE_EQ(c.Rate(), -0.18);
  EXPECT_DOUBLE_EQ(c.Results().VATAmount, 15.25);
  c.SetRateSign(false);
  EXPECT_DOUBLE_EQ(c.Results().VATAmount, 18.00);
  c.SetHasVAT(false);
  EXPECT_EQ(c.Rate(), 0.0);
  c.SetRate(0.0000005);  // counts as zero: no VAT
  EXPECT_FALSE(c.HasVAT());
  int recalcs = 0;
  c.OnChange = [&](TKSCost&) { ++recalcs; };
  c.SetCount(2);
  c.SetHasNSP(false);
  EXPECT_EQ(recalcs, 2);
}

TEST_F(SumTest, SalesTaxOnlyForLinesThatBearIt) {
  sum_.SetUseNSP(true);
  sum_.SetNSP(-0.05);
  TKSCost with = Line(105, 0), without = Line(105, 0);
  without.SetHasNSP(false);
  Total({&with, &without});
  EXPECT_DOUBLE_EQ(with.Results().NSPAmount, 5.00);
  EXPECT_DOUBLE_EQ(without.Results().NSPAmount, 0.00);
  EXPECT_DOUBLE_EQ(sum_.DocNSPSum(), 5.00);
  EXPECT_DOUBLE_EQ(sum_.DocItem().NSPRates.At(0).Rate, 0.05);
}

TEST_F(SumTest, ConvertAmount) {
  EXPECT_DOUBLE_EQ(sum_.ConvertAmount(10, kUSD, kUSD), 10);
  EXPECT_DOUBLE_EQ(sum_.ConvertAmount(10, kUSD, 0), 300);
  EXPECT_DOUBLE_EQ(sum_.ConvertAmount(300, 0, kUSD), 10);
  EXPECT_DOUBLE_EQ(sum_.ConvertAmount(4, kUSD, kEUR), 3);
  // A stored rate of 0 still loads; conversions into it give 0.
  sum_.Items().Add(1003, 0.0);
  EXPECT_EQ(sum_.ConvertAmount(10, kUSD, 1003), 0.0);
  EXPECT_EQ(sum_.ConvertAmount(10, 1003, 0), 0.0);
}

TEST_F(SumTest, RoubleDocumentConvertsCurrencyLines) {
  TKSCost usd(sum_), fixed(sum_);
  usd.SetAll(10, std::nullopt, 0, false, true, 1, kUSD);
  fixed.SetAll(10, 290.0, 0, false, true, 1, kUSD);
  Total({&usd, &fixed});
  EXPECT_DOUBLE_EQ(usd.Results().Total, 300);
  EXPECT_DOUBLE_EQ(fixed.Results().Total, 290);
  EXPECT_DOUBLE_EQ(sum_.Items().Rouble().FullSum, 590);
  EXPECT_EQ(sum_.Items().WithCosts().size(), 1u);
}

TEST_F(SumTest, CurrencyDocumentTakesItsCurrencyAndConvertsRoubles) {
  sum_.SetCurrID(kUSD);
  sum_.SetByCurr(true);
  TKSCost usd(sum_), rub(sum_), eur(sum_);
  usd.SetAll(10, std::nullopt, 0.18, true, true, 1, kUSD);
  rub.SetAll(300, std::nullopt, 0, false, true, 1, 0);
  Total({&usd, &rub});
  EXPECT_DOUBLE_EQ(sum_.DocFullSum(), 21.80);
  EXPECT_EQ(sum_.DocStrPrice(), "Двадцать один доллар 80 центов");
  EXPECT_EQ(sum_.DocStrTax(), "НДС 18% - 1 долл. 80 ц.");
  EXPECT_EQ(MessageOf([&] { eur.SetAll(1, std::nullopt, 0, false, true, 1, kEUR); }), "Currency mismatch");
  // The rouble line priced in the currency through a fixed price.
  rub.SetFixedPrice(7.5);
  EXPECT_DOUBLE_EQ(rub.Results().Total, 7.5);
  // A currency without words is shown in figures with its name.
  sum_.SetCurrID(kEUR);
  TKSCost e(sum_);
  e.SetAll(12.5, std::nullopt, 0, false, true, 1, kEUR);
  Total({&e});
  EXPECT_EQ(sum_.DocStrPrice(), "12,50 EUR");
}

TEST_F(SumTest, DefaultCurrencyServesADocumentWithoutOne) {
  // The currency button with no currency chosen: the default currency is
  // the document's, and its lines are added where its totals are read.
  default_currency_ = kUSD;
  EXPECT_EQ(sum_.AnyCurrID(), kUSD);
  EXPECT_EQ(sum_.DocCurrID(), 0);
  sum_.SetByCurr(true);
  EXPECT_EQ(sum_.CurrID(), 0);
  EXPECT_EQ(sum_.DocCurrID(), kUSD);
  TKSCost rub(sum_);
  rub.SetAll(300, std::nullopt, 0, false, true, 1, 0);
  Total({&rub});
  EXPECT_DOUBLE_EQ(rub.Results().Total, 10);
  EXPECT_DOUBLE_EQ(sum_.DocFullSum(), 10);
  EXPECT_EQ(sum_.DocStrPrice(), "Десять долларов 00 центов");
}

TEST_F(SumTest, ChangeCurrencyConvertsAndRoundsThePrice) {
  TKSCost c(sum_);
  c.SetAll(100, 95.0, 0, false, true, 1, 0);
  c.ChangeCurrency(kEUR);
  EXPECT_DOUBLE_EQ(c.Price(), 2.50);
  EXPECT_FALSE(c.FixedPrice());
  EXPECT_EQ(c.CurrID(), kEUR);
  c.SetPrice(1);
  c.ChangeCurrency(kUSD);
  EXPECT_DOUBLE_EQ(c.Price(), 1.33);  // 40 / 30
  c.SetCurrency(0);
  EXPECT_DOUBLE_EQ(c.Price(), 1.33);
}

TEST_F(SumTest, PriceInTheAnyCurrency) {
  TKSCost c(sum_);
  c.SetAll(300, std::nullopt, 0, false, true, 1, 0);
  EXPECT_DOUBLE_EQ(c.AnyPrice(), 300);  // no currency at all
  default_currency_ = kUSD;
  EXPECT_DOUBLE_EQ(c.AnyPrice(), 10);
  sum_.SetCurrID(kEUR);
  sum_.SetByCurr(true);
  EXPECT_DOUBLE_EQ(c.AnyPrice(), 7.5);
  c.SetFixedPrice(7.0);
  EXPECT_DOUBLE_EQ(c.AnyPrice(), 7.0);
}

TEST_F(SumTest, CurrencyErrors) {
  EXPECT_EQ(MessageOf([&] { sum_.SetCurrID(0); }), "Attempt to set zero currency");
  EXPECT_EQ(MessageOf([&] { sum_.SetByCurr(true); }),
            "Attemt to set ByCurr := True without any accessible currency");
  EXPECT_EQ(MessageOf([&] { sum_.SetRate(31); }),
            "Attempt to change currency rate without any accessible currency");
  EXPECT_FALSE(sum_.ByCurr());
  EXPECT_EQ(MessageOf([&] { sum_.SetByCurr(false); }), "(no error)");
}

TEST_F(SumTest, RateEnteredByTheUserMustBePositive) {
  sum_.SetCurrID(kUSD);
  EXPECT_DOUBLE_EQ(sum_.Rate(), 30);
  for (double bad : {-1.0, 0.0, 0.0000001}) {
    EXPECT_EQ(MessageOf([&] { sum_.SetRate(bad); }), "Неверное значение курса валюты");
    EXPECT_DOUBLE_EQ(sum_.Rate(), 30);
  }
  const int before = changes_;
  sum_.SetRate(31.5);
  EXPECT_DOUBLE_EQ(sum_.Item(kUSD).Rate, 31.5);
  EXPECT_EQ(changes_, before + 1);
  EXPECT_EQ(MessageOf([] { CheckCurrencyRate(0); }), "Неверное значение курса валюты");
  EXPECT_EQ(MessageOf([] { CheckCurrencyRate(0.000001); }), "(no error)");
}

TEST_F(SumTest, ResetKeepsRatesAndClearsTotals) {
  sum_.SetCurrID(kUSD);
  sum_.SetByCurr(true);
  sum_.SetRate(32);
  TKSCost c = Line(10, 0);
  c.SetCurrency(kUSD);
  Total({&c});
  EXPECT_EQ(sum_.Items().WithCosts().size(), 1u);
  sum_.Reset();
  EXPECT_EQ(sum_.CostCount(), 0);
  EXPECT_TRUE(sum_.Items().WithCosts().empty());
  EXPECT_EQ(sum_.DocFullSum(), 0.0);
  EXPECT_EQ(sum_.DocItem().VATRates.Count(), 0);
  EXPECT_DOUBLE_EQ(sum_.Rate(), 32);
}

TEST_F(SumTest, ItemsWithCostsRoubleFirst) {
  TKSSum multi(TKSSumMode::smMultipleCurrency);
  multi.Items().rate_provider = [](int) { return 2.0; };
  TKSCost eur(multi), rub(multi);
  eur.SetAll(5, std::nullopt, 0, false, true, 1, kEUR);
  rub.SetAll(7, std::nullopt, 0, false, true, 1, 0);
  multi.AddCost(eur);
  multi.AddCost(rub);
  const auto items = multi.Items().WithCosts();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->CurrID, 0);
  EXPECT_DOUBLE_EQ(items[0]->FullSum, 7);
  EXPECT_EQ(items[1]->CurrID, kEUR);
  EXPECT_DOUBLE_EQ(items[1]->FullSum, 5);
}

TEST_F(SumTest, PublishedPropertiesByName) {
  TKSCost line = Line(100, 0.18);
  Total({&line});
  EXPECT_EQ(sum_.PublishedValue("bysum"), Value(true));
  EXPECT_EQ(sum_.PublishedValue("DocFullSum"), Value(118.0));
  EXPECT_EQ(sum_.PublishedValue("DOCSTRTAX"), Value("НДС 18% - 18 руб. 00 коп."));
  EXPECT_EQ(sum_.PublishedValue("Mode"), Value("smSingleCurrency"));
  EXPECT_EQ(sum_.PublishedValue("CostCount"), Value(1));
  EXPECT_FALSE(sum_.PublishedValue("Nothing"));
  EXPECT_TRUE(sum_.SetPublishedValue("nsp", Value(0.05)));
  EXPECT_DOUBLE_EQ(sum_.NSP(), 0.05);
  EXPECT_FALSE(sum_.SetPublishedValue("DocFullSum", Value(1.0)));
  EXPECT_FALSE(sum_.SetPublishedValue("Nothing", Value(1.0)));
}

TEST_F(SumTest, PropertyChangesRaiseOnChange) {
  const int before = changes_;
  sum_.SetBySum(false);
  sum_.SetNSP(0.05);
  sum_.SetUseNSP(true);
  sum_.SetCurrID(kUSD);
  sum_.SetByCurr(true);
  EXPECT_EQ(changes_, before + 5);
  sum_.SetBySum(false);  // no change, no event
  EXPECT_EQ(changes_, before + 5);
}

}  // namespace
}  // namespace ks
