#include "base/xml/lmxml_convert.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/codepage.h"
#include "base/date.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/numtext.h"
#include "base/xml/lmxml_errors.h"

namespace ks {
namespace {

bool MustEscape(unsigned char c) {
  if (c < 32) return true;
  switch (c) {
    case '"':
    case '&':
    case '\'':
    case ',':
    case '<':
    case '>':
    case '[':
    case ']': return true;
    default: return false;
  }
}

[[noreturn]] void BadEscape(std::string_view text, size_t amp, size_t end) {
  throw ElmxTagParseException("Неверный код символа \"" + CutChars(text.substr(amp, end - amp), 12) +
                              "\" в тексте XML");
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string FloatText(double f) {
  if (!std::isfinite(f)) throw ElmxUnsupportedValue();
  std::string s = FloatToFixed(f, 8, ".");
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

std::string DateText(double serial) {
  static const int kFirst = EncodeDate(1, 1, 1);
  static const int kLast = EncodeDate(9999, 12, 31);
  if (!std::isfinite(serial) || serial < kFirst || serial >= kLast + 1.0) throw ElmxUnsupportedValue();
  const YMD d = DecodeDate(serial);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", d.year, d.month, d.day);
  return buf;
}

}  // namespace

std::string LmxEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (MustEscape(b)) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "&#x%02X;", b);
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

std::string LmxUnescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t amp = text.find('&', pos);
    out.append(text.substr(pos, amp == std::string_view::npos ? amp : amp - pos));
    if (amp == std::string_view::npos) break;
    const size_t semi = text.find(';', amp);
    const size_t end = semi == std::string_view::npos ? text.size() : semi + 1;
    if (semi == std::string_view::npos || text.substr(amp + 1, 2) != "#x" || semi == amp + 3)
      BadEscape(text, amp, end);
    int code = 0;
    for (size_t i = amp + 3; i < semi; ++i) {
      const int digit = HexDigit(text[i]);
      if (digit < 0) BadEscape(text, amp, end);
      code = code * 16 + digit;
      if (code > 255) BadEscape(text, amp, end);
    }
    if (code == 0) BadEscape(text, amp, end);
    AppendUtf8(out, Cp1251ToUnicode(static_cast<uint8_t>(code)));
    pos = semi + 1;
  }
  return out;
}

std::string LmxValueToText(const Value& value) {
  switch (value.type()) {
    case ValueType::Null:
    case ValueType::Empty: return "";
    case ValueType::Boolean: return value.AsBool() ? "1" : "0";
    case ValueType::Integer: return std::to_string(value.AsInt());
    case ValueType::Float: return FloatText(value.AsFloat());
    case ValueType::Date: return DateText(value.AsFloat());
    case ValueType::String: return LmxEscape(value.AsString());
  }
  throw ElmxUnsupportedValue();
}

int64_t LmxTextToInt(std::string_view text) { return ParseInt(text).value_or(0); }

double LmxTextToFloat(std::string_view text) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) return 0.0;
  const std::optional<double> f = trimmed.find(',') == std::string::npos ? ParseFloat(trimmed) : std::nullopt;
  if (!f || !std::isfinite(*f)) throw EConvertError("Неверное число \"" + trimmed + "\" в тексте XML");
  return *f;
}

std::optional<int> LmxTextToDate(std::string_view text) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) return std::nullopt;
  auto field = [&](size_t from, size_t len, int& out) {
    if (trimmed.size() < from + len) return false;
    const char* b = trimmed.data() + from;
    const auto r = std::from_chars(b, b + len, out);
    return r.ec == std::errc() && r.ptr == b + len && b[0] != '-';
  };
  int year = 0, month = 0, day = 0;
  std::optional<int> date;
  if (field(0, 4, year) && field(5, 2, month) && field(8, 2, day)) date = TryEncodeDate(year, month, day);
  if (!date) throw EConvertError("Неверная дата \"" + trimmed + "\" в тексте XML");
  return date;
}

bool LmxTextToBool(std::string_view text) { return !text.empty() && text.front() == '1'; }

std::vector<std::string> LmxSplit(std::string_view text, std::string_view separator) {
  return SplitText(text, separator);
}

}  // namespace ks
