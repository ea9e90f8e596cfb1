/*
 * Implements Value's conversions by switching on the active variant alternative. Texts are parsed
 * as True/False, integers, floats or DD.MM.YYYY dates. A text that fits none of the wanted forms
 * throws EConvertError, which names the value and its type. A Boolean converts to -1 or 0 as a
 * number.
 */
#include "base/value.h"

#include <cmath>

#include "base/date.h"
#include "base/errors.h"
#include "base/numtext.h"
#include "base/rucase.h"

namespace ks {
namespace {

[[noreturn]] void CannotConvert(const Value& v, const char* to) {
  throw EConvertError("Невозможно преобразовать значение \"" + v.AsString() + "\" (" +
                      ValueTypeName(v.type()) + ") в " + to);
}

}  // namespace

const char* ValueTypeName(ValueType type) {
  // The table is indexed by ValueType, whose order is the variant's alternative order, so all
  // three must stay in step.
  static constexpr const char* kNames[] = {"Null", "Empty", "Boolean", "Integer", "Float", "String", "Date"};
  return kNames[static_cast<int>(type)];
}

bool Value::AsBool() const {
  switch (type()) {
    case ValueType::Null:
    case ValueType::Empty: return false;
    case ValueType::Boolean: return std::get<bool>(v_);
    case ValueType::Integer: return std::get<int64_t>(v_) != 0;
    case ValueType::Float: return std::get<double>(v_) != 0;
    case ValueType::Date: return std::get<DateTag>(v_).serial != 0;
    case ValueType::String: {
      const std::string& s = std::get<std::string>(v_);
      // A text is tried as True/False in any case, then as a number: "0" gives false and "2.5"
      // gives true.
      if (SameText(s, "True")) return true;
      if (SameText(s, "False")) return false;
      if (auto f = ParseFloat(s)) return *f != 0;
      CannotConvert(*this, "Boolean");
    }
  }
  return false;
}

int64_t Value::AsInt() const {
  switch (type()) {
    case ValueType::Null:
    case ValueType::Empty: return 0;
    case ValueType::Boolean: return std::get<bool>(v_) ? -1 : 0;
    case ValueType::Integer: return std::get<int64_t>(v_);
    // nearbyint uses the current rounding mode, which is half to even by default: 2.5 gives 2 and
    // 3.5 gives 4.
    case ValueType::Float: return static_cast<int64_t>(std::nearbyint(std::get<double>(v_)));
    // Only the day of a date is kept: floor makes 45000.75 give 45000 and -1.25 give -2.
    case ValueType::Date: return static_cast<int64_t>(std::floor(std::get<DateTag>(v_).serial));
    case ValueType::String: {
      const std::string& s = std::get<std::string>(v_);
      // The integer parse comes first so that large integers keep all their digits; "2.5" falls
      // through to the float parse and rounds to 2.
      if (auto i = ParseInt(s)) return *i;
      if (auto f = ParseFloat(s)) return static_cast<int64_t>(std::nearbyint(*f));
      CannotConvert(*this, "Integer");
    }
  }
  return 0;
}

double Value::AsFloat() const {
  switch (type()) {
    case ValueType::Null:
    case ValueType::Empty: return 0;
    case ValueType::Boolean: return std::get<bool>(v_) ? -1 : 0;
    case ValueType::Integer: return static_cast<double>(std::get<int64_t>(v_));
    case ValueType::Float: return std::get<double>(v_);
    case ValueType::Date: return std::get<DateTag>(v_).serial;
    case ValueType::String: {
      if (auto f = ParseFloat(std::get<std::string>(v_))) return *f;
      CannotConvert(*this, "Float");
    }
  }
  return 0;
}

double Value::AsDate() const {
  if (type() == ValueType::String) {
    if (auto d = ParseDMY(std::get<std::string>(v_))) return *d;
    CannotConvert(*this, "Date");
  }
  return AsFloat();
}

std::string Value::AsString() const {
  switch (type()) {
    case ValueType::Null:
    case ValueType::Empty: return "";
    case ValueType::Boolean: return std::get<bool>(v_) ? "True" : "False";
    case ValueType::Integer: return std::to_string(std::get<int64_t>(v_));
    case ValueType::Float: return FloatToStr(std::get<double>(v_));
    case ValueType::String: return std::get<std::string>(v_);
    case ValueType::Date: {
      const double serial = std::get<DateTag>(v_).serial;
      std::string s = DateToDMY(serial);
      // A time is appended only for a non-zero fraction: serial 2.75 has fraction 0.75, which is
      // 64800 seconds and is written as " 18:00:00".
      const double frac = serial - std::floor(serial);
      if (frac > 0) {
        const long secs = std::lround(frac * 86400.0);
        char buf[16];
        std::snprintf(buf, sizeof buf, " %ld:%02ld:%02ld", secs / 3600, secs / 60 % 60, secs % 60);
        s += buf;
      }
      return s;
    }
  }
  return "";
}

}  // namespace ks
