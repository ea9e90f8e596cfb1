// Text helpers for keys and fixed-width fields. Widths count characters,
// not bytes; keys compare as upper-cased CP1251 bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ks {

size_t CharCount(std::string_view utf8);
// The first `width` characters.
std::string CutChars(std::string_view utf8, size_t width);
// Cut or padded with blanks on the right to exactly `width` characters.
std::string PadRight(std::string_view utf8, size_t width);
std::string PadLeft(std::string_view utf8, size_t width);

std::string TrimRight(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string Trim(std::string_view s);

// The parts of a text between separators, as they stand (an empty text is
// one empty part; "a;" is "a" and ""; no separator gives the whole text).
std::vector<std::string> SplitText(std::string_view text, std::string_view separator);

// xBase Str(): the number rounded half away from zero to `decimals` places,
// right-aligned in `width` characters; width asterisks when it does not fit.
std::string Str(double value, int width = 10, int decimals = 0);
// "YYYYMMDD", or eight blanks for a null date.
std::string DTOS(std::optional<double> serial);

// The key form of a text: upper-cased CP1251 bytes (characters CP1251
// lacks become '?').
std::string KeyBytes(std::string_view utf8);
// The key form of a text cut or padded to `width` characters.
std::string KeyBytes(std::string_view utf8, size_t width);

}  // namespace ks
