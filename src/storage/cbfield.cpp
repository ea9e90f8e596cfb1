#include "storage/cbfield.h"

#include <cmath>

#include "base/codepage.h"
#include "base/date.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/numtext.h"

namespace ks {
namespace {

bool AllBlank(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\0') return false;
  return true;
}

std::string RightAligned(const std::string& text, int width, const std::string& field_name) {
  if (static_cast<int>(text.size()) > width)
    throw EDatabaseError("Значение " + text + " не помещается в поле " + field_name + " (ширина " +
                         std::to_string(width) + ")");
  return std::string(width - text.size(), ' ') + text;
}

bool IsNumericType(char t) { return t == 'N' || t == 'F' || t == 'I'; }

}  // namespace

const char* FieldTypeName(FieldType type) {
  static constexpr const char* kNames[] = {"String", "Integer", "Float", "Boolean", "Date", "Memo", "Blob"};
  return kNames[static_cast<int>(type)];
}

FieldType DatasetType(char t, int decimals) {
  switch (t) {
    case 'C': return FieldType::String;
    case 'D': return FieldType::Date;
    case 'F': return FieldType::Float;
    case 'L': return FieldType::Boolean;
    case 'M': return FieldType::Memo;
    case 'B':
    case 'G': return FieldType::Blob;
    case 'N': return decimals > 0 ? FieldType::Float : FieldType::Integer;
    default: return FieldType::Integer;
  }
}

Value ReadFieldText(std::string_view bytes, char t, int decimals) {
  switch (DatasetType(t, decimals)) {
    case FieldType::String: return Value(Cp1251ToUtf8(TrimRight(bytes)));
    case FieldType::Integer:
      if (AllBlank(bytes)) return Value();
      return Value(static_cast<int64_t>(std::trunc(LenientNumber(bytes))));
    case FieldType::Float:
      if (AllBlank(bytes)) return Value();
      return Value(LenientNumber(bytes));
    case FieldType::Boolean: {
      if (bytes.empty() || bytes[0] == ' ') return Value();
      const char c = bytes[0];
      return Value(c == 'T' || c == 't' || c == 'Y' || c == 'y');
    }
    case FieldType::Date: {
      if (bytes.size() < 8) return Value();
      auto part = [&](size_t pos, size_t len) {
        const auto v = ParseInt(bytes.substr(pos, len));
        return v ? static_cast<int>(*v) : 0;
      };
      const auto d = TryEncodeDate(part(0, 4), part(4, 2), part(6, 2));
      return d ? Value::Date(*d) : Value();
    }
    case FieldType::Memo:
    case FieldType::Blob: break;
  }
  throw EDatabaseError("Database corruption detected.");
}

std::string WriteFieldText(const Value& value, const std::string& name, char t, int width, int decimals) {
  if (value.IsNullOrEmpty()) return std::string(width, ' ');
  switch (value.type()) {
    case ValueType::String: {
      if (t != 'C') {
        // A text given for another type of field converts as a value of that type.
        if (IsNumericType(t)) return WriteFieldText(Value(value.AsFloat()), name, t, width, decimals);
        if (t == 'D') return WriteFieldText(Value::Date(value.AsDate()), name, t, width, decimals);
        if (t == 'L') return WriteFieldText(Value(value.AsBool()), name, t, width, decimals);
        throw EDatabaseError(name + " is not a character field.");
      }
      const std::string bytes = Utf8ToCp1251(value.AsString());
      return PadRight(bytes, width).substr(0, width);
    }
    case ValueType::Integer:
      if (!IsNumericType(t)) throw EDatabaseError(name + " is not a numeric field.");
      if (decimals > 0) return WriteFieldText(Value(value.AsFloat()), name, t, width, decimals);
      return RightAligned(std::to_string(value.AsInt()), width, name);
    case ValueType::Float: {
      if (!IsNumericType(t)) throw EDatabaseError(name + " is not a numeric field.");
      const double f = value.AsFloat();
      if (!std::isfinite(f)) throw EDatabaseError("Недопустимое число для поля " + name);
      return RightAligned(FloatToFixed(f, decimals, "."), width, name);
    }
    case ValueType::Boolean:
      if (t != 'L') throw EDatabaseError(name + " is not a logical field.");
      return value.AsBool() ? "T" : "F";
    case ValueType::Date: {
      if (t != 'D') throw EDatabaseError(name + " is not a date field.");
      const double serial = value.AsDate();
      if (std::floor(serial) == 0) return "00000000";
      const YMD d = DecodeDate(serial);
      if (d.year < 1 || d.year > 9999) throw EDatabaseError("Недопустимая дата для поля " + name);
      return DateToYMD(serial);
    }
    case ValueType::Null:
    case ValueType::Empty: break;
  }
  return std::string(width, ' ');
}

}  // namespace ks
