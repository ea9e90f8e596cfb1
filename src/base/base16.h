// The Base16 text form of bytes kept in text columns (user records, bank
// directory keys): each byte becomes two letters, "A" + its low four bits,
// then "A" + its high four bits (0x5C gives "MF").
#pragma once

#include <string>
#include <string_view>

namespace ks {

std::string Base16Encode(std::string_view bytes);
// Fails with "Invalide Base16 source string" for a text of odd length or
// with a letter outside A..P.
std::string Base16Decode(std::string_view text);

}  // namespace ks
