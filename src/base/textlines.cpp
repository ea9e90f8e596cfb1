/*
 * Converts between a multi-line text and its lines; splitting and then joining turns every line
 * break into CR LF.
 */
#include "base/textlines.h"

#include <algorithm>

namespace ks {

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = std::min(text.find_first_of("\r\n", pos), text.size());
    lines.emplace_back(text.substr(pos, end - pos));
    pos = end;
    // A CR followed by an LF counts as one break, while "\n\r" counts as two, so "a\n\rb" gives
    // "a", "", "b".
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace ks
