#include <gtest/gtest.h>

#include "printing/report/textlayout.h"

namespace ks::report {
namespace {

std::vector<std::string> LineTexts(const TextLayout& layout) {
  std::vector<std::string> out;
  for (const TextLine& l : layout.lines) out.push_back(l.text);
  return out;
}

// 10 pt with the fixed measurer: 2 mm per character, 4 mm per line; with
// no padding a 20 mm frame holds 10 characters.
TEST(TextLayoutTest, WrapCases) {
  FixedWidthMeasurer m;
  FontSpec font;
  struct Case {
    const char* text;
    bool wrap;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"один два три", true, {"один два", "три"}},
      {"три четыре", true, {"три четыре"}},
      {"абвгдежзийклмн", true, {"абвгдежзий", "клмн"}},
      {"а  б", true, {"а  б"}},
      {"строка1\r\nстрока2\n\nконец", true, {"строка1", "строка2", "", "конец"}},
      {"очень длинная строка", false, {"очень длинная строка"}},
      {"ab абвгдежзийклмн", true, {"ab", "абвгдежзий", "клмн"}},
      {"", true, {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapLines(c.text, font, 20, c.wrap, m), c.lines) << c.text;
}

TEST(TextLayoutTest, FixedBoxKeepsTheLinesThatFitAndAligns) {
  FixedWidthMeasurer m;
  TextBoxStyle style;
  style.padding = 0;
  style.align = HAlign::Right;
  const TextLayout clipped = LayoutText("один два три четыре пять", style, 20, 8, true, m);
  EXPECT_EQ(LineTexts(clipped), (std::vector<std::string>{"один два", "три четыре"}));
  EXPECT_DOUBLE_EQ(clipped.needed_height, 12);
  EXPECT_DOUBLE_EQ(clipped.lines[0].x, 4);  // 16 mm of text in 20
  EXPECT_DOUBLE_EQ(clipped.lines[1].y, 4);

  const TextLayout grown = LayoutText("один два три четыре пять", style, 20, 8, false, m);
  EXPECT_EQ(grown.lines.size(), 3u);

  style.align = HAlign::Center;
  style.valign = VAlign::Bottom;
  style.padding = 1;
  const TextLayout bottom = LayoutText("аб", style, 22, 10, true, m);
  ASSERT_EQ(bottom.lines.size(), 1u);
  EXPECT_DOUBLE_EQ(bottom.lines[0].x, 1 + 8);
  EXPECT_DOUBLE_EQ(bottom.lines[0].y, 1 + 4);

  // A box lower than one line still shows its first line (clipped).
  EXPECT_EQ(LayoutText("аб вг", style, 22, 2, true, m).lines.size(), 1u);
  EXPECT_TRUE(LayoutText("", style, 22, 10, true, m).lines.empty());
}

}  // namespace
}  // namespace ks::report
