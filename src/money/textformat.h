// Filling the program's format strings with text arguments.
//
// Amount formats ("%0:s %1:s %2:s %3:s") and name formats
// ("%1:s %4:s.%5:s.") use this placeholder syntax:
//   %s       the next argument
//   %N:s     argument N (the following %s continue with N + 1)
//   %-W.Ps   optional left alignment "-", width W and precision P, counted
//            in characters: the text is cut to P and padded to W
//   %%       a percent sign
// Only text placeholders exist here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ks {

// Throws EConvertError for a malformed placeholder, a placeholder of
// another type or an argument index out of range.
std::string FormatTexts(std::string_view format, const std::vector<std::string>& args);

}  // namespace ks
