// The amount texts of the payment order and request, all taken from the
// amount's integer kopecks (after the money rounding), so the figures, the
// words and the whole-amount test agree: 0.999 is one rouble everywhere.
//
//   FormatSumMask   the amount in figures by a mask ("0-00", "100=", "00-50");
//   FormatSum       FORMATSUM: the mask chosen by the amount and the settings;
//   VatSentence     NDSSTR: "в т. ч. НДС 18% - 180-00" or the no-VAT text;
//   SumInWords      SUMSTR: the amount in words in its currency's words.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "money/currencywords.h"

namespace ks {

inline constexpr const char* kNegativeSum = "Сумма не может быть отрицательной";

// The masks of the settings, by index: a whole amount (NOKOPFORMAT) and an
// amount below one rouble (NORUBFORMAT).
inline constexpr std::array<const char*, 2> kWholeSumMasks = {"100-00", "100="};
inline constexpr std::array<const char*, 2> kBelowRoubleMasks = {"00-50", "0-50"};
// The date pictures of DATEFORMAT and PAYDATEFORMAT, by index.
inline constexpr std::array<const char*, 4> kPayDateFormats = {"dd.MM.yyyy", "dd.MM.yyyy г.", "dd MMMM yyyy",
                                                               "dd MMMM yyyy г."};

// The mask's leading digits count the rouble digits (the least written
// when `pad` is set), its next non-digits are the separator and the digits
// after them count the kopeck digits (0 to 2). A negative amount is
// written with a leading "-".
std::string FormatSumMask(int64_t kopecks, std::string_view mask, bool pad);

// FORMATSUM: below one rouble the chosen below-rouble mask with padding
// (00-05), a whole amount the chosen whole mask without padding (1000-00,
// 1000=), any other amount "0-00" with padding (1234-56). An index out of
// range counts as 0.
std::string FormatSum(double amount, int whole_format, int below_rouble_format);

// NDSSTR: the no-VAT text when the VAT is 0 kopecks or less, else "в т. ч.
// НДС " + the rate's magnitude in per cent ("18") + "% - " + the VAT by "0-00".
// `rate` is the signed fraction (−0.18).
std::string VatSentence(double vat_amount, double rate, std::string_view no_vat_text);

// SUMSTR: the amount in words with the kopecks in figures ("Сто рублей 00
// копеек"); without the kopeck part when `whole_without_kopecks` is set
// and the amount is whole; a full stop after it with `end_dot`. Empty for
// an amount of 0 kopecks or less.
std::string SumInWords(const CurrencyWords& words, double amount, bool whole_without_kopecks, bool end_dot);

}  // namespace ks
