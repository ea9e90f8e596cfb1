#include "dictionaries/currencyeditor.h"

#include "base/keytext.h"
#include "base/rucase.h"
#include "money/sum.h"
#include "storage/cbdataset.h"

namespace ks {

CurrencyForm ReadCurrencyForm(TCBDataSet& ds) {
  CurrencyForm f;
  f.rate = ds.FieldByName("RATE").AsFloat();
  f.feminine = SameText(Trim(ds.FieldByName("LEX_S").AsString()), "Ж");
  return f;
}

void WriteCurrencyForm(const CurrencyForm& f, TCBDataSet& ds) {
  CheckCurrencyRate(f.rate);
  ds.FieldByName("RATE").SetAsFloat(f.rate);
  ds.FieldByName("LEX_S").SetAsString(f.feminine ? "Ж" : "");
}

}  // namespace ks
