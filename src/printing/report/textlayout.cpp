/*
 * Splits a text into paragraphs at line feeds, word-wraps each one, and places the resulting lines
 * inside a padded frame. WrapLines feeds every paragraph to one ParagraphWrapper, which appends
 * finished lines to a shared vector. LayoutText can first pick a smaller font size through
 * ShrunkSize, which bisects over sizes and calls WordsFit and WrapLines at each step. It then
 * wraps at the final size, limits the lines to the height when clipping, and offsets each line by
 * alignment. Every width and height comes from the ITextMeasurer passed in.
 */
#include "printing/report/textlayout.h"

#include <algorithm>

#include "base/codepage.h"

namespace ks::report {
namespace {

// A tolerance added to every width and height comparison, so a text that exactly fills the box is
// not pushed onto the next line by floating-point rounding.
constexpr double kEpsilon = 1e-6;

std::string_view TrimRightBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// A paragraph as segments: a word followed by the blanks after it.
struct Segment {
  std::string_view word, with_blanks;
};

// Each segment's with_blanks starts at its word and runs over the blanks after it. Blanks at the
// paragraph's start give a segment with an empty word. For example, "ab  c" gives ("ab", "ab  ")
// and ("c", "c"). An empty paragraph gives no segments.
std::vector<Segment> Segments(std::string_view paragraph) {
  std::vector<Segment> out;
  size_t pos = 0;
  while (pos < paragraph.size()) {
    const size_t start = pos;
    while (pos < paragraph.size() && paragraph[pos] != ' ') ++pos;
    const size_t word_end = pos;
    while (pos < paragraph.size() && paragraph[pos] == ' ') ++pos;
    out.push_back({paragraph.substr(start, word_end - start), paragraph.substr(start, pos - start)});
  }
  return out;
}

class ParagraphWrapper {
 public:
  ParagraphWrapper(const FontSpec& font, double width, ITextMeasurer& measurer, std::vector<std::string>& out)
      : font_(font), width_(width), measurer_(measurer), out_(out) {}

  void Wrap(std::string_view paragraph) {
    line_.clear();
    line_width_ = 0;
    for (const Segment& seg : Segments(paragraph)) {
      const double word_width = measurer_.Width(font_, seg.word);
      // The word is measured without its trailing blanks, so blanks may hang past the edge; Flush
      // trims them from the stored text.
      if (!line_.empty() && line_width_ + word_width > width_ + kEpsilon) Flush();
      // Only a word too wide for an empty line is broken. Its trailing blanks then go onto the
      // line that holds its last characters.
      if (line_.empty() && word_width > width_ + kEpsilon) {
        BreakWord(seg.word);
        AddText(seg.with_blanks.substr(seg.word.size()));
        continue;
      }
      AddText(seg.with_blanks);
    }
    // This final Flush always stores a line, even an empty one, so an empty paragraph yields one
    // empty line and blank lines between paragraphs are kept.
    Flush();
  }

 private:
  void AddText(std::string_view text) {
    line_ += text;
    line_width_ += measurer_.Width(font_, text);
  }
  void Flush() {
    // The stored text loses its trailing blanks. line_width_ still counted them, but it is only
    // used for break decisions and is reset here.
    out_.emplace_back(TrimRightBlanks(line_));
    line_.clear();
    line_width_ = 0;
  }
  // A word wider than the line: as many characters per line as fit, at
  // least one; the rest stays on the current line.
  void BreakWord(std::string_view word) {
    size_t pos = 0;
    while (pos < word.size()) {
      size_t next = pos;
      // DecodeUtf8 moves next past one encoded character, so a multi-byte character is never split
      // across lines.
      DecodeUtf8(word, next);
      const std::string_view ch = word.substr(pos, next - pos);
      const double ch_width = measurer_.Width(font_, ch);
      // A new line is started only when the current one is non-empty. Each line therefore gets at
      // least one character, even if that character alone is wider than the box.
      if (!line_.empty() && line_width_ + ch_width > width_ + kEpsilon) Flush();
      line_ += ch;
      line_width_ += ch_width;
      pos = next;
    }
  }

  const FontSpec& font_;
  double width_;
  ITextMeasurer& measurer_;
  std::vector<std::string>& out_;
  std::string line_;
  double line_width_ = 0;
};

// The smallest size a shrinking box goes down to, and how close the search
// comes to the largest size that fits.
constexpr double kMinShrinkSize = 2.0;
constexpr double kShrinkPrecision = 0.05;

// Whether no word (every line when not wrapping) is wider than `width`.
bool WordsFit(std::string_view text, const FontSpec& font, double width, bool wrap, ITextMeasurer& measurer) {
  const char* separators = wrap ? " \r\n" : "\r\n";
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = std::min(text.find_first_of(separators, pos), text.size());
    // Empty pieces between adjacent separators are skipped. When no separator remains, pos = end +
    // 1 moves past the end and the loop stops.
    if (end > pos && measurer.Width(font, text.substr(pos, end - pos)) > width + kEpsilon) return false;
    pos = end + 1;
  }
  return true;
}

}  // namespace

std::vector<std::string> WrapLines(std::string_view text, const FontSpec& font, double width, bool wrap,
                                   ITextMeasurer& measurer) {
  std::vector<std::string> lines;
  ParagraphWrapper wrapper(font, width, measurer, lines);
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    std::string_view paragraph =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // A CR before the LF is dropped, so CR LF breaks behave like LF. A lone CR elsewhere stays in
    // the text.
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    // Without wrap, each paragraph becomes exactly one line, whatever its width.
    if (wrap)
      wrapper.Wrap(paragraph);
    else
      lines.emplace_back(paragraph);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

namespace {

// The largest font size, at most the style's, at which every word fits the
// width and (with `clip`) every line the height; the smallest size when
// none does.
double ShrunkSize(std::string_view text, const TextBoxStyle& style, double inner_width, double inner_height,
                  bool clip, ITextMeasurer& measurer) {
  FontSpec font = style.font;
  auto fits = [&](double size) {
    font.size = size;
    if (!WordsFit(text, font, inner_width, style.wrap, measurer)) return false;
    if (!clip) return true;
    const size_t count = WrapLines(text, font, inner_width, style.wrap, measurer).size();
    return static_cast<double>(count) * measurer.LineHeight(font) <= inner_height + kEpsilon;
  };
  // The size is only ever lowered. A style size at or below kMinShrinkSize, or one that already
  // fits, is returned unchanged.
  if (style.font.size <= kMinShrinkSize || fits(style.font.size)) return style.font.size;
  double low = kMinShrinkSize, high = style.font.size;
  // If even the minimum size does not fit, the minimum is returned and the text may overflow.
  if (!fits(low)) return low;
  // The loop keeps the rule that low fits and high does not. From 10 pt down to 2 pt, the gap of 8
  // halves to 0.03125 after 8 steps, which is below 0.05.
  while (high - low > kShrinkPrecision) {
    const double mid = (low + high) / 2;
    (fits(mid) ? low : high) = mid;
  }
  return low;
}

}  // namespace

TextLayout LayoutText(std::string_view text, const TextBoxStyle& box_style, double width, double height,
                      bool clip, ITextMeasurer& measurer) {
  TextLayout layout;
  TextBoxStyle style = box_style;
  const double pad = style.padding;
  // Padding is taken off both sides and the result is clamped at 0. A frame narrower than its
  // padding then breaks every word into one character per line.
  const double inner_width = std::max(0.0, width - 2 * pad);
  const double inner_height = std::max(0.0, height - 2 * pad);
  const bool shrink = style.fit == TextFit::Shrink;
  if (shrink) style.font.size = ShrunkSize(text, style, inner_width, inner_height, clip, measurer);
  layout.font_size = style.font.size;
  layout.line_height = measurer.LineHeight(style.font);
  std::vector<std::string> lines = WrapLines(text, style.font, inner_width, style.wrap, measurer);
  // A text without any character shows nothing.
  if (lines.size() == 1 && lines[0].empty()) lines.clear();
  const double lh = layout.line_height;
  // needed_height counts every line, including those clipping drops below.
  layout.needed_height = static_cast<double>(lines.size()) * lh + 2 * pad;

  size_t shown = lines.size();
  // A shrinking box never drops lines. Otherwise only lines whose full height fits are kept, with
  // at least one. For example, an inner height of 10 with a line height of 4 shows 2 lines.
  if (clip && !shrink && !lines.empty() && lh > 0) {
    shown = static_cast<size_t>((inner_height + kEpsilon) / lh);
    shown = std::clamp<size_t>(shown, 1, lines.size());
  }
  double top = pad;
  // Vertical alignment applies only when clipping. When the lines overflow, free is not positive
  // and the text stays at the top padding.
  if (clip) {
    const double free = inner_height - static_cast<double>(shown) * lh;
    if (free > 0 && style.valign == VAlign::Center) top += free / 2;
    if (free > 0 && style.valign == VAlign::Bottom) top += free;
  }
  for (size_t i = 0; i < shown; ++i) {
    TextLine line;
    line.text = std::move(lines[i]);
    line.width = measurer.Width(style.font, line.text);
    line.y = top + static_cast<double>(i) * lh;
    switch (style.align) {
      case HAlign::Left: line.x = pad; break;
      // A centred or right-aligned line wider than the inner width gets an x smaller than the
      // padding, and x can be negative.
      case HAlign::Center: line.x = pad + (inner_width - line.width) / 2; break;
      case HAlign::Right: line.x = pad + inner_width - line.width; break;
    }
    layout.lines.push_back(std::move(line));
  }
  return layout;
}

}  // namespace ks::report
