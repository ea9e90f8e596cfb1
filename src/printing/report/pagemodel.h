// The page model: a prepared report as pages of positioned items with their
// final texts, fonts and frames. Every length is in millimetres from the
// top-left corner of the page. The model is plain data; forms/ paints it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace ks::report {

// 0xAARRGGBB; alpha 0 means "none" (no fill, no line).
using Color = uint32_t;
inline constexpr Color kNoColor = 0;
inline constexpr Color kBlack = 0xFF000000;
inline constexpr Color kWhite = 0xFFFFFFFF;

struct RectMM {
  double x = 0, y = 0, width = 0, height = 0;
  double Right() const { return x + width; }
  double Bottom() const { return y + height; }
  bool operator==(const RectMM&) const = default;
};

struct FontSpec {
  std::string name = "Arial";
  double size = 10;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  Color color = kBlack;
  bool operator==(const FontSpec&) const = default;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// What a fixed text box does with a text that does not fit it: Clip keeps
// the lines that fit (a word wider than the box is broken between
// characters); Shrink prints the text in a smaller font, as large as lets
// every line fit without breaking any word (an account number stays whole).
enum class TextFit { Clip, Shrink };

// Frame sides of a text box.
enum FrameSide : uint8_t { kFrameLeft = 1, kFrameTop = 2, kFrameRight = 4, kFrameBottom = 8, kFrameAll = 15 };

struct Frame {
  uint8_t sides = 0;
  double width = 0.2;  // mm
  Color color = kBlack;
  bool operator==(const Frame&) const = default;
};

// One laid-out line of a text box, in the box's own frame: for a rotated
// box that frame is turned with the text (see PageText::rotation).
struct TextLine {
  std::string text;
  double x = 0;      // left edge of the line's ink box, from the frame's left
  double y = 0;      // top of the line, from the frame's top
  double width = 0;  // measured width
};

struct PageText {
  std::string name;  // the template object's name
  RectMM box;        // on the page
  FontSpec font;
  Frame frame;
  Color fill = kNoColor;
  // 0, 90, 180 or 270 degrees counter-clockwise. The text frame of a box
  // turned by 90 or 270 is box.height wide and box.width high.
  int rotation = 0;
  double line_height = 0;  // mm
  std::vector<TextLine> lines;
  // The whole text as evaluated (before wrapping), for search and tests.
  std::string text;
};

// How a line is drawn: solid, in dashes (a cut line) or in dots.
enum class LineStyle { Solid, Dash, Dot };

struct PageLine {
  std::string name;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double width = 0.2;  // mm
  Color color = kBlack;
  LineStyle style = LineStyle::Solid;
};

struct PageRect {
  std::string name;
  RectMM box;
  double line_width = 0.2;  // mm; 0 draws no outline
  Color color = kBlack;     // outline
  Color fill = kNoColor;
};

struct PagePicture {
  std::string name;
  RectMM box;
  bool keep_aspect = true;
  // The encoded image (PNG, JPEG, BMP...), shared by every copy of the object.
  std::shared_ptr<const std::string> data;
};

using PageItem = std::variant<PageText, PageLine, PageRect, PagePicture>;

struct Page {
  double width = 210, height = 297;  // mm
  std::vector<PageItem> items;       // in drawing order
};

struct PreparedReport {
  std::string title;
  std::vector<Page> pages;
};

}  // namespace ks::report
