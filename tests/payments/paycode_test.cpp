// The text of a budget line built from its format, and the checks a line
// passes before it is stored.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/errors.h"
#include "base/settings.h"
#include "payments/paycode.h"

namespace ks::test {
namespace {

// Every part is text except sum_str, which is the 1500 the formats print.
BudgetLine SampleLine() {
  BudgetLine line;
  line.glava = "075";
  line.razdel = "0709";
  line.statia = "431";
  line.vid = "327";
  line.e_klass = "226";
  line.sum_str = 1500;
  line.ofk_dep = "031";
  line.kod_fp = "000";
  line.formed = "прежний текст";
  return line;
}

std::string Repeat(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

// The text, or nothing when the format is refused.
std::optional<std::string> Text(const std::string& format, const BudgetLine& line = SampleLine()) {
  try {
    return FormBudgetLineText(format, line, "40101810800000010041");
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind("неверный формат: ", 0), 0u) << e.what();
    return std::nullopt;
  }
}

TEST(BudgetLineText, TheDefaultFormatGivesTheTreasuryLine) {
  // An empty SettingsImage yields the default format. Writing DEFEPDMFORMAT.2 under DEFAULTS
  // replaces it.
  SettingsImage settings;
  EXPECT_EQ(Text(BudgetLineFormat(settings)), "(075,07,09,431,327,226-1500.00,БО=,031) КПРГ=000");
  settings.WriteString("DEFAULTS", "DEFEPDMFORMAT.2", "[GLAVA]/[VID]");
  EXPECT_EQ(Text(BudgetLineFormat(settings)), "075/327");
}

TEST(BudgetLineText, ExpressionsQuotesAndValueTypes) {
  const std::pair<const char*, std::optional<std::string>> kCases[] = {
      // names of the line, without regard to case, and the payee's code
      {"[glava]-[Razdel]", "075-0709"},
      {"[P_OFK_DEP]", "40101810800000010041"},
      {"[FORMED]!", "прежний текст!"},
      {"[NUM_BO][KDOH]|", "|"},
      // numbers: whole numbers as they are, fractions to the nearest whole
      {"[SUM_STR]", "1500"},
      {"[SUM_STR + 0.5]", "1501"},
      {"[SUM_STR - 1500.5]", "-1"},
      {"[0 - 0.4]", "0"},
      {"[7 * 6]", "42"},
      {"[lmFormatFloat('0.00', SUM_STR / 7, '-')]", "214-29"},
      {"[Copy(STATIA, 2, 2)]", "31"},
      // quoted sections outside brackets are copied with their quotes
      {"'[GLAVA]' [GLAVA]", "'[GLAVA]' 075"},
      {"\"a\"\"[b]\" [VID]", "\"a\"\"[b]\" 327"},
      {"it''s [VID]", "it''s 327"},
      // inside brackets quotes and nested brackets are skipped over
      {"[ 'a]b' + GLAVA ]", "a]b075"},
      {"[]", ""},
      {"x[ ]y", "xy"},
      // refused: never a partial text
      {"([GLAVA]", "(075"},
      {"[[GLAVA]", std::nullopt},
      {"[GLAVA", std::nullopt},
      {"[GLAVA]]", std::nullopt},
      {"прим. 'без конца [GLAVA]", std::nullopt},
      {"[GLAVA + 'x]", std::nullopt},
      {"[Copy(GLAVA, 1]", std::nullopt},
      {"[NOSUCHNAME]", std::nullopt},
      {"[NOSUCHFUNCTION(1)]", std::nullopt},
      {"[SUM_STR > 1]", std::nullopt},
      {"[DATE]", std::nullopt},
  };
  for (const auto& [format, expected] : kCases) EXPECT_EQ(Text(format), expected) << format;
}

TEST(BudgetLineText, ATextBeyondTheColumnIsRefusedNotCut) {
  BudgetLine line = SampleLine();
  // Ten copies make 200 characters but 400 bytes, and size() counts the bytes. The limit is in
  // characters, so one more "!", making 201, is refused.
  line.kdoh = Repeat("Ж", 20);  // 20 characters, 40 bytes
  const std::string ten = "[KDOH][KDOH][KDOH][KDOH][KDOH][KDOH][KDOH][KDOH][KDOH][KDOH]";
  EXPECT_EQ(Text(ten, line)->size(), 400u);
  EXPECT_EQ(Text(ten + "!", line), std::nullopt);
  EXPECT_EQ(BudgetLineProblem(ten + "!", line, ""), "неверный формат: текст строки длиннее 200 символов");
}

TEST(BudgetLineText, TheProblemOfALineNamesWhatCannotBeStored) {
  const std::string format = "[GLAVA]";
  struct Case {
    // A member pointer lets each case set a single field of an otherwise valid line. An empty
    // expected text means the line can be stored.
    std::string BudgetLine::*field;
    std::string value;
    double sum;
    std::string expected;
  };
  const Case kCases[] = {
      {&BudgetLine::glava, "075", 1500, ""},
      {&BudgetLine::glava, "0751", 1500, "поле GLAVA длиннее 3 символов"},
      {&BudgetLine::kod_fin, "12", 1500, "поле KOD_FIN длиннее 1 символов"},
      {&BudgetLine::found_p, Repeat("я", 40), 1500, ""},
      {&BudgetLine::num_bo, "№ 中", 1500, "поле NUM_BO содержит символ, которого нет в кодировке 1251"},
      {&BudgetLine::glava, "075", 999999999999.99, ""},
      {&BudgetLine::glava, "075", 1e12, "сумма по классификации не помещается в поле SUM_STR"},
  };
  for (const Case& c : kCases) {
    BudgetLine line = SampleLine();
    line.*c.field = c.value;
    line.sum_str = c.sum;
    EXPECT_EQ(BudgetLineProblem(format, line, ""), c.expected) << c.value << " " << c.sum;
  }
  // A malformed format's problem text carries the parser's own message after the prefix.
  EXPECT_EQ(BudgetLineProblem("[GLAVA", SampleLine(), ""), "неверный формат: unexpected end of line");
}

TEST(BudgetLineText, RebuildingLeavesAnEmptyTextWhenTheFormatFails) {
  BudgetLine line = SampleLine();
  // On success RebuildBudgetLine returns an empty problem and writes the text into formed. On
  // failure it returns the problem and leaves formed empty rather than keeping the old text.
  EXPECT_EQ(RebuildBudgetLine("[GLAVA]:[P_OFK_DEP]", line, "77"), "");
  EXPECT_EQ(line.formed, "075:77");
  EXPECT_NE(RebuildBudgetLine("[GLAVA]:[", line, "77"), "");
  EXPECT_EQ(line.formed, "");
}

}  // namespace
}  // namespace ks::test
