// Key texts for index lookups built from values: numbers in the form the
// tags use for them (Str(x, 10)), texts fitted to a field's width.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/value.h"

namespace ks {

// Null or Empty: `width` blanks; an integer: right-aligned in 10
// characters; a text: unchanged. Any other value fails with "unsupported
// variant type for VarToCBStr".
std::string VarToCBStr(const Value& value, int width);

// A text cut or padded with blanks to `width` characters, then upper-cased.
std::string KeyText(std::string_view text, int width);
// A number right-aligned in 10 characters.
std::string KeyNumber(int64_t n);

}  // namespace ks
