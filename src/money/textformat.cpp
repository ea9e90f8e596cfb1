/*
 * Expands the text placeholders described in the header. FormatTexts copies the literal text up to
 * each percent sign, then parses one placeholder (index, alignment, width, precision, type letter)
 * with ReadNumber. It takes the chosen argument, cuts it to the precision and pads it to the
 * width, both counted in characters. The argument for a placeholder without an index carries over
 * from the previous placeholder through `next`. Any malformed piece goes to BadFormat, which
 * throws.
 */
#include "money/textformat.h"

#include "base/errors.h"
#include "base/keytext.h"

namespace ks {
namespace {

[[noreturn]] void BadFormat(std::string_view format) {
  throw EConvertError("Формат \"" + std::string(format) + "\" неверен или не подходит к аргументам");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal number at `pos`; nothing read gives -1.
int ReadNumber(std::string_view s, size_t& pos) {
  // On failure `pos` stays at its start. A value above 100000 also gives -1, but `pos` has then
  // already moved past the digits read.
  if (pos >= s.size() || !IsDigit(s[pos])) return -1;
  int value = 0;
  while (pos < s.size() && IsDigit(s[pos])) {
    value = value * 10 + (s[pos++] - '0');
    if (value > 100000) return -1;
  }
  return value;
}

}  // namespace

std::string FormatTexts(std::string_view format, const std::vector<std::string>& args) {
  std::string out;
  size_t next = 0;  // the argument a plain %s takes
  size_t pos = 0;
  while (pos < format.size()) {
    const size_t percent = format.find('%', pos);
    if (percent == std::string_view::npos) {
      out.append(format.substr(pos));
      break;
    }
    out.append(format.substr(pos, percent - pos));
    pos = percent + 1;
    if (pos < format.size() && format[pos] == '%') {
      out += '%';
      ++pos;
      continue;
    }
    // [index ":"] ["-"] [width] ["." precision] "s"
    size_t index = next;
    // The number is read through a copy of the position, because it is an index only when a colon
    // follows. For "%5s" the 5 is not taken as an index and is read again below as the width.
    size_t probe = pos;
    const int number = ReadNumber(format, probe);
    if (number >= 0 && probe < format.size() && format[probe] == ':') {
      index = static_cast<size_t>(number);
      pos = probe + 1;
    }
    const bool left = pos < format.size() && format[pos] == '-';
    if (left) ++pos;
    // A missing width reads as -1, and the `width > 0` test below treats it as no padding.
    const int width = ReadNumber(format, pos);
    int precision = -1;
    if (pos < format.size() && format[pos] == '.') {
      ++pos;
      precision = ReadNumber(format, pos);
      if (precision < 0) BadFormat(format);
    }
    if (pos >= format.size() || (format[pos] != 's' && format[pos] != 'S')) BadFormat(format);
    ++pos;
    if (index >= args.size()) BadFormat(format);
    // Example: "%-6.3s" with "abcdef" cuts the text to "abc", then pads it on the right to "abc
    // ".
    std::string text = precision >= 0 ? CutChars(args[index], precision) : args[index];
    const size_t length = CharCount(text);
    if (width > 0 && length < static_cast<size_t>(width)) {
      const std::string pad(width - length, ' ');
      text = left ? text + pad : pad + text;
    }
    out += text;
    // A later plain %s continues after this argument: in "%2:s %s" the second placeholder takes
    // argument 3.
    next = index + 1;
  }
  return out;
}

}  // namespace ks
