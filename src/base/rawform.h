// The raw form of a document's named values, as the FCOMPLEX memo keeps
// them: a type tag, then the payload.
//
//   C  text; CR becomes the byte 0x01 and LF the byte 0x02, nothing else
//      is escaped, so a raw value never holds a line break
//   I  32-bit integer: 8 upper-case hex digits of the two's complement
//   F  binary64: 16 upper-case hex digits of the bit pattern
//   D  date serial, as F
//   B  Boolean: T or F
//
// The hex payloads are not validated: every character after the tag shifts
// the result four bits left, and a character that is no digit (0-9, A-F;
// lower case is no digit) counts as 0. An empty raw value stands for "no
// value".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/value.h"

namespace ks {

std::string StrToRaw(std::string_view text);
std::string IntToRaw(int32_t value);
std::string FloatToRaw(double value);
std::string DateToRaw(double serial);
std::string BoolToRaw(bool value);

// Each decoder reads the payload after the first character by its own
// rule, whatever the tag says.
std::string RawToStr(std::string_view raw);
int32_t RawToInt(std::string_view raw);
double RawToFloat(std::string_view raw);
double RawToDate(std::string_view raw);
// True exactly for a two-character raw value ending in T.
bool RawToBool(std::string_view raw);

// The generic pair. VarToRaw: Null and Empty give "", integers of the
// 32-bit range I, floats F, dates D, texts C; a Boolean or a larger integer
// has no raw form and fails with "Unsupported variant type".
std::string VarToRaw(const Value& value);
// "" gives Null; the tags C, D, F, I give their values; any other tag
// (B included) gives Empty.
Value RawToVar(std::string_view raw);

}  // namespace ks
