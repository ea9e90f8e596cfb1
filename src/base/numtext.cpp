#include "base/numtext.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ks {

FormatSettings& SystemFormat() {
  static FormatSettings settings;
  return settings;
}

namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Shortest round-trip digits of |value| as an integer digit string and a
// decimal exponent: value = 0.d1d2d3... * 10^exp10.
void ShortestDigits(double value, std::string& digits, int& exp10) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
  std::string_view s(buf, r.ptr - buf);
  const size_t e = s.find('e');
  digits.clear();
  for (char c : s.substr(0, e))
    if (c != '.') digits += c;
  int exp = 0;
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+'), s.data() + s.size(), exp);
  exp10 = exp + 1;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

}  // namespace

double RoundHalfUp(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  std::string digits;
  int exp10;
  ShortestDigits(value, digits, exp10);
  if (digits == "0") return 0.0;
  const int keep = exp10 + decimals;  // digits kept before rounding
  if (keep >= static_cast<int>(digits.size())) return value;
  if (keep < 0) return 0.0;
  std::string kept = digits.substr(0, keep);
  bool up = digits[keep] >= '5';
  if (up) {
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[i] == '9') kept[i--] = '0';
    if (i < 0) {
      kept.insert(kept.begin(), '1');
      ++exp10;
    } else {
      ++kept[i];
    }
  }
  if (kept.empty()) kept = "0";
  std::string text = (value < 0 ? "-0." : "0.") + kept + "e" + std::to_string(exp10);
  double out = 0;
  std::from_chars(text.data(), text.data() + text.size(), out);
  return out;
}

std::string FloatToStr(double value, std::string_view separator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  std::string s(buf, r.ptr);
  // to_chars writes "1e+20" / "1e-05"; the program writes "1E20" / "1E-5".
  const size_t e = s.find('e');
  std::string mantissa = s.substr(0, e), exponent;
  if (e != std::string::npos) {
    int exp = 0;
    std::string_view es(s.c_str() + e + 1);
    if (!es.empty() && es.front() == '+') es.remove_prefix(1);
    std::from_chars(es.data(), es.data() + es.size(), exp);
    exponent = "E" + std::to_string(exp);
  }
  const size_t dot = mantissa.find('.');
  if (dot != std::string::npos) mantissa.replace(dot, 1, separator);
  return mantissa + exponent;
}

std::string FloatToStr(double value) { return FloatToStr(value, SystemFormat().decimal_separator); }

std::string FloatToFixed(double value, int decimals, std::string_view separator) {
  const double rounded = RoundHalfUp(value, decimals);
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, decimals);
  std::string s(buf, r.ptr);
  if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)
    s.erase(0, 1);  // no "-0.00"
  const size_t dot = s.find('.');
  if (dot != std::string::npos) s.replace(dot, 1, separator);
  return s;
}

std::optional<double> ParseFloat(std::string_view text) {
  std::string s(TrimBlanks(text));
  if (s.empty()) return std::nullopt;
  for (char& c : s)
    if (c == ',') c = '.';
  const char* b = s.data();
  if (*b == '+') ++b;
  double out = 0;
  auto r = std::from_chars(b, s.data() + s.size(), out);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return out;
}

std::optional<int64_t> ParseInt(std::string_view text) {
  std::string_view s = TrimBlanks(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  int64_t out = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return out;
}

double LenientNumber(std::string_view text) {
  std::string clean;
  bool point = false, digits = false;
  for (char c : text) {
    if ((c == '-' || c == '+') && !digits && !point && clean.empty()) {
      clean += c;
    } else if (c >= '0' && c <= '9') {
      clean += c;
      digits = true;
    } else if (c == '.' && !point) {
      clean += c;
      point = true;
    }
  }
  if (!digits) return 0.0;
  const char* b = clean.data();
  if (*b == '+') ++b;
  double out = 0;
  std::from_chars(b, clean.data() + clean.size(), out);
  return out;
}

}  // namespace ks
