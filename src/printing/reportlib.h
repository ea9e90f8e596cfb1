// The report function library's functions that work on values alone:
// amounts in words and in figures, dates in a picture, texts of the complex
// list, and the small helpers templates use to leave a box empty.
//
//   ABS(x)                       |x|; Null gives 0
//   COUNTTOWORDS(n)              a count in words ("Двенадцать")
//   CURRENCYTORUBKOP(x[, unit])  "1 234 руб. 05 коп.", or x with two
//                                decimals, a no-break space and the unit
//   CURRENCYTOWORDS(x)           roubles in words with the kopecks in figures
//   RUBTOWORDS(x)                whole roubles in words
//   DTOS(d)                      "YYYYMMDD", "00000000" for no date
//   EXTRACTCOMPLEXVALUE(memo, n) the value of n in a complex-list text
//   FORMAT(format, value)        the program's Format with one value
//   FORMATNL(format, value)      "" for an empty value, else the format
//                                applied to the value's text
//   IFZERO(value, alternative)   the alternative for a value that is 0 as a
//                                number (a non-number counts as 0)
//   INTTOCBSTR(n)                n right-aligned in 10 characters; "" for
//                                a non-number
//   LMCP(text[, start[, count]]) the characters from start (1-based)
//   LMFORMATFLOAT(picture, x[, separator])  x by a number picture whose
//                                text after a third ";" is the text of an
//                                empty (or unreadable) value; the decimal
//                                separator replaced by `separator` unless
//                                that is "0" or absent ("0.00;;;нет")
//   PAYCODELINES(uid)            the printed texts of the document's budget
//                                lines, each followed by CR LF; "" for no
//                                document or when they cannot be read
//   WINDATETOSTR(picture, d)     the date in a date picture (d, dd, ddd,
//                                dddd, M, MM, MMM, MMMM, yy, yyyy, 'text');
//                                months in the genitive after a day ("01
//                                марта 2024"); "" for no date
//
// Every amount text is taken from the amount's kopecks.
#pragma once

#include <string>
#include <string_view>

#include "printing/report/reportfunctions.h"

namespace ks {

void RegisterReportLibrary(report::FunctionRegistry& registry);

// LMFORMATFLOAT's text of one value.
std::string LmFormatFloat(std::string_view format, const Value& value, const Value& separator);

// The date in a date picture, in Russian.
std::string WinDateToStr(std::string_view picture, double serial);

}  // namespace ks
