/*
 * Builds the printed amount texts from the amount's integer kopecks. SplitMask turns a mask into
 * rouble digits, a separator and kopeck places, and FormatSumMask rounds the kopecks to those
 * places and joins the parts. FormatSum chooses the mask by the amount's size. VatSentence and
 * SumInWords first convert a double with ToKopecks, and give the no-VAT text or an empty string
 * for 0 kopecks or less.
 */
#include "payments/paysum.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "base/numtext.h"
#include "money/roundmoney.h"
#include "money/words.h"

namespace ks {
namespace {

struct MaskParts {
  size_t rouble_digits = 0;
  std::string separator;
  int kopeck_digits = 0;
};

// "100-00" gives 3 rouble digits, separator "-", 2 kopeck places; "100=" gives 3, "=", 0; "00-50"
// gives 2, "-", 2. At most two kopeck digits are counted and anything after them is ignored.
MaskParts SplitMask(std::string_view mask) {
  MaskParts parts;
  size_t i = 0;
  auto digit = [&](size_t at) {
    return at < mask.size() && std::isdigit(static_cast<unsigned char>(mask[at]));
  };
  while (digit(i)) ++i;
  parts.rouble_digits = i;
  while (i < mask.size() && !digit(i)) parts.separator += mask[i++];
  while (digit(i) && parts.kopeck_digits < 2) ++i, ++parts.kopeck_digits;
  return parts;
}

int64_t Pow10(int n) {
  int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

}  // namespace

std::string FormatSumMask(int64_t kopecks, std::string_view mask, bool pad) {
  const MaskParts parts = SplitMask(mask);
  const bool negative = kopecks < 0;
  const int64_t units = std::llabs(kopecks);
  // The kopecks to the mask's places, half up; a carry goes to the roubles.
  const int64_t step = Pow10(2 - parts.kopeck_digits);
  // With 0 kopeck places the step is 100, so 12350 kopecks give (50+50)/100 = 1, which reaches
  // Pow10(0) and carries: "124=". With 2 places the step is 1 and the kopecks pass unchanged.
  int64_t fraction = ((units % 100) + step / 2) / step;
  int64_t roubles = units / 100;
  if (fraction >= Pow10(parts.kopeck_digits)) {
    ++roubles;
    fraction = 0;
  }
  std::string whole = std::to_string(roubles);
  // Padding with "00-50" turns 5 kopecks into "00-05"; without pad, "100-00" writes 1000 roubles
  // as "1000-00", not padded.
  if (pad && whole.size() < parts.rouble_digits) whole.insert(0, parts.rouble_digits - whole.size(), '0');
  std::string kop;
  if (parts.kopeck_digits > 0) {
    kop = std::to_string(fraction);
    kop.insert(0, parts.kopeck_digits - kop.size(), '0');
  }
  // The sign goes before the padded roubles: -5 kopecks with "00-50" give "-00-05".
  return (negative ? "-" : "") + whole + parts.separator + kop;
}

std::string FormatSum(double amount, int whole_format, int below_rouble_format) {
  auto pick = [](const auto& list, int index) {
    return list[index >= 0 && index < int(list.size()) ? index : 0];
  };
  const int64_t kopecks = ToKopecks(amount);
  // This branch also takes 0 kopecks, so zero prints by the below-rouble mask ("00-00").
  if (std::llabs(kopecks) < 100)
    return FormatSumMask(kopecks, pick(kBelowRoubleMasks, below_rouble_format), true);
  if (kopecks % 100 == 0) return FormatSumMask(kopecks, pick(kWholeSumMasks, whole_format), false);
  return FormatSumMask(kopecks, "0-00", true);
}

std::string VatSentence(double vat_amount, double rate, std::string_view no_vat_text) {
  const int64_t kopecks = ToKopecks(vat_amount);
  if (kopecks <= 0) return std::string(no_vat_text);
  // The rate's magnitude is used, so -0.18 and 0.18 both print "18".
  return "в т. ч. НДС " + FloatToStr(RoundHalfUp(std::abs(rate) * 100.0, 10), ".") + "% - " +
         FormatSumMask(kopecks, "0-00", true);
}

std::string SumInWords(const CurrencyWords& words, double amount, bool whole_without_kopecks, bool end_dot) {
  const int64_t kopecks = ToKopecks(amount);
  if (kopecks <= 0) return {};
  // The words drop the kopecks only for an amount with no kopeck part: 10000 kopecks take the
  // whole format, while 10050 keep the full one.
  const bool whole = whole_without_kopecks && kopecks % 100 == 0;
  std::string text =
      AmountText(words, whole ? kWholeAmountInWordsFormat : kAmountInWordsFormat, false, kopecks * 100);
  if (end_dot) text += ".";
  return text;
}

}  // namespace ks
