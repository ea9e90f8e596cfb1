#include "base/rawform.h"

#include <bit>
#include <limits>

#include "base/errors.h"

namespace ks {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string Hex(char tag, uint64_t bits, int digits) {
  std::string raw(1 + digits, tag);
  for (int i = digits; i >= 1; --i, bits >>= 4) raw[i] = kHexDigits[bits & 0xF];
  return raw;
}

uint64_t HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint64_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<uint64_t>(c - 'A' + 10);
  return 0;
}

// Every character after the tag, shifted in from the right; the high bits
// fall off as in a fixed-width register.
uint64_t HexPayload(std::string_view raw) {
  uint64_t bits = 0;
  for (size_t i = 1; i < raw.size(); ++i) bits = (bits << 4) | HexDigitValue(raw[i]);
  return bits;
}

}  // namespace

std::string StrToRaw(std::string_view text) {
  std::string raw = "C";
  raw.reserve(text.size() + 1);
  for (char c : text) {
    if (c == '\r')
      c = '\x01';
    else if (c == '\n')
      c = '\x02';
    raw += c;
  }
  return raw;
}

std::string IntToRaw(int32_t value) { return Hex('I', static_cast<uint32_t>(value), 8); }
std::string FloatToRaw(double value) { return Hex('F', std::bit_cast<uint64_t>(value), 16); }
std::string DateToRaw(double serial) { return Hex('D', std::bit_cast<uint64_t>(serial), 16); }
std::string BoolToRaw(bool value) { return value ? "BT" : "BF"; }

std::string RawToStr(std::string_view raw) {
  std::string text;
  if (raw.empty()) return text;
  text.reserve(raw.size() - 1);
  for (char c : raw.substr(1)) {
    if (c == '\x01')
      c = '\r';
    else if (c == '\x02')
      c = '\n';
    text += c;
  }
  return text;
}

int32_t RawToInt(std::string_view raw) {
  return static_cast<int32_t>(static_cast<uint32_t>(HexPayload(raw)));
}

double RawToFloat(std::string_view raw) { return std::bit_cast<double>(HexPayload(raw)); }
double RawToDate(std::string_view raw) { return RawToFloat(raw); }
bool RawToBool(std::string_view raw) { return raw.size() == 2 && raw[1] == 'T'; }

std::string VarToRaw(const Value& value) {
  switch (value.type()) {
    case ValueType::Null:
    case ValueType::Empty: return {};
    case ValueType::Integer: {
      const int64_t i = value.AsInt();
      if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) break;
      return IntToRaw(static_cast<int32_t>(i));
    }
    case ValueType::Float: return FloatToRaw(value.AsFloat());
    case ValueType::Date: return DateToRaw(value.AsFloat());
    case ValueType::String: return StrToRaw(value.AsString());
    case ValueType::Boolean: break;
  }
  throw Exception("Unsupported variant type");
}

Value RawToVar(std::string_view raw) {
  if (raw.empty()) return Value();
  switch (raw[0]) {
    case 'C': return Value(RawToStr(raw));
    case 'D': return Value::Date(RawToDate(raw));
    case 'F': return Value(RawToFloat(raw));
    case 'I': return Value(RawToInt(raw));
    default: return Value::Empty();
  }
}

}  // namespace ks
