#include <gtest/gtest.h>

#include "base/settings.h"

namespace ks {
namespace {

TEST(SettingsImage, TypedReadsFallBackToDefaults) {
  SettingsImage ini;
  ini.Parse("[Defaults]\r\nDEFNDS=20\r\nDEFMODELID=abc\r\nBYSUM=0\r\nRATE=1,5\r\nBAD=1x\n"
            "[path]\nDATABASE = DATABASE\n");
  EXPECT_EQ(ini.ReadInteger("DEFAULTS", "defnds", 18), 20);
  EXPECT_EQ(ini.ReadInteger("DEFAULTS", "DEFMODELID", -1), -1);
  EXPECT_FALSE(ini.ReadBool("DEFAULTS", "BYSUM", true));
  EXPECT_TRUE(ini.ReadBool("DEFAULTS", "BAD", true));
  EXPECT_EQ(ini.ReadFloat("DEFAULTS", "RATE", 0), 1.5);
  EXPECT_EQ(ini.ReadString("PATH", "DATABASE"), "DATABASE");
  EXPECT_EQ(ini.ReadString("PATH", "MISSING", "x"), "x");
  EXPECT_EQ(ini.ReadInteger("NOSECTION", "K", 7), 7);
}

TEST(SettingsImage, WritesKeepOrderAndSpelling) {
  SettingsImage ini;
  ini.Parse("[GLOBAL]\nSession=5\n");
  ini.WriteInteger("global", "SESSION", 6);
  ini.WriteBool("GLOBAL", "BYSUM", true);
  ini.WriteString("VIEW", "DOCSHEETORDER", "0010;0\nx");
  EXPECT_EQ(ini.Serialize(),
            "[GLOBAL]\r\nSession=6\r\nBYSUM=1\r\n\r\n[VIEW]\r\nDOCSHEETORDER=0010;0 x\r\n\r\n");
  ini.EraseKey("GLOBAL", "bysum");
  ini.EraseSection("view");
  EXPECT_EQ(ini.Sections(), std::vector<std::string>{"GLOBAL"});
  EXPECT_EQ(ini.Keys("GLOBAL"), std::vector<std::string>{"Session"});
}

}  // namespace
}  // namespace ks
