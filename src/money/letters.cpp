#include "money/letters.h"

#include <algorithm>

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

namespace {

std::u32string KeepPartCase(std::u32string_view written, std::u32string declined) {
  size_t letters = 0, capitals = 0;
  for (char32_t c : written) {
    if (LowerChar(c) != UpperChar(c)) ++letters;
    if (IsUpperLetter(c)) ++capitals;
  }
  const bool allCapitals = letters > 1 && capitals == letters;
  for (size_t i = 0; i < declined.size(); ++i) {
    const bool capital = i < written.size() ? IsUpperLetter(written[i]) : allCapitals;
    if (capital) declined[i] = UpperChar(declined[i]);
  }
  return declined;
}

}  // namespace

std::u32string KeepLetterCase(std::u32string_view written, std::u32string declined) {
  const auto hyphens = [](std::u32string_view t) { return std::count(t.begin(), t.end(), U'-'); };
  if (hyphens(written) == 0 || hyphens(written) != hyphens(declined))
    return KeepPartCase(written, std::move(declined));
  std::u32string out;
  size_t from = 0, fromDeclined = 0;
  while (true) {
    const size_t to = std::min(written.find(U'-', from), written.size());
    const size_t toDeclined = std::min(declined.find(U'-', fromDeclined), declined.size());
    out += KeepPartCase(written.substr(from, to - from),
                        declined.substr(fromDeclined, toDeclined - fromDeclined));
    if (to == written.size()) return out;
    out += U'-';
    from = to + 1;
    fromDeclined = toDeclined + 1;
  }
}

}  // namespace ks
