// Code-page conversions at the file boundaries.
//
// In memory every text is UTF-8. CP1251 is the code page of the tables,
// ks.ini and the exchange files; CP866 is used for memo bytes and for files
// read by DOS-era bank programs.
//
// The memo mapping is a bijection between CP1251 and CP866 bytes: Cyrillic
// letters and the signs CP866 has (Ё ё Є є Ї ї Ў ў ° · № ¤ and the
// non-breaking space) keep their standard CP866 positions, so memos stay
// byte-compatible with other readers, and the CP1251 characters CP866 lacks
// (« » — € …) take the CP866 positions no CP1251 character needs (the box
// drawing range and a few signs), in ascending order. Every CP1251 text
// therefore survives the trip through a memo.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ks {

// Unicode code point of a CP1251 byte. The one byte CP1251 leaves undefined
// (0x98) maps to U+0098 so that every byte round-trips.
char32_t Cp1251ToUnicode(uint8_t byte);
// CP1251 byte of a code point, or nothing when CP1251 cannot hold it.
std::optional<uint8_t> UnicodeToCp1251(char32_t cp);

std::string Cp1251ToUtf8(std::string_view bytes);
// Nothing when the text holds a character CP1251 cannot hold (or is not valid UTF-8).
std::optional<std::string> TryUtf8ToCp1251(std::string_view utf8);
// Throws ks::Exception naming the first character CP1251 cannot hold.
std::string Utf8ToCp1251(std::string_view utf8);
// Replaces every character CP1251 cannot hold by `replacement`.
std::string Utf8ToCp1251Lossy(std::string_view utf8, char replacement = '?');

// The memo mapping (a permutation of the 256 byte values).
uint8_t Cp1251ToCp866Memo(uint8_t byte);
uint8_t Cp866MemoToCp1251(uint8_t byte);
std::string Cp866MemoToUtf8(std::string_view bytes);
std::string Utf8ToCp866Memo(std::string_view utf8);  // throws like Utf8ToCp1251

// UTF-8 decoding helpers shared by the text code.
// Decodes one code point at `pos` and advances it; invalid sequences yield
// U+FFFD and advance by one byte.
char32_t DecodeUtf8(std::string_view text, size_t& pos);
void AppendUtf8(std::string& out, char32_t cp);
bool IsValidUtf8(std::string_view text);

}  // namespace ks
