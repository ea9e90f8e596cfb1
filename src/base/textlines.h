// Multi-line texts as lists of lines, the way memos and the complex list
// hold them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ks {

// Splits at CR LF, at a lone CR and at a lone LF; a break at the very end
// adds no empty line ("a\r\n" is one line, "" none).
std::vector<std::string> SplitLines(std::string_view text);
// Every line followed by CR LF, the last one too.
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace ks
