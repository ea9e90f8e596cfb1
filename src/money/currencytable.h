// The currency dictionary (CURREXCH) as the document sums read it: the rate
// and the word columns of a currency, found by UID through IPRIMARY.
#pragma once

#include <optional>

#include "money/currencywords.h"

namespace ks {

class TCBDataSet;
class TKSSum;

std::optional<double> CurrencyRate(TCBDataSet& currexch, int curr_id);
std::optional<CurrencyWords> CurrencyWordsOf(TCBDataSet& currexch, int curr_id);

// Gives the sum its rate provider (a currency missing from the dictionary
// gets the rate 1) and the words of its currencies. The dataset must live
// as long as the sum uses them.
void ConnectCurrencies(TKSSum& sum, TCBDataSet& currexch);

}  // namespace ks
