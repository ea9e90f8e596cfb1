// The command-line tool's relation query:
//   query [--param NAME=VALUE]... TEXT     (or --file FILE for the text)
// prints the result's field names on a header line (also for an empty
// result), then one tab-separated line per row, each value written as
// `dump` writes it. A VALUE is text; I:, F:, D: (DD.MM.YYYY) and B: (T/F)
// in front of it make it an integer, a number, a date or a Boolean, C:
// keeps it text.
#pragma once

#include <string>

#include "base/value.h"
#include "shell/cli.h"

namespace ks {

void RegisterQueryCommands(CliRegistry& registry);

// A typed parameter value as the command line writes it; throws
// CliUsageError when the text does not fit its type.
Value ParseCliParamValue(const std::string& text);

}  // namespace ks
