/*
 * Checks the conversions between UTF-8 text and the single-byte CP1251 code page, and a second
 * byte mapping for memo storage built on CP866. The CP1251 tests require all 256 bytes to make a
 * lossless round trip. Characters the code page lacks are refused by an exception, by an empty
 * optional, or by '?' in the lossy form. The memo mapping must be a one-to-one byte permutation
 * whose inverse restores CP1251, so text with signs CP866 lacks still survives. The UTF-8
 * validator is checked on its own against malformed sequences.
 */
#include <gtest/gtest.h>

#include <set>

#include "base/codepage.h"
#include "base/errors.h"

namespace ks {
namespace {

TEST(Codepage, EveryCp1251ByteRoundTripsThroughUtf8) {
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = Cp1251ToUtf8(byte);
    EXPECT_TRUE(IsValidUtf8(utf8)) << b;
    // Converting back must give the very same byte, so no two CP1251 bytes may share one UTF-8
    // character.
    EXPECT_EQ(Utf8ToCp1251(utf8), byte) << "byte " << b;
  }
}

TEST(Codepage, KnownCharacters) {
  struct Case {
    uint8_t byte;
    const char* utf8;
  } cases[] = {{0xC0, "А"}, {0xFF, "я"}, {0xA8, "Ё"}, {0xB8, "ё"}, {0xB9, "№"},
               {0xAB, "«"}, {0xBB, "»"}, {0x97, "—"}, {0x88, "€"}, {0xA0, "\u00A0"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Cp1251ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8);
    EXPECT_EQ(Utf8ToCp1251(c.utf8), std::string(1, static_cast<char>(c.byte)));
  }
}

TEST(Codepage, CharacterOutsideCp1251IsRefusedWithItsName) {
  EXPECT_FALSE(TryUtf8ToCp1251("日本").has_value());
  try {
    Utf8ToCp1251("ab\u0100");
    FAIL();
  } catch (const Exception& e) {
    // The message is only searched for the code point of the refused character, not matched whole.
    EXPECT_NE(std::string(e.what()).find("U+0100"), std::string::npos);
  }
  EXPECT_EQ(Utf8ToCp1251Lossy("a\u0100b"), "a?b");
  EXPECT_FALSE(TryUtf8ToCp1251("\xC3").has_value());  // broken UTF-8
}

TEST(Codepage, MemoMappingIsAPermutationKeepingStandardCp866Positions) {
  std::set<int> images;
  for (int b = 0; b < 256; ++b) {
    const uint8_t m = Cp1251ToCp866Memo(static_cast<uint8_t>(b));
    images.insert(m);
    EXPECT_EQ(Cp866MemoToCp1251(m), b);
  }
  // Over 256 inputs, 256 distinct images together with the inverse check above make the mapping a
  // permutation.
  EXPECT_EQ(images.size(), 256u);
  // Standard CP866 bytes of Cyrillic and of the signs CP866 has.
  struct Case {
    const char* utf8;
    uint8_t cp866;
  } cases[] = {{"А", 0x80}, {"п", 0xAF}, {"р", 0xE0}, {"я", 0xEF},      {"Ё", 0xF0},
               {"ё", 0xF1}, {"№", 0xFC}, {"°", 0xF8}, {"\u00A0", 0xFF}, {"z", 'z'}};
  for (const Case& c : cases)
    EXPECT_EQ(Utf8ToCp866Memo(c.utf8), std::string(1, static_cast<char>(c.cp866))) << c.utf8;
}

TEST(Codepage, MemoKeepsPunctuationCp866Lacks) {
  const std::string text = "«Ромашка» — № 5, цена 10 € … ±";
  EXPECT_EQ(Cp866MemoToUtf8(Utf8ToCp866Memo(text)), text);
}

TEST(Codepage, Utf8DecoderRejectsMalformedSequences) {
  // Each case breaks one UTF-8 rule: an overlong form, an encoded surrogate, a code point above
  // U+10FFFF, a truncated sequence and a lone continuation byte.
  for (const char* bad : {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x80"})
    EXPECT_FALSE(IsValidUtf8(bad)) << bad;
  // The replacement character U+FFFD is itself valid UTF-8 and passes.
  EXPECT_TRUE(IsValidUtf8("Привет, \xEF\xBF\xBD"));
}

}  // namespace
}  // namespace ks
