#include "printing/reportlib.h"

#include <cmath>

#include "base/codepage.h"
#include "base/complexlist.h"
#include "base/date.h"
#include "base/format.h"
#include "base/keytext.h"
#include "base/numtext.h"
#include "base/rucase.h"
#include "money/words.h"

namespace ks {
namespace {

using report::FunctionCall;

constexpr const char* kMonthsNominative[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                             "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
constexpr const char* kMonthsGenitive[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                           "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
constexpr const char* kMonthsShort[] = {"янв", "фев", "мар", "апр", "май", "июн",
                                        "июл", "авг", "сен", "окт", "ноя", "дек"};
constexpr const char* kDays[] = {"воскресенье", "понедельник", "вторник", "среда",
                                 "четверг",     "пятница",     "суббота"};
constexpr const char* kDaysShort[] = {"Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"};

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// A date argument: a date, or a number of days; nothing for Null, 0 or a text.
std::optional<double> DateArg(const Value& v) {
  if (v.type() != ValueType::Date && !v.IsNumber()) return std::nullopt;
  const double serial = v.AsFloat();
  if (serial == 0) return std::nullopt;
  return serial;
}

bool IsZeroNumber(const Value& v) {
  if (v.IsNumber()) return std::fabs(v.AsFloat()) < 0.000001;
  if (v.type() == ValueType::String)
    if (const auto x = ParseFloat(v.AsString())) return std::fabs(*x) < 0.000001;
  return true;
}

Value Lmcp(FunctionCall& call) {
  const std::string text = call.Arg(0).AsString();
  std::vector<std::string> chars;
  for (size_t pos = 0; pos < text.size();) {
    std::string one;
    AppendUtf8(one, DecodeUtf8(text, pos));
    chars.push_back(std::move(one));
  }
  const int64_t start = call.Count() > 1 && !call.Arg(1).IsNullOrEmpty() ? call.Arg(1).AsInt() : 1;
  const int64_t count = call.Count() > 2 && !call.Arg(2).IsNullOrEmpty() ? call.Arg(2).AsInt()
                                                                         : static_cast<int64_t>(chars.size());
  std::string out;
  for (int64_t i = std::max<int64_t>(start, 1) - 1, n = 0;
       i < static_cast<int64_t>(chars.size()) && n < count; ++i, ++n)
    out += chars[static_cast<size_t>(i)];
  return Value(out);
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
    return f();
  } catch (...) {
    return fallback;
  }
}

}  // namespace

std::string WinDateToStr(std::string_view picture, double serial) {
  const YMD d = DecodeDate(serial);
  const int weekday = (static_cast<int>(std::floor(serial)) % 7 + 7 + 6) % 7;  // 30.12.1899 was a Saturday
  const bool has_day = picture.find('d') != std::string_view::npos;
  std::string out;
  for (size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    if (c == '\'') {
      const size_t end = picture.find('\'', i + 1);
      out += picture.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1);
      i = end == std::string_view::npos ? picture.size() : end + 1;
      continue;
    }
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
    return Value(text.empty() ? std::string() : Format(c.Arg(0).AsString(), {Value(text)}));
  });
  r.Register("IFZERO", 2, 2, [](FunctionCall& c) {
    const Value v = c.Arg(0);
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
  r.Register("WINDATETOSTR", 2, 2, [](FunctionCall& c) {
    const auto d = DateArg(c.Arg(1));
    return Value(d ? WinDateToStr(c.Arg(0).AsString(), *d) : std::string());
  });
}

}  // namespace ks
