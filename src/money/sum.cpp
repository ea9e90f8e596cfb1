#include "money/sum.h"

#include <cmath>

#include "base/complexlist.h"
#include "base/errors.h"
#include "base/format.h"
#include "base/numtext.h"
#include "base/rucase.h"
#include "base/settingkeys.h"
#include "money/cost.h"
#include "money/roundmoney.h"
#include "money/words.h"

namespace ks {
namespace {

bool SameRate(double a, double b) { return std::fabs(a - b) < kRateTolerance; }

// A rounded total plus a rounded amount, rounded again.
void AddMoney(double& total, double amount) { total = RoundMoney(total + amount); }

// Σ of rounded amounts, in kopecks so that no binary remainder is left.
template <class F>
double SumOfTaxes(const TKSTaxList& list, F amount_of) {
  int64_t kopecks = 0;
  for (const TKSTaxItem& t : list.Items()) kopecks += ToKopecks(amount_of(t));
  return static_cast<double>(kopecks) / 100.0;
}

const TKSCurrItem& EmptyItem() {
  static const TKSCurrItem item;
  return item;
}

// "18" for 0.18; 15 significant digits, trailing zeros dropped.
std::string PerCent(double rate) { return FloatToStr(rate * 100.0); }

constexpr std::string_view kTaxSeparator = ", ";

}  // namespace

void CheckCurrencyRate(double rate) {
  if (!(rate >= kRateTolerance) || !std::isfinite(rate)) throw Exception(kBadCurrencyRate);
}

// --- Tax lists and currency items ------------------------------------------------------------

TKSTaxItem& TKSTaxList::ItemOf(double rate) {
  auto it = items_.begin();
  for (; it != items_.end(); ++it) {
    if (SameRate(it->Rate, rate)) return *it;
    if (it->Rate > rate) break;
  }
  return *items_.insert(it, TKSTaxItem{rate, 0, 0});
}

TKSTaxItem TKSTaxList::At(int index) const {
  return index >= 0 && index < Count() ? items_[index] : TKSTaxItem{};
}

void TKSCurrItem::ClearTotals() {
  FullSum = SumWONSP = FreeSum = ZeroSum = 0;
  Count = 0;
  VATRates.Clear();
  NSPRates.Clear();
}

TKSCurrItem& TKSCurrItems::ItemOf(int curr_id) {
  if (curr_id == 0) return rouble_;
  for (TKSCurrItem& item : list_)
    if (item.CurrID == curr_id) return item;
  return Add(curr_id, rate_provider ? rate_provider(curr_id) : 1.0);
}

const TKSCurrItem* TKSCurrItems::Find(int curr_id) const {
  if (curr_id == 0) return &rouble_;
  for (const TKSCurrItem& item : list_)
    if (item.CurrID == curr_id) return &item;
  return nullptr;
}

TKSCurrItem& TKSCurrItems::Add(int curr_id, double rate) {
  TKSCurrItem& item = list_.emplace_back();
  item.CurrID = curr_id;
  item.Rate = rate;
  return item;
}

void TKSCurrItems::ClearTotals() {
  rouble_.ClearTotals();
  for (TKSCurrItem& item : list_) item.ClearTotals();
}

std::vector<const TKSCurrItem*> TKSCurrItems::WithCosts() const {
  std::vector<const TKSCurrItem*> items;
  if (rouble_.Count > 0) items.push_back(&rouble_);
  for (const TKSCurrItem& item : list_)
    if (item.Count > 0) items.push_back(&item);
  return items;
}

// --- Properties ---------------------------------------------------------------------------------

void TKSSum::Changed() {
  if (OnChange) OnChange();
}

void TKSSum::SetBySum(bool on) {
  if (by_sum_ == on) return;
  by_sum_ = on;
  Changed();
}

void TKSSum::SetNSP(double rate) {
  if (nsp_ == rate) return;
  nsp_ = rate;
  Changed();
}

void TKSSum::SetUseNSP(bool on) {
  if (use_nsp_ == on) return;
  use_nsp_ = on;
  Changed();
}

void TKSSum::SetCurrID(int curr_id) {
  if (curr_id == 0) throw Exception(kZeroCurrency);
  if (curr_id_ == curr_id) return;
  curr_id_ = curr_id;
  Changed();
}

void TKSSum::SetByCurr(bool on) {
  if (on && AnyCurrID() == 0) throw Exception(kByCurrWithoutCurrency);
  if (by_curr_ == on) return;
  by_curr_ = on;
  Changed();
}

int TKSSum::AnyCurrID() const {
  if (curr_id_ != 0) return curr_id_;
  return default_currency ? default_currency() : static_cast<int>(Get(keys::kDefCurrId));
}

const TKSCurrItem& TKSSum::DocItem() const {
  const TKSCurrItem* item = items_.Find(DocCurrID());
  return item ? *item : EmptyItem();
}

double TKSSum::DocNDSSum() const {
  return SumOfTaxes(DocItem().VATRates, [](const TKSTaxItem& t) { return t.Amount; });
}

double TKSSum::DocNDSMax() const {
  const TKSTaxList& rates = DocItem().VATRates;
  return rates.Count() > 0 ? rates.Items().back().Rate : 0.0;
}

double TKSSum::DocNSPSum() const {
  return SumOfTaxes(DocItem().NSPRates, [](const TKSTaxItem& t) { return t.Amount; });
}

// --- Rates and conversion -------------------------------------------------------------------

double TKSSum::Rate() { return Item(AnyCurrID()).Rate; }

void TKSSum::RequireAccessibleCurrency() const {
  if (AnyCurrID() == 0) throw Exception(kRateWithoutCurrency);
}

void TKSSum::SetRate(double rate) {
  RequireAccessibleCurrency();
  CheckCurrencyRate(rate);
  TKSCurrItem& item = Item(AnyCurrID());
  if (item.Rate == rate) return;
  item.Rate = rate;
  Changed();
}

double TKSSum::ConvertAmount(double x, int from, int to) {
  if (from == to) return x;
  if (to == 0) return x * Item(from).Rate;
  const double r = Item(to).Rate;
  if (r < kRateTolerance) return 0;
  return from != 0 ? x * Item(from).Rate / r : x / r;
}

// --- Costs ------------------------------------------------------------------------------------------

void TKSSum::Reset() {
  cost_count_ = 0;
  without_vat_ = true;
  items_.ClearTotals();
}

// A document kept in its currency adds every line to the item of that
// currency, one kept in roubles to the rouble item (the lines' prices were
// converted accordingly); in the multiple-currency mode each line stays in
// its own currency.
TKSCurrItem& TKSSum::ItemForCost(int cost_curr_id) {
  if (mode_ == TKSSumMode::smMultipleCurrency) return Item(cost_curr_id);
  return by_curr_ ? Item(DocCurrID()) : items_.Rouble();
}

void TKSSum::AddCost(const TKSCost& cost) {
  const CostResults& r = cost.Results();
  TKSCurrItem& item = ItemForCost(cost.CurrID());
  if (cost.HasVAT()) without_vat_ = false;
  AddMoney(item.FullSum, r.Total);
  AddMoney(item.SumWONSP, r.GrossAmount);
  TKSTaxItem& vat = item.VATRates.ItemOf(std::fabs(cost.Rate()));
  AddMoney(vat.Amount, r.VATAmount);
  AddMoney(vat.Base, r.NetAmount);
  if (std::fabs(cost.Rate()) < kRateTolerance)
    AddMoney(cost.HasVAT() ? item.ZeroSum : item.FreeSum, r.NetAmount);
  if (use_nsp_ && cost.HasNSP()) AddMoney(item.NSPRates.ItemOf(std::fabs(nsp_)).Amount, r.NSPAmount);
  ++item.Count;
  ++cost_count_;
}

// --- Texts ----------------------------------------------------------------------------------------

CurrencyWords TKSSum::WordsOf(int curr_id) const {
  return currency_words ? currency_words(curr_id) : CurrencyWords{};
}

std::string TKSSum::AmountInFigures(const TKSCurrItem& item, double amount) const {
  if (item.CurrID == 0) return RoublesInFigures(amount);
  return AmountText(WordsOf(item.CurrID), kAmountInFiguresFormat, false, ToKopecks(amount) * 100);
}

std::string TKSSum::StrPrice(const TKSCurrItem& item) const {
  const int64_t kopecks = ToKopecks(item.FullSum);
  if (kopecks <= 0) return {};
  if (item.CurrID == 0) return RoublesInWords(item.FullSum);
  return AmountText(WordsOf(item.CurrID), kAmountInWordsFormat, false, kopecks * 100);
}

std::string TKSSum::StrTax(const TKSCurrItem& item) const {
  std::string text;
  auto add = [&](std::string_view tax, const TKSTaxList& list) {
    for (const TKSTaxItem& t : list.Items()) {
      if (t.Rate <= kRateTolerance) continue;
      text += std::string(tax) + " " + PerCent(t.Rate) + "% - " + AmountInFigures(item, t.Amount);
      text += kTaxSeparator;
    }
  };
  if (!WONDS()) add("НДС", item.VATRates);
  add("НСП", item.NSPRates);
  if (text.ends_with(kTaxSeparator)) text.resize(text.size() - kTaxSeparator.size());
  return text;
}

std::string TKSSum::StrGoodsSum(const TKSCurrItem& item) const {
  std::string text = StrPrice(item);
  const std::string tax = StrTax(item);
  if (!tax.empty()) text += ", в том числе " + tax;
  return text;
}

std::string TKSSum::StrSum(const TKSCurrItem& item) const {
  std::string text = StrGoodsSum(item);
  if (WONDS()) text += ". Без НДС.";
  return text;
}

// --- Published properties -------------------------------------------------------------------

namespace {

struct Published {
  const char* name;
  Value (*get)(const TKSSum&);
  void (*set)(TKSSum&, const Value&);  // nullptr: read-only
};

const char* ModeName(TKSSumMode mode) {
  return mode == TKSSumMode::smSingleCurrency ? "smSingleCurrency" : "smMultipleCurrency";
}

constexpr Published kPublished[] = {
    {"BySum", [](const TKSSum& s) { return Value(s.BySum()); },
     [](TKSSum& s, const Value& v) { s.SetBySum(v.AsBool()); }},
    {"NSP", [](const TKSSum& s) { return Value(s.NSP()); },
     [](TKSSum& s, const Value& v) { s.SetNSP(v.AsFloat()); }},
    {"UseNSP", [](const TKSSum& s) { return Value(s.UseNSP()); },
     [](TKSSum& s, const Value& v) { s.SetUseNSP(v.AsBool()); }},
    {"CurrID", [](const TKSSum& s) { return Value(s.CurrID()); },
     [](TKSSum& s, const Value& v) { s.SetCurrID(static_cast<int>(v.AsInt())); }},
    {"ByCurr", [](const TKSSum& s) { return Value(s.ByCurr()); },
     [](TKSSum& s, const Value& v) { s.SetByCurr(v.AsBool()); }},
    {"AnyCurrID", [](const TKSSum& s) { return Value(s.AnyCurrID()); }, nullptr},
    {"DocCurrID", [](const TKSSum& s) { return Value(s.DocCurrID()); }, nullptr},
    {"Mode", [](const TKSSum& s) { return Value(ModeName(s.Mode())); }, nullptr},
    {"CostCount", [](const TKSSum& s) { return Value(s.CostCount()); }, nullptr},
    {"WONDS", [](const TKSSum& s) { return Value(s.WONDS()); }, nullptr},
    {"DocFullSum", [](const TKSSum& s) { return Value(s.DocFullSum()); }, nullptr},
    {"DocNDSSum", [](const TKSSum& s) { return Value(s.DocNDSSum()); }, nullptr},
    {"DocNDSMax", [](const TKSSum& s) { return Value(s.DocNDSMax()); }, nullptr},
    {"DocNSPSum", [](const TKSSum& s) { return Value(s.DocNSPSum()); }, nullptr},
    {"DocStrPrice", [](const TKSSum& s) { return Value(s.DocStrPrice()); }, nullptr},
    {"DocStrSum", [](const TKSSum& s) { return Value(s.DocStrSum()); }, nullptr},
    {"DocStrTax", [](const TKSSum& s) { return Value(s.DocStrTax()); }, nullptr},
};

const Published* FindPublished(std::string_view name) {
  for (const Published& p : kPublished)
    if (SameText(p.name, name)) return &p;
  return nullptr;
}

}  // namespace

std::optional<Value> TKSSum::PublishedValue(std::string_view name) const {
  const Published* p = FindPublished(name);
  if (!p) return std::nullopt;
  return p->get(*this);
}

bool TKSSum::SetPublishedValue(std::string_view name, const Value& value) {
  const Published* p = FindPublished(name);
  if (!p || !p->set) return false;
  p->set(*this, value);
  return true;
}

// --- Totals in the complex list ---------------------------------------------------------------

void TKSSum::WriteTotals(ComplexList& list) const {
  list.RemoveIf([](std::string_view name) {
    const std::string_view prefix = name.substr(0, 3);
    return SameText(prefix, "NDS") || SameText(prefix, "SBN") || SameText(prefix, "ZNS") ||
           SameText(prefix, "ENS");
  });
  const TKSCurrItem& item = DocItem();
  list.SetComplexFloat("SUMWONSP", item.SumWONSP);
  list.SetComplexFloat("FREENDSSUM", item.FreeSum);
  list.SetComplexFloat("ZERONDSSUM", item.ZeroSum);
  for (const TKSTaxItem& t : item.VATRates.Items()) {
    const std::string rate = FormatFloat("00000", t.Rate * 1000.0);
    if (t.Rate > kRateTolerance) list.SetComplexFloat("NDS" + rate, t.Amount);
    list.SetComplexFloat("SBN" + rate, t.Base);
  }
}

}  // namespace ks
