// The currency editor without its window: the rate and the word forms of
// an extra currency, with the rouble's words shown beside them as the
// example, and the check of the rate on OK.
#pragma once

#include <array>
#include <string>

namespace ks {

class TCBDataSet;

struct CurrencyWordField {
  const char* field;    // LEX_I_A ...
  const char* label;    // what the form form is for
  const char* example;  // the rouble's word
};
// The eight word forms in the editor's order.
const std::array<CurrencyWordField, 8>& CurrencyWordFields();

struct CurrencyForm {
  std::string name;  // "Обозначение валюты :"
  double rate = 0;   // "Курс :", roubles per unit
  std::array<std::string, 8> words;
  bool feminine = false;  // LEX_S "Ж": the whole unit is feminine
};

CurrencyForm ReadCurrencyForm(TCBDataSet& currexch);
// Checks the rate ("Неверное значение курса валюты" for zero or less) and
// writes the values into the row.
void WriteCurrencyForm(const CurrencyForm& form, TCBDataSet& currexch);

}  // namespace ks
