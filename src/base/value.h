// The one variant type that carries named values between the model, the
// complex list, report variables and the GUI.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace ks {

enum class ValueType { Null, Empty, Boolean, Integer, Float, String, Date };

class Value {
 public:
  Value() = default;  // Null
  Value(bool b) : v_(b) {}
  Value(int i) : v_(static_cast<int64_t>(i)) {}
  Value(int64_t i) : v_(i) {}
  Value(double f) : v_(f) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(const char* s) : v_(std::string(s)) {}

  static Value Null() { return Value(); }
  static Value Empty() {
    Value v;
    v.v_ = EmptyTag{};
    return v;
  }
  // A date serial (days since 30.12.1899, fraction = time of day).
  static Value Date(double serial) {
    Value v;
    v.v_ = DateTag{serial};
    return v;
  }

  ValueType type() const { return static_cast<ValueType>(v_.index()); }
  bool IsNull() const { return type() == ValueType::Null; }
  bool IsEmpty() const { return type() == ValueType::Empty; }
  bool IsNullOrEmpty() const { return IsNull() || IsEmpty(); }
  bool IsNumber() const { return type() == ValueType::Integer || type() == ValueType::Float; }

  // Conversions between the kinds of value; a text that does not
  // convert raises EConvertError. Null and Empty give 0, false or "".
  bool AsBool() const;
  int64_t AsInt() const;  // floats round half to even
  double AsFloat() const;
  double AsDate() const;         // numbers are serials; texts DD.MM.YYYY
  std::string AsString() const;  // floats in general form, system separator

  bool operator==(const Value& other) const { return v_ == other.v_; }

 private:
  struct EmptyTag {
    bool operator==(const EmptyTag&) const = default;
  };
  struct DateTag {
    double serial;
    bool operator==(const DateTag&) const = default;
  };
  std::variant<std::monostate, EmptyTag, bool, int64_t, double, std::string, DateTag> v_;
};

const char* ValueTypeName(ValueType type);

}  // namespace ks
