#include "base/decimaldigits.h"

#include <charconv>
#include <cmath>

namespace ks {

DecimalDigits DecimalDigits::Of(double finite_value) {
  DecimalDigits d;
  if (finite_value == 0 || !std::isfinite(finite_value)) return d;
  d.negative = finite_value < 0;
  // "d.dddddddddddddde±x": 15 significant digits, correctly rounded.
  char buf[48];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(finite_value), std::chars_format::scientific,
                               kPrecision - 1);
  const std::string_view text(buf, r.ptr - buf);
  const size_t e = text.find('e');
  for (char c : text.substr(0, e))
    if (c != '.') d.digits += c;
  const char* exp_begin = text.data() + e + 1;
  if (*exp_begin == '+') ++exp_begin;
  int exp10 = 0;
  std::from_chars(exp_begin, text.data() + text.size(), exp10);
  d.exponent = exp10 + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

char DecimalDigits::DigitAt(int power) const {
  const long index = static_cast<long>(exponent) - 1 - power;
  if (index < 0 || index >= static_cast<long>(digits.size())) return '0';
  return digits[index];
}

void DecimalDigits::RoundToDecimals(int decimals) {
  if (IsZero()) return;
  RoundToSignificant(exponent + decimals);
}

void DecimalDigits::RoundToSignificant(int count) {
  if (IsZero() || count >= static_cast<int>(digits.size())) return;
  if (count < 0) {
    *this = DecimalDigits();
    return;
  }
  const bool up = digits[count] >= '5';
  digits.resize(count);
  if (up) {
    int i = count - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {  // 9.99 -> 10.0: one digit more in front
      digits.insert(digits.begin(), '1');
      ++exponent;
    }
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (digits.empty()) *this = DecimalDigits();
}

}  // namespace ks
