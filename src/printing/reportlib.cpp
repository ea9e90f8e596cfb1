/*
 * Implements report library functions on plain values and registers them by name with minimum and
 * maximum argument counts. Most entries convert their arguments and call formatting, date and
 * amount helpers. Several wrap their work in Quiet, so an exception becomes a fallback value,
 * usually an empty text, instead of an error. Dates are serial numbers decoded by DecodeDate, and
 * WinDateToStr expands runs of picture letters using the Russian name tables below. PAYCODELINES
 * reads the PAYCODE table limited by a RangeScope.
 */
#include "printing/reportlib.h"

#include <cmath>

#include "base/codepage.h"
#include "base/complexlist.h"
#include "base/date.h"
#include "base/format.h"
#include "base/keytext.h"
#include "base/numtext.h"
#include "base/rucase.h"
#include "dictionaries/rangescope.h"
#include "money/words.h"
#include "storage/cbdataset.h"
#include "storage/datamodules.h"

namespace ks {
namespace {

using report::FunctionCall;

constexpr const char* kMonthsNominative[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                             "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
constexpr const char* kMonthsGenitive[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                           "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
constexpr const char* kMonthsShort[] = {"янв", "фев", "мар", "апр", "май", "июн",
                                        "июл", "авг", "сен", "окт", "ноя", "дек"};
// Index 0 is Sunday, matching the weekday computed in WinDateToStr.
constexpr const char* kDays[] = {"воскресенье", "понедельник", "вторник", "среда",
                                 "четверг",     "пятница",     "суббота"};
constexpr const char* kDaysShort[] = {"Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"};

// Only 0 to 9 get a leading zero; 2024 stays "2024".
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// A date argument: a date, or a number of days; nothing for Null, 0 or a text.
std::optional<double> DateArg(const Value& v) {
  // A date or any number is read as a serial. A serial of exactly 0 counts as no date.
  if (v.type() != ValueType::Date && !v.IsNumber()) return std::nullopt;
  const double serial = v.AsFloat();
  if (serial == 0) return std::nullopt;
  return serial;
}

bool IsZeroNumber(const Value& v) {
  if (v.IsNumber()) return std::fabs(v.AsFloat()) < 0.000001;
  if (v.type() == ValueType::String)
    if (const auto x = ParseFloat(v.AsString())) return std::fabs(*x) < 0.000001;
  // A value that is neither a number nor a string counts as zero, and so does a string that does
  // not parse.
  return true;
}

Value Lmcp(FunctionCall& call) {
  const std::string text = call.Arg(0).AsString();
  std::vector<std::string> chars;
  // The text is split into code points first, so start and count are measured in characters, not
  // bytes.
  for (size_t pos = 0; pos < text.size();) {
    std::string one;
    AppendUtf8(one, DecodeUtf8(text, pos));
    chars.push_back(std::move(one));
  }
  const int64_t start = call.Count() > 1 && !call.Arg(1).IsNullOrEmpty() ? call.Arg(1).AsInt() : 1;
  const int64_t count = call.Count() > 2 && !call.Arg(2).IsNullOrEmpty() ? call.Arg(2).AsInt()
                                                                         : static_cast<int64_t>(chars.size());
  std::string out;
  // A start below 1 is treated as 1, and count is counted from there. LMCP("abcdef", 0, 2) gives
  // "ab". A count of 0 or less, or a start past the end, gives "".
  for (int64_t i = std::max<int64_t>(start, 1) - 1, n = 0;
       i < static_cast<int64_t>(chars.size()) && n < count; ++i, ++n)
    out += chars[static_cast<size_t>(i)];
  return Value(out);
}

// The FORMED texts of a document's PAYCODE rows in the order of the tag IDOC.
std::string PayCodeLines(int64_t doc_uid) {
  // A uid of 0 or less means no document, and a missing table also gives "".
  if (doc_uid <= 0) return {};
  TCBDataSet* paycode = DataModules().find.FindTable("PAYCODE");
  if (!paycode) return {};
  std::string lines;
  // The range key is the uid written by Str in width 10, the same text INTTOCBSTR produces.
  RangeScope scope(*paycode, "IDOC", Str(static_cast<double>(doc_uid), 10));
  for (paycode->First(); !paycode->Eof(); paycode->Next())
    lines += TrimRight(paycode->FieldByName("FORMED").AsString()) + "\r\n";
  return lines;
}

Value ExtractComplexValue(FunctionCall& call) {
  ComplexList list;
  list.LoadFromMemo(call.Arg(0).AsString());
  return list.ComplexValue(call.Arg(1).AsString());
}

// The failures of these helpers give their fallbacks, never a message.
template <class F>
Value Quiet(F&& f, Value fallback) {
  try {
    // catch (...) catches every exception, including failures while reading arguments inside f.
    return f();
  } catch (...) {
    return fallback;
  }
}

}  // namespace

std::string LmFormatFloat(std::string_view format, const Value& value, const Value& separator) {
  const std::string& system = SystemFormat().decimal_separator;
  std::string_view picture = format;
  std::string empty_text;
  size_t cut = std::string_view::npos;
  // Finds the third semicolon. If fewer than three exist, cut stays npos and the whole format is
  // the picture. For "0.00;;;нет", cut ends at 6, the picture is "0.00;;" and the empty text is
  // "нет".
  for (size_t n = 0, from = 0; n < 3; ++n, from = cut + 1)
    if ((cut = format.find(';', from)) == std::string_view::npos) break;
  if (cut != std::string_view::npos) {
    picture = format.substr(0, cut);
    empty_text = format.substr(cut + 1);
  }
  try {
    // A Null or empty value, or a string that does not parse, gives the empty-value text.
    if (value.IsNullOrEmpty()) return empty_text;
    std::optional<double> x;
    if (value.IsNumber() || value.type() == ValueType::Date) x = value.AsFloat();
    if (value.type() == ValueType::String) x = ParseFloat(value.AsString());
    if (!x) return empty_text;
    std::string text = FormatFloat(picture, *x);
    // The separator is kept as the system's when the argument is absent, Boolean, numeric 0 or
    // "0". Otherwise only the last occurrence of the system separator is replaced.
    const bool keep = separator.IsNullOrEmpty() || separator.type() == ValueType::Boolean ||
                      (separator.IsNumber() && separator.AsFloat() == 0) || separator.AsString() == "0";
    const std::string wanted = keep ? system : separator.AsString();
    if (wanted != system)
      if (const size_t at = text.rfind(system); at != std::string::npos) text.replace(at, system.size(), wanted);
    return text;
  } catch (...) {
    return empty_text;
  }
}

std::string WinDateToStr(std::string_view picture, double serial) {
  const YMD d = DecodeDate(serial);
  // The + 7 corrects the negative remainder of negative serials. Serial 0 maps to 6 (Saturday),
  // serial 1 to 0 (Sunday), and serial -1 to 5 (Friday).
  const int weekday = (static_cast<int>(std::floor(serial)) % 7 + 7 + 6) % 7;  // 30.12.1899 was a Saturday
  // Any 'd' in the picture, even inside quoted text, switches MMMM to the genitive.
  const bool has_day = picture.find('d') != std::string_view::npos;
  std::string out;
  for (size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    // Quoted text is copied literally. An unclosed quote copies the rest of the picture.
    if (c == '\'') {
      const size_t end = picture.find('\'', i + 1);
      out += picture.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1);
      i = end == std::string_view::npos ? picture.size() : end + 1;
      continue;
    }
    // The code counts the run of repeated letters. In "dd.MM.yyyy" the runs are 2, 1, 2, 1 and 4.
    // A character with no picture meaning is copied run times.
    size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    switch (c) {
      case 'd':
        out += run == 1   ? std::to_string(d.day)
               : run == 2 ? TwoDigits(d.day)
               : run == 3 ? kDaysShort[weekday]
                          : kDays[weekday];
        break;
      case 'M':
        out += run == 1   ? std::to_string(d.month)
               : run == 2 ? TwoDigits(d.month)
               : run == 3 ? kMonthsShort[d.month - 1]
                          : (has_day ? kMonthsGenitive : kMonthsNominative)[d.month - 1];
        break;
      // One or two y's give the last two digits of the year; three or more give the full year.
      case 'y': out += run <= 2 ? TwoDigits(d.year % 100) : std::to_string(d.year); break;
      default: out.append(run, c);
    }
    i += run;
  }
  return out;
}

void RegisterReportLibrary(report::FunctionRegistry& r) {
  r.Register("ABS", 1, 1, [](FunctionCall& c) { return Value(std::fabs(c.Arg(0).AsFloat())); });
  r.Register("COUNTTOWORDS", 1, 1, [](FunctionCall& c) { return Value(CountInWords(c.Arg(0).AsFloat())); });
  r.Register("CURRENCYTORUBKOP", 1, 2, [](FunctionCall& c) {
    // The unit is passed only when it is a string; otherwise an empty unit is used.
    const Value unit = c.Count() > 1 ? c.Arg(1) : Value();
    return Value(
        RoublesInFigures(c.Arg(0).AsFloat(), unit.type() == ValueType::String ? unit.AsString() : ""));
  });
  r.Register("CURRENCYTOWORDS", 1, 1,
             [](FunctionCall& c) { return Value(RoublesInWords(c.Arg(0).AsFloat(), true)); });
  r.Register("RUBTOWORDS", 1, 1,
             [](FunctionCall& c) { return Value(WholeRoublesInWords(c.Arg(0).AsFloat())); });
  r.Register("DTOS", 1, 1, [](FunctionCall& c) {
    const auto d = DateArg(c.Arg(0));
    return Value(d ? DateToYMD(*d) : std::string("00000000"));
  });
  r.Register("EXTRACTCOMPLEXVALUE", 2, 2, ExtractComplexValue);
  r.Register("FORMAT", 2, 2, [](FunctionCall& c) { return Value(Format(c.Arg(0).AsString(), {c.Arg(1)})); });
  r.Register("FORMATNL", 2, 2, [](FunctionCall& c) {
    const std::string text = c.Arg(1).AsString();
    // The value is turned into text first. An empty text skips Format entirely and gives "".
    return Value(text.empty() ? std::string() : Format(c.Arg(0).AsString(), {Value(text)}));
  });
  r.Register("IFZERO", 2, 2, [](FunctionCall& c) {
    const Value v = c.Arg(0);
    // A non-zero value is returned as it is, not converted to a number.
    return IsZeroNumber(v) ? c.Arg(1) : v;
  });
  r.Register("INTTOCBSTR", 1, 1, [](FunctionCall& c) {
    return Quiet(
        [&] {
          const Value v = c.Arg(0);
          if (!v.IsNumber()) return Value(std::string());
          return Value(Str(static_cast<double>(v.AsInt()), 10));
        },
        Value(std::string()));
  });
  r.Register("LMCP", 1, 3,
             [](FunctionCall& c) { return Quiet([&] { return Lmcp(c); }, Value(std::string())); });
  r.Register("LMFORMATFLOAT", 2, 3, [](FunctionCall& c) {
    // An argument that fails counts as absent: the value gives the empty text.
    const auto arg = [&c](size_t i) { return Quiet([&] { return c.Arg(i); }, Value()); };
    return Quiet([&] { return Value(LmFormatFloat(c.Arg(0).AsString(), arg(1), arg(2))); },
                 Value(std::string()));
  });
  r.Register("PAYCODELINES", 1, 1, [](FunctionCall& c) {
    return Quiet([&] { return Value(PayCodeLines(c.Arg(0).AsInt())); }, Value(std::string()));
  });
  r.Register("WINDATETOSTR", 2, 2, [](FunctionCall& c) {
    // The date is the second argument and the picture the first.
    const auto d = DateArg(c.Arg(1));
    return Value(d ? WinDateToStr(c.Arg(0).AsString(), *d) : std::string());
  });
}

}  // namespace ks
