#include <gtest/gtest.h>

#include "base/errors.h"
#include "money/arguments.h"
#include "money/textformat.h"

namespace ks {
namespace {

TEST(FormatTexts, PlaceholdersByIndexAndInTurn) {
  const std::vector<std::string> args = {"ноль", "один", "два"};
  EXPECT_EQ(FormatTexts("%0:s %1:s %2:s", args), "ноль один два");
  EXPECT_EQ(FormatTexts("%2:s-%0:s", args), "два-ноль");
  EXPECT_EQ(FormatTexts("%s %s", args), "ноль один");
  EXPECT_EQ(FormatTexts("%1:s %s", args), "один два");  // %s goes on after %1
  EXPECT_EQ(FormatTexts("100%% %0:s", args), "100% ноль");
  EXPECT_EQ(FormatTexts("без аргументов", {}), "без аргументов");
  EXPECT_EQ(FormatTexts("%0:S", args), "ноль");
}

TEST(FormatTexts, WidthAndPrecisionCountCharacters) {
  const std::vector<std::string> args = {"щука"};
  EXPECT_EQ(FormatTexts("[%6s]", args), "[  щука]");
  EXPECT_EQ(FormatTexts("[%-6s]", args), "[щука  ]");
  EXPECT_EQ(FormatTexts("[%.2s]", args), "[щу]");
  EXPECT_EQ(FormatTexts("[%0:-5.1s]", args), "[щ    ]");
  EXPECT_EQ(FormatTexts("[%2s]", args), "[щука]");
}

TEST(FormatTexts, MalformedFormatsAreRefused) {
  const std::vector<std::string> args = {"a", "b"};
  for (const char* bad : {"%", "%d", "%2:s", "%s %s %s", "%0:", "%.s", "%1x"})
    EXPECT_THROW(FormatTexts(bad, args), EConvertError) << bad;
}

TEST(Arguments, AmountCaseAndSexFromText) {
  EXPECT_EQ(ParseAmount("1234.05"), 1234.05);
  EXPECT_EQ(ParseAmount(" -0,5 "), -0.5);
  EXPECT_THROW(ParseAmount("12 руб."), EConvertError);
  EXPECT_THROW(ParseAmount(""), EConvertError);
  EXPECT_EQ(ParseCaseNumber("1"), 1);
  EXPECT_EQ(ParseCaseNumber("6"), 6);
  EXPECT_THROW(ParseCaseNumber("0"), EConvertError);
  EXPECT_THROW(ParseCaseNumber("7"), EConvertError);
  EXPECT_THROW(ParseCaseNumber("2.5"), EConvertError);
  EXPECT_EQ(ParseSex("m"), Sex::Male);
  EXPECT_EQ(ParseSex("Ж"), Sex::Female);
  EXPECT_EQ(ParseSex("F"), Sex::Female);
  EXPECT_EQ(ParseSex(""), Sex::Unknown);
  EXPECT_EQ(ParseSex("u"), Sex::Unknown);
  EXPECT_THROW(ParseSex("x"), EConvertError);
}

}  // namespace
}  // namespace ks
