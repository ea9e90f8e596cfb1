// Letter-level helpers of the speller and the decliners. Words are handled
// as UTF-32 so that endings and positions count letters, not bytes; case
// goes through the project's Russian case table.
#pragma once

#include <string>
#include <string_view>

namespace ks {

std::u32string ToU32(std::string_view utf8);
std::string ToUtf8(std::u32string_view text);

std::u32string LowerU32(std::u32string_view text);
bool IsUpperLetter(char32_t c);

// The last `count` letters of a text, or the whole text when it is shorter.
std::u32string_view LastLetters(std::u32string_view text, size_t count);
bool EndsWith(std::u32string_view text, std::u32string_view ending);

// 1-based position of `needle` in `text`, 0 when it does not occur; an empty
// needle never occurs.
size_t Pos(std::u32string_view needle, std::u32string_view text);
// Whether a letter is one of `letters`.
bool OneOf(char32_t letter, std::u32string_view letters);

// The text with its first letter in upper case.
std::string UpperFirst(std::string_view utf8);

// A declined lower-case form spelled with the letter case of the written
// word: letter by letter, and the letters added at the end in capitals when
// the whole word is written in capitals (ИВАНОВ -> ИВАНОВУ, Павел ->
// Павла). A hyphenated word goes part by part (Шеф-повар -> Шеф-повара).
std::u32string KeepLetterCase(std::u32string_view written, std::u32string declined);

}  // namespace ks
