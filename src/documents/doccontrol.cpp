#include "documents/doccontrol.h"

#include "base/numtext.h"
#include "base/rucase.h"
#include "base/textlines.h"

namespace ks {
namespace {

constexpr std::string_view kExtPrefix = "EXT$";

}  // namespace

std::vector<IKSDocControl*> BoundControls(const std::vector<IKSDocControl*>& components) {
  std::vector<IKSDocControl*> bound;
  for (IKSDocControl* c : components)
    if (c && !c->ControlField().empty()) bound.push_back(c);
  return bound;
}

bool IsExtRefName(std::string_view name) {
  return name.size() > kExtPrefix.size() && SameText(name.substr(0, kExtPrefix.size()), kExtPrefix);
}

std::string_view ExtRefName(std::string_view name) { return name.substr(kExtPrefix.size()); }

BoundPlace PlaceOfName(std::string_view name, const std::function<bool(std::string_view)>& has_column) {
  if (IsExtRefName(name)) return BoundPlace::ExtRef;
  if (has_column(name)) return BoundPlace::Column;
  return BoundPlace::Complex;
}

std::optional<int64_t> ValidInteger(const Value& value) {
  switch (value.type()) {
    case ValueType::Null:
    case ValueType::Empty: return std::nullopt;
    case ValueType::Integer: return value.AsInt();
    default: return ParseInt(value.AsString());
  }
}

Value TextGiven(const std::string& text) { return text.empty() ? Value() : Value(text); }
std::string TextTaken(const Value& value) { return value.AsString(); }

Value IndexGiven(int index) { return index < 0 ? Value() : Value(index); }
int IndexTaken(const Value& value, int item_count) {
  const std::optional<int64_t> i = ValidInteger(value);
  return i && *i >= 0 && *i < item_count ? static_cast<int>(*i) : -1;
}

Value LinesGiven(const std::vector<std::string>& lines) {
  return lines.empty() ? Value() : Value(JoinLines(lines));
}
std::vector<std::string> LinesTaken(const Value& value) { return SplitLines(value.AsString()); }

Value CheckGiven(bool checked) { return Value(checked); }
bool CheckTaken(const Value& value) { return value.AsBool(); }

Value DateGiven(std::optional<double> serial) {
  return serial && *serial >= 1 ? Value::Date(*serial) : Value();
}
std::optional<double> DateTaken(const Value& value) {
  if (value.IsNullOrEmpty()) return std::nullopt;
  return value.AsDate();
}

Value FloatGiven(double number) { return Value(number); }
double FloatTaken(const Value& value) {
  switch (value.type()) {
    case ValueType::Integer:
    case ValueType::Float:
    case ValueType::Date: return value.AsFloat();
    case ValueType::String: return ParseFloat(value.AsString()).value_or(0.0);
    default: return 0.0;
  }
}

Value KeyGiven(std::optional<int64_t> key) { return key ? Value(*key) : Value(); }
std::optional<int64_t> KeyTaken(const Value& value) { return ValidInteger(value); }

}  // namespace ks
