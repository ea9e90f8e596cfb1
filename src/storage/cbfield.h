// Field values as the table layer stores them in records.
//
// Reading (value <- record text): a string is the stored text with trailing
// blanks removed; numbers are read leniently (all blanks: null); a Boolean
// is null for a blank, true for T t Y y, false otherwise; a date reads
// YYYYMMDD, all zeros or an impossible date being null.
//
// Writing (record text <- value): strings padded or cut to the width;
// integers right-aligned; floats right-aligned with the field's decimals;
// Booleans T or F; dates YYYYMMDD. A number that does not fit its field is
// an error, never spilled into the next field. Texts are UTF-8 in memory
// and CP1251 in the record; a character CP1251 lacks is refused.
#pragma once

#include <string>
#include <string_view>

#include "base/value.h"

namespace ks {

enum class FieldType { String, Integer, Float, Boolean, Date, Memo, Blob };

const char* FieldTypeName(FieldType type);

// The dataset type of an engine field: N with decimals is Float, N without
// (and any unknown letter) Integer; M memo; B, G blob.
FieldType DatasetType(char engine_type, int decimals);

// A field as a dataset describes it (CreateTable takes these).
struct TCBFieldDef {
  std::string name;
  FieldType type = FieldType::String;
  int size = 0;  // characters, for String
  bool required = false;
  bool operator==(const TCBFieldDef&) const = default;
};

// The stored text of a field (CP1251 bytes of `width`) as a value.
// Throws EDatabaseError "Database corruption detected." when it cannot be read.
Value ReadFieldText(std::string_view bytes, char engine_type, int decimals);

// The stored text for a value; throws with the field name in front of the
// system's texts (" is not a numeric field." ...) for a value of the wrong
// kind, and a clear message for a number too wide for the field.
std::string WriteFieldText(const Value& value, const std::string& field_name, char engine_type, int width,
                           int decimals);

}  // namespace ks
