// The decimal digits of a binary64 number, as the text-formatting functions
// (Format, FormatFloat) round and place them.
#pragma once

#include <string>

namespace ks {

// A finite number as ±0.d1d2…dn × 10^exponent, taken to 15 significant
// digits: the precision the system shows a double with, so 1.005 is the
// decimal 1.005 and rounds up. Zero has no digits and no sign.
struct DecimalDigits {
  static constexpr int kPrecision = 15;

  bool negative = false;
  std::string digits;  // '0'..'9', no leading or trailing zeros
  int exponent = 0;    // the number of digits before the decimal point

  static DecimalDigits Of(double finite_value);

  bool IsZero() const { return digits.empty(); }
  // The digit standing at 10^power, '0' outside the digits.
  char DigitAt(int power) const;

  // Rounding half away from zero to `decimals` places after the point, or
  // to `count` significant digits.
  void RoundToDecimals(int decimals);
  void RoundToSignificant(int count);
};

}  // namespace ks
