// Format strings and number pictures of templates and settings files.
//
// Both are interpreted by this code alone: no printf with an outside
// string, no process locale. The decimal and thousands separators come from
// FormatSettings ("," and " " by default).
//
// Format(fmt, args) fills a format string with indexed arguments. A
// specifier is
//     %[index:][-][width][.precision]type
// with the types (upper or lower case):
//     d  decimal integer; precision = minimum digits, zero padded
//     u  as d, a negative number shown as unsigned
//     x  upper-case hexadecimal; precision as for d
//     p  upper-case hexadecimal of at least 8 digits (a pointer's form)
//     e  scientific "-d,ddd…E+ddd"; precision = significant digits (15)
//     f  fixed "-ddd,ddd"; precision = decimals (2)
//     g  the shorter of fixed and scientific; precision = significant digits (15)
//     n  as f with thousands separators
//     m  money in the Russian convention: as n, then " р." ("-1 234,50 р.")
//     s  text; precision = maximum characters
// and %% for a percent sign. Width pads with blanks on the left, or on the
// right after "-". Width and precision count characters, not bytes. An
// index, width or precision written as "*" is taken from the next
// argument, which must be an integer (a negative width or precision from
// "*" counts as not given). "%1:s" picks argument 1; a following
// specifier without an index takes the argument after the one last used.
//
// Arguments are Values, used as their types say:
//   d u x p  need an Integer (a number in the 32-bit range takes 32-bit
//            form for u, x and p, a larger one 64-bit form);
//   e f g n m take an Integer, a Float or a Date (the day serial);
//   s        takes a String, and any other Value as its text (Null and
//            Empty give ""), as a variant argument always could.
// Float precisions are kept within 18 (as the classic function does); a
// number with more than 18 digits before the point is shown for f, n and m
// in the general form. A width or precision above kMaxFormatWidth is
// refused as a runaway.
//
// FormatFloat(picture, value) writes a number by a picture: up to
// three sections separated by ";" for positive, negative and zero values
// (an empty or absent negative section means the positive one with a
// leading "-"; an empty or absent zero section means the positive one).
// The zero section applies also when the value rounds to zero under the
// picture of the section that would show it. In a section:
//   0        a digit, always shown
//   #        a digit, shown only when significant
//   .        the decimal point (the first one; others are ignored); shown
//            only when a decimal digit follows it
//   ,        anywhere: group the integer digits by three (the "," itself
//            is not shown)
//   E+ E- e+ e-  scientific notation; the zeros that follow give the
//            minimum exponent digits (up to 4); "+" always shows the sign
//   '…' "…"  literal text
//   others   literal characters, placed where they stand among the digits
// Integer digits beyond the picture's places go before the first integer
// place ("000-00" shows 12345 as "123-45"). Digits are the 15 significant
// digits of the double, rounded half away from zero (0.125 -> "0,13",
// 1.005 -> "1,01"). An empty picture gives the general form (FloatToStr);
// NaN and infinities give "NAN", "INF", "-INF"; a number with more than 18
// integer digits and a picture that is not scientific gives the general form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/numtext.h"
#include "base/value.h"

namespace ks {

inline constexpr int kMaxFormatWidth = 4096;

// Throws EConvertError "Format '<fmt>' invalid or incompatible with
// argument" for a malformed specifier, a runaway width or an argument of the
// wrong type, and "No argument for format '<fmt>'" when an argument is
// missing.
std::string Format(std::string_view fmt, const std::vector<Value>& args);
std::string Format(std::string_view fmt, const std::vector<Value>& args, const FormatSettings& settings);

// The non-throwing form: the text, or (ok false) the error message.
struct FormatResult {
  bool ok = false;
  std::string text;  // the formatted text, or the error message
  explicit operator bool() const { return ok; }
};
FormatResult TryFormat(std::string_view fmt, const std::vector<Value>& args);
FormatResult TryFormat(std::string_view fmt, const std::vector<Value>& args, const FormatSettings& settings);

// Never throws: every picture gives some text.
std::string FormatFloat(std::string_view picture, double value);
std::string FormatFloat(std::string_view picture, double value, const FormatSettings& settings);

}  // namespace ks
