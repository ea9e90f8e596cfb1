#include "dictionaries/currencyeditor.h"

#include "base/keytext.h"
#include "base/rucase.h"
#include "money/sum.h"
#include "storage/cbdataset.h"

namespace ks {

const std::array<CurrencyWordField, 8>& CurrencyWordFields() {
  static const std::array<CurrencyWordField, 8> kFields = {{
      {"LEX_I_A", "Единица (1, 21, ...) :", "рубль"},
      {"LEX_I_C", "Единицы (2, 3, 4) :", "рубля"},
      {"LEX_I_B", "Единиц (5 ... 20) :", "рублей"},
      {"LEX_I_S", "Сокращение :", "руб."},
      {"LEX_F_A", "Дробная (1, 21, ...) :", "копейка"},
      {"LEX_F_C", "Дробные (2, 3, 4) :", "копейки"},
      {"LEX_F_B", "Дробных (5 ... 20) :", "копеек"},
      {"LEX_F_S", "Сокращение :", "коп."},
  }};
  return kFields;
}

CurrencyForm ReadCurrencyForm(TCBDataSet& ds) {
  CurrencyForm f;
  f.name = ds.FieldByName("FNAME").AsString();
  f.rate = ds.FieldByName("RATE").AsFloat();
  for (size_t i = 0; i < f.words.size(); ++i)
    f.words[i] = ds.FieldByName(CurrencyWordFields()[i].field).AsString();
  f.feminine = SameText(Trim(ds.FieldByName("LEX_S").AsString()), "Ж");
  return f;
}

void WriteCurrencyForm(const CurrencyForm& f, TCBDataSet& ds) {
  CheckCurrencyRate(f.rate);
  ds.FieldByName("FNAME").SetAsString(f.name);
  ds.FieldByName("RATE").SetAsFloat(f.rate);
  for (size_t i = 0; i < f.words.size(); ++i)
    ds.FieldByName(CurrencyWordFields()[i].field).SetAsString(f.words[i]);
  ds.FieldByName("LEX_S").SetAsString(f.feminine ? "Ж" : "");
}

}  // namespace ks
