// The engine's standard functions for report expressions: texts, numbers
// and dates. The report function library registers beside them.
//
//   COPY(s, start [, count])  characters from `start` (from 1)
//   LENGTH(s)  POS(sub, s)  UPPERCASE(s)  LOWERCASE(s)  TRIM(s)
//   STR(x)                    the value as text
//   FORMATFLOAT(picture, x)   number pictures (base/format.h)
//   DATETOSTR(d)              DD.MM.YYYY, "" for no date
//   INT(x)  FRAC(x)  ROUND(x [, decimals])  (half away from zero)
//   MAXNUM(a, b)  MINNUM(a, b)
#pragma once

#include "printing/report/reportfunctions.h"

namespace ks::report {

void RegisterStandardFunctions(FunctionRegistry& registry);

}  // namespace ks::report
