// TKSSum: the money of one document. It adds the priced lines (TKSCost,
// money/cost.h) up per currency and per tax rate, keeps the document's
// currency, sales tax and exchange rates, stores its totals in the DOC row,
// in DOCCRATE and in the complex list, and gives the text forms that forms
// and printed documents show.
//
// Every total is a sum of RoundMoney'd amounts, rounded again after each
// addition; text forms and comparisons take the integer kopecks.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "money/costcalc.h"
#include "money/currencywords.h"

namespace ks {

class ComplexList;
class TCBDataSet;
class TKSCost;

// The error texts of the sum.
inline constexpr const char* kCurrencyMismatch = "Currency mismatch";
inline constexpr const char* kByCurrWithoutCurrency =
    "Attemt to set ByCurr := True without any accessible currency";
inline constexpr const char* kZeroCurrency = "Attempt to set zero currency";
inline constexpr const char* kRateWithoutCurrency =
    "Attempt to change currency rate without any accessible currency";
inline constexpr const char* kBadCurrencyRate = "Неверное значение курса валюты";

// A rate the user enters (currency dictionary, document rate) must be
// positive: a zero rate would turn every converted amount into 0. Throws
// ks::Exception kBadCurrencyRate otherwise. Stored rates are not checked.
void CheckCurrencyRate(double rate);

// One tax rate of a currency item: the rate magnitude, the tax and its base.
struct TKSTaxItem {
  double Rate = 0;
  double Amount = 0;
  double Base = 0;
};

// Tax items in ascending order of rate, one per rate (within kRateTolerance).
class TKSTaxList {
 public:
  TKSTaxItem& ItemOf(double rate);
  // The n-th item; an empty item beyond the end.
  TKSTaxItem At(int index) const;
  int Count() const { return static_cast<int>(items_.size()); }
  const std::vector<TKSTaxItem>& Items() const { return items_; }
  void Clear() { items_.clear(); }

 private:
  std::vector<TKSTaxItem> items_;
};

struct TKSCurrItem {
  int CurrID = 0;       // 0: roubles
  double Rate = 1.0;    // roubles per one unit of the currency
  double FullSum = 0;   // Σ Total
  double SumWONSP = 0;  // Σ GrossAmount
  double FreeSum = 0;   // Σ NetAmount of lines without VAT
  double ZeroSum = 0;   // Σ NetAmount of zero-rated lines
  int Count = 0;
  TKSTaxList VATRates;
  TKSTaxList NSPRates;

  void ClearTotals();
};

// The rouble item and one item per foreign currency the document uses.
class TKSCurrItems {
 public:
  // The rate of a currency as the dictionary gives it.
  using RateProvider = std::function<double(int curr_id)>;
  RateProvider rate_provider;

  TKSCurrItem& Rouble() { return rouble_; }
  const TKSCurrItem& Rouble() const { return rouble_; }
  // 0 gives the rouble item; an unknown currency gets a new item with the
  // provider's rate (1.0 without a provider).
  TKSCurrItem& ItemOf(int curr_id);
  const TKSCurrItem* Find(int curr_id) const;
  // Adds an item with a given rate (a stored document's rates).
  TKSCurrItem& Add(int curr_id, double rate);
  const std::deque<TKSCurrItem>& List() const { return list_; }
  // Removes the foreign items; the rouble item stays.
  void ClearList() { list_.clear(); }
  void ClearTotals();
  // The items that have costs, the rouble item first.
  std::vector<const TKSCurrItem*> WithCosts() const;

 private:
  TKSCurrItem rouble_;
  std::deque<TKSCurrItem> list_;  // stable references
};

enum class TKSSumMode { smSingleCurrency, smMultipleCurrency };

class TKSSum {
 public:
  explicit TKSSum(TKSSumMode mode = TKSSumMode::smSingleCurrency) : mode_(mode) {}
  TKSSum(const TKSSum&) = delete;
  TKSSum& operator=(const TKSSum&) = delete;

  // Raised after every change of a property or a rate.
  std::function<void()> OnChange;
  // The words of a currency for the text forms; without it a currency
  // amount is shown in figures without a name.
  std::function<CurrencyWords(int curr_id)> currency_words;
  // The default currency; without it the setting DEFCURRID of DEFAULTS.
  std::function<int()> default_currency;

  // --- Properties -----------------------------------------------------------
  bool BySum() const { return by_sum_; }
  void SetBySum(bool on);
  double NSP() const { return nsp_; }  // signed fraction
  void SetNSP(double rate);
  bool UseNSP() const { return use_nsp_; }
  void SetUseNSP(bool on);
  int CurrID() const { return curr_id_; }
  void SetCurrID(int curr_id);  // 0 fails with kZeroCurrency
  bool ByCurr() const { return by_curr_; }
  // True with neither a currency nor a default fails with kByCurrWithoutCurrency.
  void SetByCurr(bool on);
  int AnyCurrID() const;
  int DocCurrID() const { return by_curr_ ? AnyCurrID() : 0; }
  TKSSumMode Mode() const { return mode_; }
  int CostCount() const { return cost_count_; }
  bool WONDS() const { return cost_count_ > 0 && without_vat_; }

  // The item of DocCurrID and its figures and texts.
  const TKSCurrItem& DocItem() const;
  double DocFullSum() const { return DocItem().FullSum; }
  double DocNDSSum() const;
  double DocNDSMax() const;
  double DocNSPSum() const;
  std::string DocStrPrice() const { return StrPrice(DocItem()); }
  std::string DocStrTax() const { return StrTax(DocItem()); }
  std::string DocStrSum() const { return StrSum(DocItem()); }
  std::string DocStrGoodsSum() const { return StrGoodsSum(DocItem()); }

  // The text forms of any item: the total in words; the tax breakdown
  // ("НДС 18% - 18 руб. 00 коп., НСП 5% - ..."); the total with its
  // breakdown after ", в том числе " and ". Без НДС." for a document
  // without VAT; the goods documents' form without that ending.
  std::string StrPrice(const TKSCurrItem& item) const;
  std::string StrTax(const TKSCurrItem& item) const;
  std::string StrSum(const TKSCurrItem& item) const;
  std::string StrGoodsSum(const TKSCurrItem& item) const;

  // A published property by name, without regard to case (the report
  // variables DOCSUM.<name>); nothing for a name that is none.
  std::optional<Value> PublishedValue(std::string_view name) const;
  // Sets a writable published property; false for a name that is none or
  // is read-only.
  bool SetPublishedValue(std::string_view name, const Value& value);

  // --- Currency items and rates ---------------------------------------------
  TKSCurrItems& Items() { return items_; }
  const TKSCurrItems& Items() const { return items_; }
  TKSCurrItem& Item(int curr_id) { return items_.ItemOf(curr_id); }
  // The rate of the AnyCurrID item (the document's rate edit).
  double Rate();
  // Fails with kRateWithoutCurrency when no currency is accessible and with
  // kBadCurrencyRate for a rate that is not positive; the item keeps its
  // rate then.
  void SetRate(double rate);
  // Fails with kRateWithoutCurrency when AnyCurrID is 0.
  void RequireAccessibleCurrency() const;
  // x from currency `from` to currency `to` (0: roubles) by the items' rates;
  // a target rate below kRateTolerance gives 0.
  double ConvertAmount(double x, int from, int to);

  // --- Costs ------------------------------------------------------------------
  // Zero CostCount, set the without-VAT flag, clear every item's totals
  // and tax lists; rates stay.
  void Reset();
  // Adds the cost's current results into the item of its currency.
  void AddCost(const TKSCost& cost);

  // --- Stored form ------------------------------------------------------------
  // From the DOC row and the document's DOCCRATE rows; the properties are
  // taken as stored, without the checks of their setters, BySum is kept
  // and no OnChange is raised.
  void LoadFromDoc(TCBDataSet& doc, TCBDataSet& doccrate);
  // FSUM, NSP (in per cent), USENSP, CURRID, BYCURR of the row being edited.
  void SaveToDoc(TCBDataSet& doc) const;
  // Replaces the document's DOCCRATE rows by the rates in use.
  void SaveRates(TCBDataSet& doccrate, int64_t doc_uid);
  // The goods documents' totals in the complex list: SUMWONSP, FREENDSSUM,
  // ZERONDSSUM, NDSnnnnn and SBNnnnnn of the DocCurrID item.
  void WriteTotals(ComplexList& list) const;

 private:
  void Changed();
  TKSCurrItem& ItemForCost(int cost_curr_id);
  std::string AmountInFigures(const TKSCurrItem& item, double amount) const;
  CurrencyWords WordsOf(int curr_id) const;

  TKSSumMode mode_;
  bool by_sum_ = true;
  double nsp_ = 0;
  bool use_nsp_ = false;
  int curr_id_ = 0;
  bool by_curr_ = false;
  int cost_count_ = 0;
  bool without_vat_ = true;
  TKSCurrItems items_;
};

}  // namespace ks
