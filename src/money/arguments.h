// Reading the arguments of the money and wording functions from text, as
// the command line and other text front ends give them.
#pragma once

#include <string_view>

#include "money/declension/sex.h"

namespace ks {

// An amount with "." or "," as the decimal point ("1234.05", "-0,5").
// Throws EConvertError for anything else.
double ParseAmount(std::string_view text);

// A grammatical case number 1..6. Throws EConvertError otherwise.
int ParseCaseNumber(std::string_view text);

// "m"/"м" masculine, "f"/"ж" feminine, empty or "u" unknown (without regard
// to case). Throws EConvertError otherwise.
Sex ParseSex(std::string_view text);

}  // namespace ks
