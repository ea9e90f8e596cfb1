// Upper and lower case of Russian text with the project's own table.
//
// The table covers ASCII letters and every letter of CP1251 (the Russian
// alphabet with Ё/ё and the other Cyrillic letters of the code page). It is
// used for keys, comparisons and normalised names; the C locale is never
// consulted. Characters outside the table are left as they are.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ks {

uint8_t UpperCp1251(uint8_t byte);
uint8_t LowerCp1251(uint8_t byte);
char32_t UpperChar(char32_t cp);
char32_t LowerChar(char32_t cp);

// UTF-8 in, UTF-8 out.
std::string RuUpper(std::string_view utf8);
std::string RuLower(std::string_view utf8);
// CP1251 bytes in place.
void UpperCp1251InPlace(std::string& bytes);

// Equal without regard to case (the table above).
bool SameText(std::string_view a, std::string_view b);

}  // namespace ks
