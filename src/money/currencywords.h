// The word columns of a currency of the currency dictionary (CURREXCH).
//
// The whole unit in forms A, B, C (доллар, долларов, доллара) and its short
// form, the same for the hundredth part (цент, центов, цента), and LEX_S:
// "Ж" when the whole unit is feminine (гривна), any other mark masculine; a
// blank mark leaves it to the unit's ending (-а, -я feminine).
#pragma once

#include <string>
#include <string_view>

#include "money/numerals.h"

namespace ks {

struct CurrencyWords {
  std::string FNAME;
  std::string LEX_I_A, LEX_I_B, LEX_I_C, LEX_I_S;
  std::string LEX_F_A, LEX_F_B, LEX_F_C, LEX_F_S;
  std::string LEX_S;
};

// The fixed words of the rouble: рубль, рубля, рублей, "руб."; копейка,
// копейки, копеек, "коп.".
const CurrencyWords& RoubleWords();

// A currency has words when its eight word columns hold more than seven
// characters together (blanks around each ignored).
bool HasWords(const CurrencyWords& currency);
Gender UnitGender(const CurrencyWords& currency);
// A unit name in -а or -я (гривна, рупия): the gender the editor proposes
// and the speller takes when the mark is blank.
bool LooksFeminine(std::string_view unit);

// One counted word with its short form, as the amount speller takes it.
struct UnitWords {
  WordForms forms;
  std::string shortForm;
};
UnitWords WholeUnitWords(const CurrencyWords& currency);
UnitWords FractionWords(const CurrencyWords& currency);

}  // namespace ks
