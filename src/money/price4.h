// A price shown with four decimals, as the goods lines and cash orders show
// it: the full text, its last two decimals when they are not "00", the
// text without them, and the price rounded to kopecks.
#pragma once

#include <string>

namespace ks {

struct PriceTexts {
  std::string Full;     // "###' '###' '###' '###' '##0.0000": "1 234,5678"
  std::string Extra;    // the last two characters of Full, "" when "00"
  std::string Short;    // Full without its last two characters: "1 234,56"
  std::string Rounded;  // RoundMoney(price) in "###' '###' '###' '###' '##0.00"
};

// Both texts are built from whole units (ten-thousandths, kopecks) of the
// money rounding, so they agree with every other text of the amount.
PriceTexts PriceWithFourDecimals(double price);

}  // namespace ks
