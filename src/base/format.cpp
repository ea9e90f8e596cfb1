#include "base/format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "base/decimaldigits.h"
#include "base/errors.h"
#include "base/keytext.h"

namespace ks {
namespace {

constexpr int kMaxFloatPrecision = 18;
constexpr int kMaxFixedIntegerDigits = 18;
constexpr int kExponentDigits = 3;
constexpr std::string_view kMoneySuffix = " р.";

// ---- Number texts -------------------------------------------------------

// The integer part of `d` ("0" when it has none), grouped by three with
// `thousands` unless that is empty.
std::string IntegerText(const DecimalDigits& d, std::string_view thousands) {
  std::string out;
  for (int power = std::max(d.exponent, 1) - 1; power >= 0; --power) {
    out += d.DigitAt(power);
    if (!thousands.empty() && power > 0 && power % 3 == 0) out += thousands;
  }
  return out;
}

std::string ExponentSuffix(int exp10, bool force_sign) {
  std::string digits = std::to_string(std::abs(exp10));
  if (digits.size() < static_cast<size_t>(kExponentDigits))
    digits.insert(0, kExponentDigits - digits.size(), '0');
  std::string out = "E";
  if (exp10 < 0)
    out += '-';
  else if (force_sign)
    out += '+';
  return out + digits;
}

// "-ddd,dd" with `decimals` places; numbers too long for fixed form take the
// general form.
std::string FixedText(double value, int decimals, std::string_view thousands,
                      const FormatSettings& settings) {
  if (!std::isfinite(value)) return FloatToStr(value, settings.decimal_separator);
  DecimalDigits d = DecimalDigits::Of(value);
  d.RoundToDecimals(decimals);
  if (d.exponent > kMaxFixedIntegerDigits) return FloatToStr(value, settings.decimal_separator);
  std::string out = d.negative ? "-" : "";
  out += IntegerText(d, thousands);
  if (decimals > 0) out += settings.decimal_separator;
  for (int power = -1; power >= -decimals; --power) out += d.DigitAt(power);
  return out;
}

// "-d,ddd…E+ddd" with `precision` significant digits.
std::string ExponentText(double value, int precision, const FormatSettings& settings) {
  if (!std::isfinite(value)) return FloatToStr(value, settings.decimal_separator);
  DecimalDigits d = DecimalDigits::Of(value);
  d.RoundToSignificant(precision);
  std::string out = d.negative ? "-" : "";
  out += d.DigitAt(d.exponent - 1);
  if (precision > 1) out += settings.decimal_separator;
  for (int i = 1; i < precision; ++i) out += d.DigitAt(d.exponent - 1 - i);
  return out + ExponentSuffix(d.IsZero() ? 0 : d.exponent - 1, true);
}

// The shortest of fixed and scientific form with `precision` significant
// digits: fixed while the integer digits fit the precision and the value is
// at least 0.00001.
std::string GeneralText(double value, int precision, const FormatSettings& settings) {
  if (!std::isfinite(value)) return FloatToStr(value, settings.decimal_separator);
  DecimalDigits d = DecimalDigits::Of(value);
  d.RoundToSignificant(precision);
  if (d.IsZero()) return "0";
  std::string out = d.negative ? "-" : "";
  const int count = static_cast<int>(d.digits.size());
  if (d.exponent > precision || d.exponent < -4) {
    out += d.digits[0];
    if (count > 1) out += settings.decimal_separator + d.digits.substr(1);
    return out + ExponentSuffix(d.exponent - 1, false);
  }
  out += IntegerText(d, "");
  if (count > d.exponent) out += settings.decimal_separator;
  for (int power = -1; power >= d.exponent - count; --power) out += d.DigitAt(power);
  return out;
}

std::string HexText(uint64_t value, int min_digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  do {
    out.insert(out.begin(), kHex[value & 15]);
    value >>= 4;
  } while (value != 0);
  if (static_cast<int>(out.size()) < min_digits) out.insert(0, min_digits - out.size(), '0');
  return out;
}

std::string ZeroPadded(std::string digits, int min_digits) {
  if (static_cast<int>(digits.size()) < min_digits) digits.insert(0, min_digits - digits.size(), '0');
  return digits;
}

bool Fits32Bits(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// The unsigned reading of an integer argument: 32-bit for a number in the
// 32-bit range, 64-bit otherwise.
uint64_t AsUnsigned(int64_t v) {
  return Fits32Bits(v) ? static_cast<uint32_t>(static_cast<int32_t>(v)) : static_cast<uint64_t>(v);
}

// ---- The format string --------------------------------------------------

class Formatter {
 public:
  Formatter(std::string_view fmt, const std::vector<Value>& args, const FormatSettings& settings)
      : fmt_(fmt), args_(args), settings_(settings) {}

  std::string Run() {
    std::string out;
    while (pos_ < fmt_.size()) {
      const size_t percent = fmt_.find('%', pos_);
      out.append(fmt_.substr(pos_, percent - pos_));
      if (percent == std::string_view::npos) break;
      pos_ = percent + 1;
      if (Peek() == '%') {
        out += '%';
        ++pos_;
      } else {
        out += Specifier();
      }
    }
    return out;
  }

 private:
  [[noreturn]] void Invalid() const {
    throw EConvertError("Format '" + std::string(fmt_) + "' invalid or incompatible with argument");
  }
  [[noreturn]] void NoArgument() const {
    throw EConvertError("No argument for format '" + std::string(fmt_) + "'");
  }

  char Peek() const { return pos_ < fmt_.size() ? fmt_[pos_] : '\0'; }

  const Value& NextArg() {
    if (arg_ >= args_.size()) NoArgument();
    return args_[arg_++];
  }

  int64_t IntegerArg() {
    const Value& v = NextArg();
    if (v.type() != ValueType::Integer) Invalid();
    return v.AsInt();
  }

  double NumberArg() {
    const Value& v = NextArg();
    if (!v.IsNumber() && v.type() != ValueType::Date) Invalid();
    return v.AsFloat();
  }

  // A number written in digits or "*" (taken from the next argument), or
  // nothing. Only a "*" argument may be negative.
  std::optional<int64_t> ReadCount() {
    if (Peek() == '*') {
      ++pos_;
      const int64_t n = IntegerArg();
      if (n > kMaxFormatWidth) Invalid();
      return n;
    }
    if (Peek() < '0' || Peek() > '9') return std::nullopt;
    int64_t n = 0;
    while (Peek() >= '0' && Peek() <= '9') {
      n = n * 10 + (fmt_[pos_++] - '0');
      if (n > kMaxFormatWidth) Invalid();
    }
    return n;
  }

  // Everything after the "%": [index:][-][width][.precision]type.
  std::string Specifier() {
    std::optional<int64_t> width = ReadCount();
    if (Peek() == ':') {
      ++pos_;
      const int64_t index = width.value_or(0);
      if (index < 0) Invalid();
      arg_ = static_cast<size_t>(index);
      width.reset();
    }
    bool left = false;
    if (!width) {
      if (Peek() == '-') {
        left = true;
        ++pos_;
      }
      width = ReadCount();
    }
    std::optional<int64_t> precision;
    if (Peek() == '.') {
      ++pos_;
      precision = ReadCount().value_or(0);
    }
    if (pos_ >= fmt_.size()) Invalid();
    const char type = fmt_[pos_++];
    const int prec = precision && *precision >= 0 ? static_cast<int>(*precision) : -1;
    const std::string text = Convert(type, prec);
    const size_t length = CharCount(text);
    if (!width || *width <= static_cast<int64_t>(length)) return text;
    const std::string pad(static_cast<size_t>(*width) - length, ' ');
    return left ? text + pad : pad + text;
  }

  // The argument's text for one type letter; `prec` is -1 when not given.
  std::string Convert(char type, int prec) {
    const auto significant = [prec] { return prec < 0 ? 15 : std::clamp(prec, 1, kMaxFloatPrecision); };
    const auto decimals = [prec] { return prec < 0 ? 2 : std::min(prec, kMaxFloatPrecision); };
    switch (type) {
      case 'd':
      case 'D': {
        const int64_t v = IntegerArg();
        const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        return (v < 0 ? "-" : "") + ZeroPadded(std::to_string(magnitude), prec);
      }
      case 'u':
      case 'U': return ZeroPadded(std::to_string(AsUnsigned(IntegerArg())), prec);
      case 'x':
      case 'X': return HexText(AsUnsigned(IntegerArg()), prec);
      case 'p':
      case 'P': {
        const int64_t v = IntegerArg();
        return HexText(AsUnsigned(v), Fits32Bits(v) ? 8 : 16);
      }
      case 'e':
      case 'E': return ExponentText(NumberArg(), significant(), settings_);
      case 'f':
      case 'F': return FixedText(NumberArg(), decimals(), "", settings_);
      case 'g':
      case 'G': return GeneralText(NumberArg(), significant(), settings_);
      case 'n':
      case 'N': return FixedText(NumberArg(), decimals(), settings_.thousand_separator, settings_);
      case 'm':
      case 'M':
        return FixedText(NumberArg(), decimals(), settings_.thousand_separator, settings_) +
               std::string(kMoneySuffix);
      case 's':
      case 'S': {
        const Value& v = NextArg();
        const std::string text = v.type() == ValueType::Float
                                     ? FloatToStr(v.AsFloat(), settings_.decimal_separator)
                                     : v.AsString();
        return prec < 0 ? text : CutChars(text, static_cast<size_t>(prec));
      }
      default: Invalid();
    }
  }

  std::string_view fmt_;
  const std::vector<Value>& args_;
  const FormatSettings& settings_;
  size_t pos_ = 0;
  size_t arg_ = 0;
};

}  // namespace

std::string Format(std::string_view fmt, const std::vector<Value>& args, const FormatSettings& settings) {
  return Formatter(fmt, args, settings).Run();
}

std::string Format(std::string_view fmt, const std::vector<Value>& args) {
  return Format(fmt, args, SystemFormat());
}

FormatResult TryFormat(std::string_view fmt, const std::vector<Value>& args, const FormatSettings& settings) {
  try {
    return {true, Format(fmt, args, settings)};
  } catch (const EConvertError& e) {
    return {false, e.what()};
  }
}

FormatResult TryFormat(std::string_view fmt, const std::vector<Value>& args) {
  return TryFormat(fmt, args, SystemFormat());
}

}  // namespace ks
