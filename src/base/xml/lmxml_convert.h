// Typed values as XML attribute text and back, and the escape form of texts.
//
// In a file "&#xHH;" stands for the Windows-1251 byte HH; in memory texts
// are UTF-8, so escaping works on UTF-8 and unescaping yields the UTF-8
// character of that byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace ks {

// Every character below 32 and each of " & ' , < > [ ] becomes "&#xHH;"
// (two upper-case hexadecimal digits); everything else passes unchanged.
std::string LmxEscape(std::string_view text);
// Every "&" starts an escape "&#xH;" .. "&#xHH;" naming a Windows-1251 byte
// from 1 to 255; anything else (no "#x", no ";", no digits, a bad digit, 0,
// above 255) fails with ElmxTagParseException.
std::string LmxUnescape(std::string_view text);

// Null and Empty give ""; integers their decimal form; floats fixed with 8
// decimals, trailing zeros and point removed ("2.5", "3"); dates
// "YYYY.MM.DD"; Boolean "1" or "0"; strings escaped. A float that is not
// finite and a date outside the years 1..9999 fail with "Unsupported
// variant type".
std::string LmxValueToText(const Value& value);

// The integer, or 0 when the text is not one.
int64_t LmxTextToInt(std::string_view text);
// A number with "." as decimal point; an empty text gives 0. Anything else
// fails with EConvertError.
double LmxTextToFloat(std::string_view text);
// Characters 1-4 are the year, 6-7 the month, 9-10 the day; an empty (or
// blank) text is a null date (nothing). An impossible date fails with
// EConvertError.
std::optional<int> LmxTextToDate(std::string_view text);
// True when the text starts with "1".
bool LmxTextToBool(std::string_view text);

// The parts of `text` between the separators, empty parts kept ("" gives
// one empty part).
std::vector<std::string> LmxSplit(std::string_view text, std::string_view separator);

}  // namespace ks
