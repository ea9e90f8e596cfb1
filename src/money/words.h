// Amounts and counts in words and in figures.
//
// Two spellers: the rouble speller (SpellNumber and the rouble forms built
// on it), where the counted word is part of the number and its gender
// depends on a unit variant, and the general amount speller (SpellAmount,
// AmountText), which fills a format with the words of a currency.
//
// Every amount is first turned into integer kopecks by the money rounding
// (roundmoney.h), so the words, the figures and the stored sum always agree:
// hundredths never read "100", they carry into the whole part.
// Numbers up to fifteen digits are spelled; larger ones raise ks::Exception.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "money/currencywords.h"

namespace ks {

// Unit variants of the rouble speller: the gender of the units and the
// counted word.
enum class UnitVariant {
  Roubles = 1,        // masculine; рубль / рубля / рублей
  Units = 2,          // feminine; единица / единицы / единиц
  FeminineBare = 3,   // feminine, no counted word
  MasculineBare = 4,  // masculine, no counted word
};

// The words of a whole number given as digits (blanks around them allowed,
// at most fifteen significant digits), in lower case, with the variant's
// counted word: ("123", Roubles) gives "сто двадцать три рубля", ("0",
// Roubles) "ноль рублей", ("1000", Units) "одна тысяча единиц". Throws
// EConvertError for a text that is not digits.
std::string SpellNumber(std::string_view digits, UnitVariant variant);
// The same with the variant as its number 1..4 (throws ks::Exception
// otherwise).
std::string SpellNumber(std::string_view digits, int variant);

// Roubles in words with a capital first letter and the kopecks in figures
// and words: 123.45 gives "Сто двадцать три рубля 45 копеек", 0 gives
// "Ноль рублей 00 копеек". With keepZeroKopecks false a zero kopeck part is
// left out. A negative amount reads "Минус ...".
std::string RoublesInWords(double amount, bool keepZeroKopecks = true);

// Whole roubles in words, the kopecks rounded into them: 123.45 gives "Сто
// двадцать три рубля", 0.999 "Один рубль".
std::string WholeRoublesInWords(double amount);

// A count in words, masculine, capitalised: 21 gives "Двадцать один", 0
// "Ноль". The number is first rounded to a whole one, half away from zero.
std::string CountInWords(double n);

// Roubles in figures. Without a unit name: "1 234 руб. 05 коп." (thousands
// separated by the thousands separator setting). With one: the amount with
// two decimals (the decimal separator setting), a non-breaking space and the
// name: "1234,05 шт.".
std::string RoublesInFigures(double amount, std::string_view unitName = {});

// The general amount speller. `amountTenThousandths` is the amount × 10000
// rounded (ToTenThousandths); its sign is ignored. The format's arguments:
//   %0 the whole part in words, capitalised   %1 the unit word
//   %2 the hundredths as two digits           %3 the hundredths word
//   %4 the whole part in figures ("1 234")    %5 the short unit word
//   %6 the short hundredths word
// An empty format means kAmountInWordsFormat. Throws EConvertError for a
// malformed format.
std::string SpellAmount(std::string_view format, const UnitWords& unit, const UnitWords& fraction,
                        int64_t amountTenThousandths, Gender unitGender = Gender::Masculine);

constexpr std::string_view kAmountInWordsFormat = "%0:s %1:s %2:s %3:s";
constexpr std::string_view kWholeAmountInWordsFormat = "%0:s %1:s";
constexpr std::string_view kAmountInFiguresFormat = "%4:s %5:s %2:s %6:s";

// The amount of a currency as text: SpellAmount with the currency's words
// when it has words (RoubleWords() always has) or when `force` is set;
// otherwise the amount with two decimals (system decimal separator), a blank
// and the currency's FNAME.
std::string AmountText(const CurrencyWords& currency, std::string_view format, bool force,
                       int64_t amountTenThousandths);

}  // namespace ks
