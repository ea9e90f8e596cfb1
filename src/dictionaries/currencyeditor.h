// The currency editor without its window: the values of an extra currency
// that are no plain columns (the name and the word forms for amounts in
// words are bound to theirs), and the check of the rate on OK.
#pragma once

namespace ks {

class TCBDataSet;

struct CurrencyForm {
  double rate = 0;        // "Курс :", roubles per unit
  bool feminine = false;  // LEX_S "Ж": the whole unit is feminine
};

CurrencyForm ReadCurrencyForm(TCBDataSet& currexch);
// Checks the rate ("Неверное значение курса валюты" for zero or less) and
// writes the values into the row.
void WriteCurrencyForm(const CurrencyForm& form, TCBDataSet& currexch);

}  // namespace ks
