// Numbers to text and back without the process locale.
//
// The "system" decimal and thousands separators are process settings
// (FormatSettings), "," and " " by default, as on a Russian desktop.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ks {

struct FormatSettings {
  std::string decimal_separator = ",";
  std::string thousand_separator = " ";
};
FormatSettings& SystemFormat();

// Round half away from zero to `decimals` places, on the shortest decimal
// text of the value (so 1.005 rounds to 1.01, as written).
double RoundHalfUp(double value, int decimals);

// General form with up to 15 significant digits ("2.5", "3", "1E20",
// "1E-5"), with the given separator.
std::string FloatToStr(double value, std::string_view separator);
std::string FloatToStr(double value);  // system separator
// Fixed form with exactly `decimals` places, rounded half away from zero.
std::string FloatToFixed(double value, int decimals, std::string_view separator = ".");

// Strict parses: the whole text (blanks around it allowed) must be a number.
// Both "." and "," are accepted as the decimal point.
std::optional<double> ParseFloat(std::string_view text);
std::optional<int64_t> ParseInt(std::string_view text);

// The table layer's lenient reading: an optional sign, digits, at most one
// point and more digits; every other character is skipped. Nothing
// parsable gives 0.
double LenientNumber(std::string_view text);

}  // namespace ks
