#include "base/base16.h"

#include "base/errors.h"

namespace ks {
namespace {

[[noreturn]] void Invalid() { throw Exception("Invalide Base16 source string"); }

unsigned Nibble(char letter) {
  if (letter < 'A' || letter > 'P') Invalid();
  return static_cast<unsigned>(letter - 'A');
}

}  // namespace

std::string Base16Encode(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    text += static_cast<char>('A' + (b & 0xF));
    text += static_cast<char>('A' + (b >> 4));
  }
  return text;
}

std::string Base16Decode(std::string_view text) {
  if (text.size() % 2 != 0) Invalid();
  std::string bytes;
  bytes.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2)
    bytes += static_cast<char>(Nibble(text[i]) | (Nibble(text[i + 1]) << 4));
  return bytes;
}

}  // namespace ks
