/*
 * Implements the standard report-expression functions and registers each one with
 * FunctionRegistry, with its minimum and maximum argument counts. Text functions decode UTF-8 into
 * UTF-32, so positions and lengths count characters rather than bytes, and they encode the result
 * back. INT, and ROUND without decimals, return an int64 Value when the magnitude is below 9e18
 * and a float otherwise.
 */
#include "printing/report/standardfunctions.h"

#include <algorithm>
#include <cmath>

#include "base/codepage.h"
#include "base/date.h"
#include "base/format.h"
#include "base/numtext.h"
#include "base/rucase.h"

namespace ks::report {
namespace {

std::u32string Chars(std::string_view utf8) {
  std::u32string out;
  size_t pos = 0;
  while (pos < utf8.size()) out.push_back(DecodeUtf8(utf8, pos));
  return out;
}

std::string Utf8(std::u32string_view chars) {
  std::string out;
  for (char32_t c : chars) AppendUtf8(out, c);
  return out;
}

Value Copy(FunctionCall& call) {
  const std::u32string s = Chars(call.Arg(0).AsString());
  // A start below 1 is treated as 1, so COPY("abcdef", 0, 2) gives "ab".
  const int64_t start = std::max<int64_t>(call.Arg(1).AsInt(), 1);
  const int64_t count = call.Count() > 2 ? call.Arg(2).AsInt() : static_cast<int64_t>(s.size());
  // A start past the end or a non-positive count gives an empty string. substr clips a count that
  // runs past the end, so COPY("abc", 2, 10) gives "bc".
  if (count <= 0 || start > static_cast<int64_t>(s.size())) return Value("");
  return Value(
      Utf8(std::u32string_view(s).substr(static_cast<size_t>(start - 1), static_cast<size_t>(count))));
}

Value Pos(FunctionCall& call) {
  const std::u32string sub = Chars(call.Arg(0).AsString());
  const std::u32string s = Chars(call.Arg(1).AsString());
  // An empty search text reports 0, not 1. Otherwise the result is 1-based, so POS("c", "abc")
  // gives 3.
  if (sub.empty()) return Value(0);
  const size_t at = s.find(sub);
  return Value(at == std::u32string::npos ? 0 : static_cast<int64_t>(at) + 1);
}

Value Trim(FunctionCall& call) {
  std::string s = call.Arg(0).AsString();
  // Only ASCII space, tab, CR and LF are stripped, byte by byte; bytes of multi-byte UTF-8
  // characters are all 0x80 or above and so are never removed.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.back())) s.pop_back();
  size_t start = 0;
  while (start < s.size() && blank(s[start])) ++start;
  return Value(s.substr(start));
}

Value DateToStr(FunctionCall& call) {
  const Value v = call.Arg(0);
  if (v.IsNullOrEmpty()) return Value("");
  const double serial = v.AsDate();
  // A zero serial counts as no date and prints as an empty string.
  if (serial == 0) return Value("");
  return Value(DateToDMY(serial));
}

Value Round(FunctionCall& call) {
  const double x = call.Arg(0).AsFloat();
  // Decimals are clamped to 0..15, so ROUND(x, -2) behaves as ROUND(x, 0) and returns an integer.
  const int decimals =
      call.Count() > 1 ? static_cast<int>(std::clamp<int64_t>(call.Arg(1).AsInt(), 0, 15)) : 0;
  const double r = RoundHalfUp(x, decimals);
  if (decimals == 0 && std::fabs(r) < 9e18) return Value(static_cast<int64_t>(r));
  return Value(r);
}

Value PickNumber(FunctionCall& call, bool larger) {
  const Value a = call.Arg(0), b = call.Arg(1);
  const int c = CompareValues(a, b);
  // On a tie (comparison 0), both MAXNUM and MINNUM return the first argument.
  return (larger ? c >= 0 : c <= 0) ? a : b;
}

}  // namespace

void RegisterStandardFunctions(FunctionRegistry& r) {
  r.Register("COPY", 2, 3, Copy);
  r.Register("LENGTH", 1, 1,
             [](FunctionCall& c) { return Value(static_cast<int64_t>(Chars(c.Arg(0).AsString()).size())); });
  r.Register("POS", 2, 2, Pos);
  r.Register("UPPERCASE", 1, 1, [](FunctionCall& c) { return Value(RuUpper(c.Arg(0).AsString())); });
  r.Register("LOWERCASE", 1, 1, [](FunctionCall& c) { return Value(RuLower(c.Arg(0).AsString())); });
  r.Register("TRIM", 1, 1, Trim);
  r.Register("STR", 1, 1, [](FunctionCall& c) { return Value(c.Arg(0).AsString()); });
  r.Register("FORMATFLOAT", 2, 2, [](FunctionCall& c) {
    const std::string picture = c.Arg(0).AsString();
    return Value(FormatFloat(picture, c.Arg(1).AsFloat()));
  });
  r.Register("DATETOSTR", 1, 1, DateToStr);
  r.Register("INT", 1, 1, [](FunctionCall& c) {
    const double t = std::trunc(c.Arg(0).AsFloat());
    return std::fabs(t) < 9e18 ? Value(static_cast<int64_t>(t)) : Value(t);
  });
  r.Register("FRAC", 1, 1, [](FunctionCall& c) {
    const double x = c.Arg(0).AsFloat();
    // The result keeps the sign of x, so FRAC(-2.75) is -0.75.
    return Value(x - std::trunc(x));
  });
  r.Register("ROUND", 1, 2, Round);
  r.Register("MAXNUM", 2, 2, [](FunctionCall& c) { return PickNumber(c, true); });
  r.Register("MINNUM", 2, 2, [](FunctionCall& c) { return PickNumber(c, false); });
}

}  // namespace ks::report
