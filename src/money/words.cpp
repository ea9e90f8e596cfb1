/*
 * Turns numbers and money amounts into Russian words and figures. The rouble functions first round
 * the amount to integer kopecks with ToKopecks and separate the sign from the magnitude. They
 * spell the whole part with SpellWithVariant, which is SpellInteger with a gender and a counted
 * word chosen by a unit variant, and they add the kopecks as two digits. SpellAmount instead
 * builds seven text arguments from a currency's unit and fraction words and fills a format with
 * FormatTexts. AmountText chooses between that and plain figures. Figures take their decimal and
 * thousands separators from SystemFormat.
 */
#include "money/words.h"

#include <cmath>

#include "base/errors.h"
#include "base/keytext.h"
#include "base/numtext.h"
#include "money/letters.h"
#include "money/roundmoney.h"
#include "money/textformat.h"

namespace ks {
namespace {

const WordForms kKopeckForms{"копейка", "копейки", "копеек"};

struct VariantWords {
  Gender gender;
  WordForms word;  // empty forms: no counted word
};

VariantWords WordsOf(UnitVariant variant) {
  switch (variant) {
    case UnitVariant::Roubles: return {Gender::Masculine, {"рубль", "рубля", "рублей"}};
    case UnitVariant::Units: return {Gender::Feminine, {"единица", "единицы", "единиц"}};
    case UnitVariant::FeminineBare: return {Gender::Feminine, {}};
    // MasculineBare falls through to the return after the switch, which also serves any value
    // outside the enum.
    case UnitVariant::MasculineBare: break;
  }
  return {Gender::Masculine, {}};
}

std::string SpellWithVariant(uint64_t n, UnitVariant variant) {
  const VariantWords words = WordsOf(variant);
  std::string text = SpellInteger(n, words.gender);
  // The form is chosen by n itself, so 1 gives the first form and 5 the third. Bare variants have
  // empty forms and add no word.
  const std::string& counted = words.word.For(n);
  if (!counted.empty()) text += ' ' + counted;
  return text;
}

// The negation is done in unsigned arithmetic, so the most negative int64_t gives 2^63 without a
// signed overflow.
uint64_t Magnitude(int64_t n) { return n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n); }

std::string TwoDigits(uint64_t n) {
  // Only the last two decimal digits are kept: 5 gives "05" and 45 gives "45".
  return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

// "#,##0": groups of three digits joined by the system thousands separator.
std::string GroupedThousands(uint64_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A separator goes before a digit whenever the digits left, counting that one, are a multiple
    // of three: "1234567" gets separators before its second and fifth digits, giving 1 234 567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += SystemFormat().thousand_separator;
    out += digits[i];
  }
  return out;
}

// "#0.00" of an amount in kopecks, with the system decimal separator.
std::string FixedFromKopecks(int64_t kopecks) {
  const uint64_t magnitude = Magnitude(kopecks);
  // Example: -1205 kopecks gives "-12", the separator and "05".
  return (kopecks < 0 ? "-" : "") + std::to_string(magnitude / 100) + SystemFormat().decimal_separator +
         TwoDigits(magnitude % 100);
}

std::string MinusPrefix(bool negative) { return negative ? "минус " : ""; }

}  // namespace

std::string SpellNumber(std::string_view digits, UnitVariant variant) {
  const std::string text = Trim(digits);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
    throw EConvertError("\"" + std::string(digits) + "\" не является целым числом");
  // Leading zeros do not count toward the fifteen-digit limit, so "000123" is spelled as 123; an
  // all-zero text spells as 0.
  const size_t significant = text.find_first_not_of('0');
  if (significant != std::string::npos && text.size() - significant > 15)
    throw Exception("Число " + text + " слишком велико для записи прописью");
  // With at most fifteen significant digits the value always fits in uint64_t, so stoull cannot
  // overflow here.
  const uint64_t n = significant == std::string::npos ? 0 : std::stoull(text.substr(significant));
  return SpellWithVariant(n, variant);
}

std::string SpellNumber(std::string_view digits, int variant) {
  // The range is checked before the cast, so the enum never receives a value outside 1..4.
  if (variant < 1 || variant > 4)
    throw Exception("Вариант единицы должен быть от 1 до 4, а не " + std::to_string(variant));
  return SpellNumber(digits, static_cast<UnitVariant>(variant));
}

std::string RoublesInWords(double amount, bool keepZeroKopecks) {
  const int64_t kopecks = ToKopecks(amount);
  const uint64_t magnitude = Magnitude(kopecks);
  // Example: 123.45 gives 12345 kopecks, so whole is 123 and fraction is 45.
  const uint64_t whole = magnitude / 100, fraction = magnitude % 100;
  // UpperFirst runs after the minus prefix is added, so a negative amount starts with a capital
  // letter on "минус".
  std::string text = UpperFirst(MinusPrefix(kopecks < 0) + SpellWithVariant(whole, UnitVariant::Roubles));
  if (keepZeroKopecks || fraction != 0) text += ' ' + TwoDigits(fraction) + ' ' + kKopeckForms.For(fraction);
  return text;
}

std::string WholeRoublesInWords(double amount) {
  const int64_t kopecks = ToKopecks(amount);
  return UpperFirst(MinusPrefix(kopecks < 0) +
                    SpellWithVariant(Magnitude(kopecks) / 100, UnitVariant::Roubles));
}

std::string CountInWords(double n) {
  const double whole = RoundHalfUp(n, 0);
  // The check runs on the rounded value, and it also rejects infinities and NaN before they reach
  // the cast below.
  if (!std::isfinite(whole) || std::fabs(whole) > static_cast<double>(kMaxSpelledNumber))
    throw Exception("Число " + FloatToStr(n) + " слишком велико для записи прописью");
  const auto magnitude = static_cast<uint64_t>(std::fabs(whole));
  return UpperFirst(MinusPrefix(whole < 0) + SpellWithVariant(magnitude, UnitVariant::MasculineBare));
}

std::string RoublesInFigures(double amount, std::string_view unitName) {
  const int64_t kopecks = ToKopecks(amount);
  // With a unit name the amount is not grouped into thousands, and a non-breaking space keeps the
  // number and the name together.
  if (!unitName.empty()) return FixedFromKopecks(kopecks) + "\u00A0" + std::string(unitName);
  const uint64_t magnitude = Magnitude(kopecks);
  return (kopecks < 0 ? "-" : "") + GroupedThousands(magnitude / 100) + " руб. " +
         TwoDigits(magnitude % 100) + " коп.";
}

std::string SpellAmount(std::string_view format, const UnitWords& unit, const UnitWords& fraction,
                        int64_t amountTenThousandths, Gender unitGender) {
  // The sign is dropped here, so a negative amount is spelled like its magnitude.
  const uint64_t kopecks = Magnitude(KopecksOfTenThousandths(amountTenThousandths));
  const uint64_t whole = kopecks / 100, hundredths = kopecks % 100;
  const std::vector<std::string> args = {
      Trim(UpperFirst(SpellInteger(whole, unitGender))),
      Trim(unit.forms.For(whole)),
      TwoDigits(hundredths),
      Trim(fraction.forms.For(hundredths)),
      Trim(GroupedThousands(whole)),
      Trim(unit.shortForm),
      Trim(fraction.shortForm),
  };
  return FormatTexts(format.empty() ? kAmountInWordsFormat : format, args);
}

std::string AmountText(const CurrencyWords& currency, std::string_view format, bool force,
                       int64_t amountTenThousandths) {
  if (force || HasWords(currency))
    return SpellAmount(format, WholeUnitWords(currency), FractionWords(currency), amountTenThousandths,
                       UnitGender(currency));
  // Without words the amount falls back to figures with two decimals, made from the same kopeck
  // rounding as the spelled form.
  return FixedFromKopecks(KopecksOfTenThousandths(amountTenThousandths)) + " " + Trim(currency.FNAME);
}

}  // namespace ks
