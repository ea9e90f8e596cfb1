/*
 * Checks an in-memory INI image. Parse reads [section] headers and key=value lines ended by CRLF
 * or LF. Typed reads convert the value and return the default when the section, key or usable text
 * is missing. Writes change a value in place or append new keys and sections. Names match
 * regardless of letter case, Cyrillic included, and Serialize writes CRLF lines with an empty line
 * after each section.
 */
#include <gtest/gtest.h>

#include "base/settings.h"

namespace ks {
namespace {

TEST(SettingsImage, TypedReadsFallBackToDefaults) {
  SettingsImage ini;
  ini.Parse(
      "[Defaults]\r\nDEFNDS=20\r\nDEFMODELID=abc\r\nBYSUM=0\r\nRATE=1,5\r\nBAD=1x\n"
      "[path]\nDATABASE = DATABASE\n");
  EXPECT_EQ(ini.ReadInteger("DEFAULTS", "defnds", 18), 20);
  // abc is not an integer, so the default -1 comes back.
  EXPECT_EQ(ini.ReadInteger("DEFAULTS", "DEFMODELID", -1), -1);
  EXPECT_FALSE(ini.ReadBool("DEFAULTS", "BYSUM", true));
  EXPECT_TRUE(ini.ReadBool("DEFAULTS", "BAD", true));
  // A comma is accepted as the decimal separator.
  EXPECT_EQ(ini.ReadFloat("DEFAULTS", "RATE", 0), 1.5);
  // Spaces around '=' are trimmed from both the key and the value.
  EXPECT_EQ(ini.ReadString("PATH", "DATABASE"), "DATABASE");
  EXPECT_EQ(ini.ReadString("PATH", "MISSING", "x"), "x");
  EXPECT_EQ(ini.ReadInteger("NOSECTION", "K", 7), 7);
}

TEST(SettingsImage, WritesKeepOrderAndSpelling) {
  SettingsImage ini;
  ini.Parse("[GLOBAL]\nSession=5\n");
  // The existing key keeps its spelling "Session" and its place; only its value changes.
  ini.WriteInteger("global", "SESSION", 6);
  ini.WriteBool("GLOBAL", "BYSUM", true);
  // The line break inside the value becomes a space, so the value stays on one line.
  ini.WriteString("VIEW", "DOCSHEETORDER", "0010;0\nx");
  EXPECT_EQ(ini.Serialize(),
            "[GLOBAL]\r\nSession=6\r\nBYSUM=1\r\n\r\n[VIEW]\r\nDOCSHEETORDER=0010;0 x\r\n\r\n");
  ini.EraseKey("GLOBAL", "bysum");
  ini.EraseSection("view");
  EXPECT_EQ(ini.Sections(), std::vector<std::string>{"GLOBAL"});
  EXPECT_EQ(ini.Keys("GLOBAL"), std::vector<std::string>{"Session"});
}

// Sections and keys are found through indexes: lookups by any letter case
// still find them after many others, a repeated key keeps its first value,
// and erasing keeps the rest findable.
TEST(SettingsImage, LargeFilesAndErasuresKeepEveryLookup) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "[Секция" + std::to_string(i) + "]\nKEY=" + std::to_string(i) + "\n";
  text += "[BIG]\n";
  for (int i = 0; i < 2000; ++i) text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  // K5 matches the earlier k5 regardless of case, so this is a repeat and the first value, 5,
  // stays.
  text += "K5=repeated\n";
  SettingsImage ini;
  ini.Parse(text);
  EXPECT_EQ(ini.ReadInteger("СЕКЦИЯ1999", "key", -1), 1999);
  EXPECT_EQ(ini.ReadString("big", "K5"), "5");
  // The repeated K5 does not count as a second key.
  EXPECT_EQ(ini.Keys("BIG").size(), 2000u);
  ini.EraseSection("секция0");
  ini.EraseKey("BIG", "K0");
  EXPECT_FALSE(ini.HasSection("СЕКЦИЯ0"));
  EXPECT_FALSE(ini.HasKey("BIG", "k0"));
  EXPECT_EQ(ini.ReadInteger("Секция1", "KEY", -1), 1);
  EXPECT_EQ(ini.ReadString("BIG", "k1999"), "1999");
  ini.WriteString("BIG", "K1", "changed");
  EXPECT_EQ(ini.ReadString("big", "k1"), "changed");
  // After K0 was erased, writing K1 changed the existing k1 rather than adding a key, which leaves
  // 1999 keys.
  EXPECT_EQ(ini.Keys("BIG").size(), 1999u);
}

}  // namespace
}  // namespace ks
