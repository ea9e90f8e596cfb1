/*
 * Checks ParseCommandLine. A slash switch is matched whatever its case and sets exactly one
 * boolean flag of CommandLine. The settings switches need an exactly spelled name and a value. The
 * hand-over switches record both that they appeared and the value that followed them.
 */
#include <gtest/gtest.h>

#include "shell/commandline.h"

namespace ks {
namespace {

TEST(CommandLine, EverySwitchSetsItsFlagWhateverItsCase) {
  struct Case {
    const char* param;
    // A pointer to a bool member, so one loop can test and count every flag.
    bool CommandLine::*flag;
  } cases[] = {{"/self_remove", &CommandLine::self_remove},
               {"/UNINSTALL", &CommandLine::uninstall},
               {"/Close", &CommandLine::close},
               {"/install", &CommandLine::install},
               {"/REPAIR", &CommandLine::repair},
               {"/restructure", &CommandLine::restructure},
               {"/reindex", &CommandLine::reindex},
               {"/fixgoodsnsp", &CommandLine::fixgoodsnsp},
               {"/convertpeople", &CommandLine::convertpeople},
               {"/reaggregate", &CommandLine::reaggregate},
               {"/regroup", &CommandLine::regroup},
               {"/noquickcheck", &CommandLine::noquickcheck},
               {"/checkautoinc", &CommandLine::checkautoinc},
               {"/bankimport", &CommandLine::bankimport},
               {"/fixcrypt14", &CommandLine::fixcrypt14},
               {"/fixcrypt27", &CommandLine::fixcrypt27}};
  for (const Case& c : cases) {
    const CommandLine cl = ParseCommandLine({"x", c.param, "y"});
    EXPECT_TRUE(cl.*c.flag) << c.param;
    // No other flag is set.
    int set = 0;
    // Counting over the whole table checks that the switch set none of the other listed flags.
    for (const Case& other : cases) set += (cl.*other.flag) ? 1 : 0;
    EXPECT_EQ(set, 1) << c.param;
  }
  // A plain word, a dash prefix and a longer name each set nothing.
  EXPECT_FALSE(ParseCommandLine({"repair", "-repair", "/repair2"}).repair);
}

// Only lower-case /i and --ini-file count. Upper-case spellings, an empty value and a final switch
// with no value after it are all dropped.
TEST(CommandLine, SettingsSwitchesAreExactAndNeedAValue) {
  const CommandLine cl = ParseCommandLine(
      {"/i", "a.ini", "--ini-file", "/tmp/b.ini", "/I", "c.ini", "--INI-FILE", "d.ini", "/i", "", "/i"});
  EXPECT_EQ(cl.ini_names, std::vector<std::string>{"a.ini"});
  EXPECT_EQ(cl.ini_paths, std::vector<std::string>{"/tmp/b.ini"});
  EXPECT_TRUE(ParseCommandLine({"/i"}).ini_names.empty());
}

// Each hand-over field is an optional holding an optional value. The outer optional says the
// switch appeared, and the inner one is empty when nothing followed. An empty argument still
// counts as a value.
TEST(CommandLine, HandOverSwitchesKeepTheirValues) {
  const CommandLine cl = ParseCommandLine({"/RMN-NEW-DOC", "20", "/rmn-back-name", "", "/rmn-back-info"});
  ASSERT_TRUE(cl.rmn_new_doc);
  EXPECT_EQ(*cl.rmn_new_doc, "20");
  ASSERT_TRUE(cl.rmn_back_name);
  EXPECT_EQ(*cl.rmn_back_name, "");
  ASSERT_TRUE(cl.rmn_back_info);
  EXPECT_FALSE(cl.rmn_back_info->has_value());  // the switch stood last
  EXPECT_FALSE(cl.rmn_open_doc);
}

}  // namespace
}  // namespace ks
