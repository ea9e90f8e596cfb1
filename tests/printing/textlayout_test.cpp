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

// A shrinking box keeps every line and every word whole: the font goes down
// to the largest size (within the search's 0.05 pt) at which the text fits.
TEST(TextLayoutTest, ShrinkingBoxFitsTheTextWithoutBreakingWords) {
  FixedWidthMeasurer m;
  TextBoxStyle style;
  style.padding = 0;
  style.fit = TextFit::Shrink;
  struct Case {
    const char* text;
    bool wrap;
    double width, height;
    double max_size;                 // the size it must not exceed
    double min_size;                 // and must reach
    std::vector<std::string> lines;  // as laid out
  };
  const Case cases[] = {
      // Fits as it is: the size stays.
      {"один два", true, 20, 8, 10, 10, {"один два"}},
      // A 20-digit account in a 30 mm box: 1.5 mm per digit is 7.5 pt, one line.
      {"40702810900000012345", true, 30, 8, 7.5, 7.45, {"40702810900000012345"}},
      // Too many lines for the height: 3 lines of 4 mm at 10 pt in 8 mm;
      // two lines fit from 8.33 pt down, where "один два три" (12 characters) fills 20 mm.
      {"один два три четыре пять", true, 20, 8, 8.34, 8.28, {"один два три", "четыре пять"}},
      // Not wrapping: the widest line decides.
      {"ИНН 7700000000", false, 14, 10, 5, 4.95, {"ИНН 7700000000"}},
  };
  for (const Case& c : cases) {
    style.wrap = c.wrap;
    const TextLayout layout = LayoutText(c.text, style, c.width, c.height, true, m);
    EXPECT_LE(layout.font_size, c.max_size + 1e-9) << c.text;
    EXPECT_GE(layout.font_size, c.min_size) << c.text;
    EXPECT_EQ(LineTexts(layout), c.lines) << c.text;
    for (const TextLine& line : layout.lines) EXPECT_LE(line.width, c.width + 1e-6) << c.text;
    EXPECT_LE(layout.needed_height, c.height + 1e-6) << c.text;
  }
}

TEST(TextLayoutTest, ShrinkingNeverDropsALine) {
  FixedWidthMeasurer m;
  TextBoxStyle style;
  style.padding = 0;
  style.fit = TextFit::Shrink;
  // Even the smallest size cannot fit 40 paragraphs in 4 mm: all stay.
  std::string text;
  for (int i = 0; i < 40; ++i) text += "строка\n";
  text += "последняя";
  const TextLayout layout = LayoutText(text, style, 30, 4, true, m);
  ASSERT_EQ(layout.lines.size(), 41u);
  EXPECT_EQ(layout.lines.back().text, "последняя");
  // A growing box shrinks only for a word wider than its width.
  const TextLayout grown = LayoutText("счет 40702810900000012345", style, 20, 4, false, m);
  EXPECT_EQ(LineTexts(grown), (std::vector<std::string>{"счет", "40702810900000012345"}));
  EXPECT_LE(grown.font_size, 5.0);
}

}  // namespace
}  // namespace ks::report
