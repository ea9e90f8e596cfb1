#include "money/letters.h"

#include "base/codepage.h"
#include "base/rucase.h"

namespace ks {

std::u32string ToU32(std::string_view utf8) {
  std::u32string out;
  size_t pos = 0;
  while (pos < utf8.size()) out += DecodeUtf8(utf8, pos);
  return out;
}

std::string ToUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

std::u32string LowerU32(std::u32string_view text) {
  std::u32string out(text);
  for (char32_t& c : out) c = LowerChar(c);
  return out;
}

bool IsUpperLetter(char32_t c) { return LowerChar(c) != c; }

std::u32string_view LastLetters(std::u32string_view text, size_t count) {
  return text.size() <= count ? text : text.substr(text.size() - count);
}

bool EndsWith(std::u32string_view text, std::u32string_view ending) {
  return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

size_t Pos(std::u32string_view needle, std::u32string_view text) {
  if (needle.empty()) return 0;
  const size_t at = text.find(needle);
  return at == std::u32string_view::npos ? 0 : at + 1;
}

bool OneOf(char32_t letter, std::u32string_view letters) {
  return letters.find(letter) != std::u32string_view::npos;
}

std::string UpperFirst(std::string_view utf8) {
  if (utf8.empty()) return {};
  size_t pos = 0;
  const char32_t first = DecodeUtf8(utf8, pos);
  std::string out;
  AppendUtf8(out, UpperChar(first));
  out.append(utf8.substr(pos));
  return out;
}

}  // namespace ks
