#include <gtest/gtest.h>

#include "base/keytext.h"
#include "money/cost.h"
#include "money/currencytable.h"
#include "money/sum.h"
#include "support/schematables.h"

namespace ks {
namespace {

constexpr int kUSD = 1001;
constexpr int kEUR = 1002;

class SumStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddCurrency(kUSD, "USD", 30, {"доллар", "долларов", "доллара", "долл.", "цент", "центов", "цента", "ц."});
    AddCurrency(kEUR, "EUR", 40, {});
    ConnectCurrencies(sum_, *currexch_);
    sum_.default_currency = [] { return 0; };
  }

  void AddCurrency(int uid, const char* name, double rate, std::vector<std::string> words) {
    static const char* const kLex[] = {"LEX_I_A", "LEX_I_B", "LEX_I_C", "LEX_I_S",
                                       "LEX_F_A", "LEX_F_B", "LEX_F_C", "LEX_F_S"};
    currexch_->Append();
    currexch_->FieldByName("UID").SetAsInteger(uid);
    currexch_->FieldByName("FNAME").SetAsString(name);
    currexch_->FieldByName("RATE").SetAsFloat(rate);
    for (size_t i = 0; i < words.size(); ++i) currexch_->FieldByName(kLex[i]).SetAsString(words[i]);
    currexch_->Post();
  }

  void AddRate(int64_t doc, int curr, double rate) {
    doccrate_->Append();
    doccrate_->FieldByName("DOCID").SetAsInteger(doc);
    doccrate_->FieldByName("CURRID").SetAsInteger(curr);
    doccrate_->FieldByName("RATE").SetAsFloat(rate);
    doccrate_->Post();
  }

  std::vector<std::pair<int, double>> RatesOf(int64_t doc) {
    std::vector<std::pair<int, double>> rates;
    doccrate_->SetIndexName("IDOC");
    const std::string key = Str(static_cast<double>(doc), 10);
    doccrate_->SetRange(key, key);
    for (doccrate_->First(); !doccrate_->Eof(); doccrate_->Next())
      rates.emplace_back(static_cast<int>(doccrate_->FieldByName("CURRID").AsInteger()),
                         doccrate_->FieldByName("RATE").AsFloat());
    doccrate_->CancelRange();
    return rates;
  }

  void NewDocRow(int64_t uid) {
    doc_->Append();
    doc_->FieldByName("UID").SetAsInteger(uid);
  }

  test::SchemaTables tables_;
  std::unique_ptr<TCBDataSet> doc_ = tables_.Open("DOC");
  std::unique_ptr<TCBDataSet> doccrate_ = tables_.Open("DOCCRATE");
  std::unique_ptr<TCBDataSet> currexch_ = tables_.Open("CURREXCH");
  TKSSum sum_;
};

TEST_F(SumStoreTest, CurrencyDictionary) {
  EXPECT_EQ(CurrencyRate(*currexch_, kEUR), 40.0);
  EXPECT_FALSE(CurrencyRate(*currexch_, 999));
  const auto usd = CurrencyWordsOf(*currexch_, kUSD);
  ASSERT_TRUE(usd);
  EXPECT_EQ(usd->FNAME, "USD");
  EXPECT_EQ(usd->LEX_I_C, "доллара");
  EXPECT_EQ(sum_.Item(kUSD).Rate, 30.0);
  EXPECT_EQ(sum_.Item(999).Rate, 1.0);  // not in the dictionary
}

TEST_F(SumStoreTest, RowRoundTrip) {
  sum_.SetNSP(-0.05);
  sum_.SetUseNSP(true);
  sum_.SetCurrID(kUSD);
  sum_.SetByCurr(true);
  TKSCost line(sum_);
  line.SetAll(105, std::nullopt, 0, false, true, 2, kUSD);
  sum_.Reset();
  sum_.AddCost(line);
  NewDocRow(1000);
  sum_.SaveToDoc(*doc_);
  doc_->Post();
  EXPECT_DOUBLE_EQ(doc_->FieldByName("FSUM").AsFloat(), 210.0);
  EXPECT_DOUBLE_EQ(doc_->FieldByName("NSP").AsFloat(), -5.0);
  EXPECT_TRUE(doc_->FieldByName("USENSP").AsBoolean());
  EXPECT_EQ(doc_->FieldByName("CURRID").AsInteger(), kUSD);
  EXPECT_TRUE(doc_->FieldByName("BYCURR").AsBoolean());
  EXPECT_EQ(sum_.DocStrPrice(), "Двести десять долларов 00 центов");

  TKSSum loaded;
  loaded.SetBySum(false);
  loaded.LoadFromDoc(*doc_, *doccrate_);
  EXPECT_DOUBLE_EQ(loaded.NSP(), -0.05);
  EXPECT_TRUE(loaded.UseNSP());
  EXPECT_EQ(loaded.CurrID(), kUSD);
  EXPECT_TRUE(loaded.ByCurr());
  EXPECT_FALSE(loaded.BySum());  // not stored with the document
}

TEST_F(SumStoreTest, LoadTakesTheRowAsStored) {
  // Neither currency nor default, yet kept in a currency: no setter check
  // runs, and a stored zero rate still loads.
  NewDocRow(1000);
  doc_->FieldByName("BYCURR").SetAsBoolean(true);
  doc_->Post();
  AddRate(1000, kEUR, 0.0);
  AddRate(1000, kUSD, 31.5);
  AddRate(1001, kUSD, 99.0);
  int changes = 0;
  sum_.OnChange = [&] { ++changes; };
  sum_.Item(1003);  // an item of before is dropped
  sum_.LoadFromDoc(*doc_, *doccrate_);
  EXPECT_EQ(sum_.CurrID(), 0);
  EXPECT_TRUE(sum_.ByCurr());
  EXPECT_EQ(changes, 0);
  ASSERT_EQ(sum_.Items().List().size(), 2u);
  EXPECT_EQ(sum_.Items().Find(kUSD)->Rate, 31.5);
  EXPECT_EQ(sum_.Items().Find(kEUR)->Rate, 0.0);
  EXPECT_FALSE(sum_.Items().Find(1003));
  EXPECT_EQ(sum_.ConvertAmount(10, kUSD, kEUR), 0.0);
}

TEST_F(SumStoreTest, SaveRatesWritesTheRatesInUse) {
  AddRate(1000, 1003, 5.0);   // a rate of before
  AddRate(1001, kUSD, 99.0);  // another document's
  sum_.SetCurrID(kUSD);
  sum_.SetRate(31);
  sum_.Item(kEUR);  // known, but no line uses it
  TKSCost eur(sum_);
  eur.SetAll(1, std::nullopt, 0, false, true, 1, kEUR);
  sum_.Reset();
  sum_.AddCost(eur);  // a rouble document: the line goes to roubles
  sum_.SaveRates(*doccrate_, 1000);
  EXPECT_EQ(RatesOf(1000), (std::vector<std::pair<int, double>>{{kUSD, 31.0}}));
  EXPECT_EQ(RatesOf(1001), (std::vector<std::pair<int, double>>{{kUSD, 99.0}}));

  TKSSum multi(TKSSumMode::smMultipleCurrency);
  ConnectCurrencies(multi, *currexch_);
  multi.AddCost(TKSCost(multi));  // roubles: no row
  TKSCost m(multi);
  m.SetAll(1, std::nullopt, 0, false, true, 1, kEUR);
  multi.AddCost(m);
  multi.SaveRates(*doccrate_, 1000);
  EXPECT_EQ(RatesOf(1000), (std::vector<std::pair<int, double>>{{kEUR, 40.0}}));
}

}  // namespace
}  // namespace ks
