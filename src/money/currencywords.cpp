#include "money/currencywords.h"

#include "base/keytext.h"
#include "base/rucase.h"

namespace ks {

const CurrencyWords& RoubleWords() {
  static const CurrencyWords words{"руб.",    "рубль",  "рублей",  "рубля", "руб.",
                                   "копейка", "копеек", "копейки", "коп.",  ""};
  return words;
}

bool HasWords(const CurrencyWords& c) {
  size_t total = 0;
  for (const std::string* column :
       {&c.LEX_I_A, &c.LEX_I_B, &c.LEX_I_C, &c.LEX_I_S, &c.LEX_F_A, &c.LEX_F_B, &c.LEX_F_C, &c.LEX_F_S})
    total += CharCount(Trim(*column));
  return total > 7;
}

Gender UnitGender(const CurrencyWords& currency) {
  const std::string flag = Trim(currency.LEX_S);
  if (!flag.empty()) return SameText(flag, "Ж") ? Gender::Feminine : Gender::Masculine;
  return LooksFeminine(currency.LEX_I_A) ? Gender::Feminine : Gender::Masculine;
}

bool LooksFeminine(std::string_view unit) {
  const std::string word = RuLower(Trim(unit));
  return word.ends_with("а") || word.ends_with("я");
}

UnitWords WholeUnitWords(const CurrencyWords& c) {
  return {{Trim(c.LEX_I_A), Trim(c.LEX_I_C), Trim(c.LEX_I_B)}, Trim(c.LEX_I_S)};
}

UnitWords FractionWords(const CurrencyWords& c) {
  return {{Trim(c.LEX_F_A), Trim(c.LEX_F_C), Trim(c.LEX_F_B)}, Trim(c.LEX_F_S)};
}

}  // namespace ks
