// The Base16 form of bytes: two letters per byte, the low nibble first.
#include <gtest/gtest.h>

#include "base/base16.h"
#include "base/errors.h"

namespace ks {
namespace {

TEST(Base16, LettersLowNibbleFirst) {
  EXPECT_EQ(Base16Encode("\x5C"), "MF");
  EXPECT_EQ(Base16Encode(std::string("\x00\xFF", 2)), "AAPP");
  const std::string bytes = {'\x00', '\x01', '\x7F', '\x80', '\xC0', '\xFF'};
  EXPECT_EQ(Base16Decode(Base16Encode(bytes)), bytes);
  EXPECT_EQ(Base16Decode(""), "");
}

TEST(Base16, BadTextIsRefused) {
  for (const char* bad : {"MFA", "MZ", "mf", "M1"}) {
    try {
      Base16Decode(bad);
      ADD_FAILURE() << bad;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Invalide Base16 source string");
    }
  }
}

}  // namespace
}  // namespace ks
