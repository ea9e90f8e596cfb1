#include "base/rucase.h"

#include <algorithm>
#include <array>

#include "base/codepage.h"

namespace ks {
namespace {

struct CaseTables {
  std::array<uint8_t, 256> upper{};
  std::array<uint8_t, 256> lower{};
  CaseTables() {
    for (int b = 0; b < 256; ++b) upper[b] = lower[b] = static_cast<uint8_t>(b);
    auto pair = [&](int up, int low) {
      upper[low] = static_cast<uint8_t>(up);
      lower[up] = static_cast<uint8_t>(low);
    };
    for (int b = 'A'; b <= 'Z'; ++b) pair(b, b + 32);
    for (int b = 0xC0; b <= 0xDF; ++b) pair(b, b + 32);  // А..Я / а..я
    // The other Cyrillic letters of CP1251: Ђ Ѓ Љ Њ Ќ Ћ Џ Ў Ј Ґ Ё Є Ї І Ѕ.
    static constexpr std::array<std::array<int, 2>, 15> kPairs = {{
        {0x80, 0x90},
        {0x81, 0x83},
        {0x8A, 0x9A},
        {0x8C, 0x9C},
        {0x8D, 0x9D},
        {0x8E, 0x9E},
        {0x8F, 0x9F},
        {0xA1, 0xA2},
        {0xA3, 0xBC},
        {0xA5, 0xB4},
        {0xA8, 0xB8},
        {0xAA, 0xBA},
        {0xAF, 0xBF},
        {0xB2, 0xB3},
        {0xBD, 0xBE},
    }};
    for (const auto& p : kPairs) pair(p[0], p[1]);
  }
};

const CaseTables& Tables() {
  static const CaseTables tables;
  return tables;
}

template <class Map>
std::string MapText(std::string_view utf8, Map map) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    const auto b = static_cast<uint8_t>(utf8[pos]);
    if (b < 0x80) {
      out += static_cast<char>(map(b));
      ++pos;
      continue;
    }
    const size_t start = pos;
    const char32_t cp = DecodeUtf8(utf8, pos);
    if (cp == 0xFFFD) {
      out.append(utf8.substr(start, pos - start));
      continue;
    }
    AppendUtf8(out, map(cp));
  }
  return out;
}

}  // namespace

uint8_t UpperCp1251(uint8_t byte) { return Tables().upper[byte]; }
uint8_t LowerCp1251(uint8_t byte) { return Tables().lower[byte]; }

char32_t UpperChar(char32_t cp) {
  if (cp < 0x80) return UpperCp1251(static_cast<uint8_t>(cp));
  const auto b = UnicodeToCp1251(cp);
  return b ? Cp1251ToUnicode(UpperCp1251(*b)) : cp;
}

char32_t LowerChar(char32_t cp) {
  if (cp < 0x80) return LowerCp1251(static_cast<uint8_t>(cp));
  const auto b = UnicodeToCp1251(cp);
  return b ? Cp1251ToUnicode(LowerCp1251(*b)) : cp;
}

std::string RuUpper(std::string_view utf8) { return MapText(utf8, UpperChar); }
std::string RuLower(std::string_view utf8) { return MapText(utf8, LowerChar); }

void UpperCp1251InPlace(std::string& bytes) {
  for (char& c : bytes) c = static_cast<char>(UpperCp1251(static_cast<uint8_t>(c)));
}

bool SameText(std::string_view a, std::string_view b) {
  if (a == b) return true;
  // Latin names (file and field names, mostly) compare without building the
  // upper-cased copies.
  const auto ascii = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  if (ascii(a) && ascii(b)) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
  }
  return RuUpper(a) == RuUpper(b);
}

}  // namespace ks
