#include "documents/keyvalue.h"

#include <algorithm>

#include "base/errors.h"
#include "base/keytext.h"
#include "base/rucase.h"

namespace ks {

std::string VarToCBStr(const Value& value, int width) {
  switch (value.type()) {
    case ValueType::Null:
    case ValueType::Empty: return std::string(static_cast<size_t>(std::max(width, 0)), ' ');
    case ValueType::Integer: return KeyNumber(value.AsInt());
    case ValueType::String: return value.AsString();
    default: throw Exception("unsupported variant type for VarToCBStr");
  }
}

std::string KeyText(std::string_view text, int width) {
  return RuUpper(PadRight(text, static_cast<size_t>(std::max(width, 0))));
}

std::string KeyNumber(int64_t n) { return Str(static_cast<double>(n), 10); }

}  // namespace ks
