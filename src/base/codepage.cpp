#include "base/codepage.h"

#include <array>
#include <cstdio>

#include "base/errors.h"

namespace ks {
namespace {

// CP1251 bytes 0x80..0xFF as Unicode code points.
constexpr std::array<char16_t, 128> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// CP1251 bytes that have a character of the same meaning in CP866, and
// that CP866 position.
struct BytePair {
  uint8_t cp1251;
  uint8_t cp866;
};
constexpr std::array<BytePair, 13> kSameSign = {{
    {0xA8, 0xF0},
    {0xB8, 0xF1},
    {0xAA, 0xF2},
    {0xBA, 0xF3},
    {0xAF, 0xF4},
    {0xBF, 0xF5},
    {0xA1, 0xF6},
    {0xA2, 0xF7},
    {0xB0, 0xF8},
    {0xB7, 0xFA},
    {0xB9, 0xFC},
    {0xA4, 0xFD},
    {0xA0, 0xFF},
}};

struct MemoTables {
  std::array<uint8_t, 256> to866{};
  std::array<uint8_t, 256> to1251{};
  MemoTables() {
    std::array<bool, 256> used1251{}, used866{};
    auto pair = [&](int a, int b) {
      to866[a] = static_cast<uint8_t>(b);
      to1251[b] = static_cast<uint8_t>(a);
      used1251[a] = used866[b] = true;
    };
    for (int b = 0; b < 0x80; ++b) pair(b, b);
    for (int i = 0; i < 16; ++i) pair(0xC0 + i, 0x80 + i);  // А..П
    for (int i = 0; i < 16; ++i) pair(0xD0 + i, 0x90 + i);  // Р..Я
    for (int i = 0; i < 16; ++i) pair(0xE0 + i, 0xA0 + i);  // а..п
    for (int i = 0; i < 16; ++i) pair(0xF0 + i, 0xE0 + i);  // р..я
    for (const BytePair& p : kSameSign) pair(p.cp1251, p.cp866);
    // The rest pair up in ascending order.
    int free866 = 0;
    for (int a = 0x80; a < 0x100; ++a) {
      if (used1251[a]) continue;
      while (used866[free866]) ++free866;
      pair(a, free866);
    }
  }
};

const MemoTables& Memo() {
  static const MemoTables tables;
  return tables;
}

std::string Describe(char32_t cp) {
  std::string s = "\"";
  AppendUtf8(s, cp);
  char buf[16];
  std::snprintf(buf, sizeof buf, "\" (U+%04X)", static_cast<unsigned>(cp));
  return s + buf;
}

}  // namespace

char32_t Cp1251ToUnicode(uint8_t byte) { return byte < 0x80 ? byte : kCp1251High[byte - 0x80]; }

std::optional<uint8_t> UnicodeToCp1251(char32_t cp) {
  if (cp < 0x80) return static_cast<uint8_t>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<uint8_t>(cp - 0x0410 + 0xC0);
  for (int i = 0; i < 64; ++i)
    if (kCp1251High[i] == cp) return static_cast<uint8_t>(0x80 + i);
  return std::nullopt;
}

char32_t DecodeUtf8(std::string_view s, size_t& pos) {
  const auto b0 = static_cast<uint8_t>(s[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int extra = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    ++pos;
    return 0xFFFD;
  }
  if (pos + extra >= s.size()) {
    ++pos;
    return 0xFFFD;
  }
  for (int i = 1; i <= extra; ++i) {
    const auto b = static_cast<uint8_t>(s[pos + i]);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += extra + 1;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool IsValidUtf8(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = pos;
    const char32_t cp = DecodeUtf8(text, pos);
    if (cp == 0xFFFD && !(pos - start == 3 && text.substr(start, 3) == "\xEF\xBF\xBD")) return false;
  }
  return true;
}

std::string Cp1251ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char c : bytes) AppendUtf8(out, Cp1251ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

namespace {
// Converts, calling `bad` for a character CP1251 lacks; `bad` returns the
// byte to write or nothing to stop.
template <class OnBad>
bool ConvertToCp1251(std::string_view utf8, std::string& out, OnBad bad) {
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    const size_t start = pos;
    const char32_t cp = DecodeUtf8(utf8, pos);
    std::optional<uint8_t> b;
    const bool invalid = cp == 0xFFFD && utf8.substr(start, pos - start) != "\xEF\xBF\xBD";
    if (!invalid) b = UnicodeToCp1251(cp);
    if (!b) b = bad(cp);
    if (!b) return false;
    out += static_cast<char>(*b);
  }
  return true;
}
}  // namespace

std::optional<std::string> TryUtf8ToCp1251(std::string_view utf8) {
  std::string out;
  if (!ConvertToCp1251(utf8, out, [](char32_t) { return std::optional<uint8_t>(); })) return std::nullopt;
  return out;
}

std::string Utf8ToCp1251(std::string_view utf8) {
  std::string out;
  char32_t failed = 0;
  if (!ConvertToCp1251(utf8, out, [&](char32_t cp) {
        failed = cp;
        return std::optional<uint8_t>();
      }))
    throw Exception("Символ " + Describe(failed) + " не может быть записан в кодировке Windows-1251");
  return out;
}

std::string Utf8ToCp1251Lossy(std::string_view utf8, char replacement) {
  std::string out;
  ConvertToCp1251(utf8, out,
                  [&](char32_t) { return std::optional<uint8_t>(static_cast<uint8_t>(replacement)); });
  return out;
}

uint8_t Cp1251ToCp866Memo(uint8_t byte) { return Memo().to866[byte]; }
uint8_t Cp866MemoToCp1251(uint8_t byte) { return Memo().to1251[byte]; }

std::string Cp866MemoToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char c : bytes) AppendUtf8(out, Cp1251ToUnicode(Cp866MemoToCp1251(static_cast<uint8_t>(c))));
  return out;
}

std::string Utf8ToCp866Memo(std::string_view utf8) {
  std::string bytes = Utf8ToCp1251(utf8);
  for (char& c : bytes) c = static_cast<char>(Cp1251ToCp866Memo(static_cast<uint8_t>(c)));
  return bytes;
}

}  // namespace ks
