#include "money/currencytable.h"

#include "base/keytext.h"
#include "money/sum.h"
#include "storage/cbdataset.h"

namespace ks {
namespace {

bool FindCurrency(TCBDataSet& currexch, int curr_id) {
  if (currexch.IndexName() != "IPRIMARY") currexch.SetIndexName("IPRIMARY");
  return currexch.FindKey(Str(curr_id, 10));
}

}  // namespace

std::optional<double> CurrencyRate(TCBDataSet& currexch, int curr_id) {
  if (!FindCurrency(currexch, curr_id)) return std::nullopt;
  return currexch.FieldByName("RATE").AsFloat();
}

std::optional<CurrencyWords> CurrencyWordsOf(TCBDataSet& currexch, int curr_id) {
  if (!FindCurrency(currexch, curr_id)) return std::nullopt;
  auto text = [&](const char* field) { return currexch.FieldByName(field).AsString(); };
  return CurrencyWords{text("FNAME"),   text("LEX_I_A"), text("LEX_I_B"), text("LEX_I_C"), text("LEX_I_S"),
                       text("LEX_F_A"), text("LEX_F_B"), text("LEX_F_C"), text("LEX_F_S"), text("LEX_S")};
}

void ConnectCurrencies(TKSSum& sum, TCBDataSet& currexch) {
  sum.Items().rate_provider = [&currexch](int curr_id) {
    return CurrencyRate(currexch, curr_id).value_or(1.0);
  };
  sum.currency_words = [&currexch](int curr_id) {
    return CurrencyWordsOf(currexch, curr_id).value_or(CurrencyWords{});
  };
}

}  // namespace ks
