// Breaking a text into lines inside a box: explicit line breaks, word wrap
// at blanks, a word wider than the box broken between characters, and the
// lines placed by horizontal and vertical alignment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printing/report/pagemodel.h"
#include "printing/report/textmeasure.h"

namespace ks::report {

struct TextBoxStyle {
  FontSpec font;
  HAlign align = HAlign::Left;
  VAlign valign = VAlign::Top;
  bool wrap = true;
  double padding = 0.5;  // mm on every side
  TextFit fit = TextFit::Clip;
};

struct TextLayout {
  std::vector<TextLine> lines;  // positions inside the frame, padding included
  double line_height = 0;
  double font_size = 0;  // points: the style's, or smaller when shrunk to fit
  // Height the frame needs to show every line (padding included).
  double needed_height = 0;
};

// Lays `text` out in a frame `width` x `height` mm. With `clip`, lines
// whose top falls below the frame are dropped; otherwise all are kept
// (a growing box) and vertical alignment is not applied. A style that
// shrinks first lowers the font size until no word is wider than the frame
// and (with `clip`) every line fits its height; it never drops a line.
TextLayout LayoutText(std::string_view text, const TextBoxStyle& style, double width, double height,
                      bool clip, ITextMeasurer& measurer);

// The lines of a text wrapped to `width` mm (no positions).
std::vector<std::string> WrapLines(std::string_view text, const FontSpec& font, double width, bool wrap,
                                   ITextMeasurer& measurer);

}  // namespace ks::report
