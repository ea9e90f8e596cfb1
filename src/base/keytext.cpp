#include "base/keytext.h"

#include <cmath>

#include "base/codepage.h"
#include "base/date.h"
#include "base/numtext.h"
#include "base/rucase.h"

namespace ks {

size_t CharCount(std::string_view utf8) {
  size_t n = 0, pos = 0;
  while (pos < utf8.size()) {
    DecodeUtf8(utf8, pos);
    ++n;
  }
  return n;
}

std::string CutChars(std::string_view utf8, size_t width) {
  size_t n = 0, pos = 0;
  while (pos < utf8.size() && n < width) {
    DecodeUtf8(utf8, pos);
    ++n;
  }
  return std::string(utf8.substr(0, pos));
}

std::string PadRight(std::string_view utf8, size_t width) {
  std::string s = CutChars(utf8, width);
  s.append(width - CharCount(s), ' ');
  return s;
}

std::string PadLeft(std::string_view utf8, size_t width) {
  std::string s = CutChars(utf8, width);
  return std::string(width - CharCount(s), ' ') + s;
}

std::string TrimRight(std::string_view s) {
  size_t end = s.size();
  while (end > 0 && static_cast<unsigned char>(s[end - 1]) <= ' ') --end;
  return std::string(s.substr(0, end));
}

std::string TrimLeft(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  return std::string(s.substr(b));
}

std::string Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

std::vector<std::string> SplitText(std::string_view text, std::string_view separator) {
  if (separator.empty()) return {std::string(text)};
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t end = text.find(separator); end != std::string_view::npos; end = text.find(separator, start)) {
    parts.emplace_back(text.substr(start, end - start));
    start = end + separator.size();
  }
  parts.emplace_back(text.substr(start));
  return parts;
}

std::string Str(double value, int width, int decimals) {
  if (width <= 0) return "";
  std::string text = std::isfinite(value) ? FloatToFixed(value, decimals, ".") : "";
  if (text.empty() || static_cast<int>(text.size()) > width) return std::string(width, '*');
  return std::string(width - text.size(), ' ') + text;
}

std::string DTOS(std::optional<double> serial) { return serial ? DateToYMD(*serial) : std::string(8, ' '); }

std::string KeyBytes(std::string_view utf8) {
  std::string bytes = Utf8ToCp1251Lossy(utf8);
  UpperCp1251InPlace(bytes);
  return bytes;
}

std::string KeyBytes(std::string_view utf8, size_t width) { return KeyBytes(PadRight(utf8, width)); }

}  // namespace ks
