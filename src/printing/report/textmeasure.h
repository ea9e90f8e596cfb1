// Text measuring behind an interface: the program measures with the fonts
// it paints with (forms/), tests with a fixed-width measurer.
#pragma once

#include <string_view>

#include "printing/report/pagemodel.h"

namespace ks::report {

class ITextMeasurer {
 public:
  virtual ~ITextMeasurer() = default;
  // Width of one line of text, in millimetres.
  virtual double Width(const FontSpec& font, std::string_view utf8) = 0;
  // Distance between the tops of two lines, in millimetres.
  virtual double LineHeight(const FontSpec& font) = 0;
};

// Every character is size * char_factor mm wide and a line is
// size * line_factor mm high (10 pt: 2 mm per character, 4 mm per line).
class FixedWidthMeasurer : public ITextMeasurer {
 public:
  explicit FixedWidthMeasurer(double char_factor = 0.2, double line_factor = 0.4)
      : char_factor_(char_factor), line_factor_(line_factor) {}
  double Width(const FontSpec& font, std::string_view utf8) override;
  double LineHeight(const FontSpec& font) override { return font.size * line_factor_; }

 private:
  double char_factor_, line_factor_;
};

// Number of characters (code points) of a UTF-8 text.
size_t CharCount(std::string_view utf8);

}  // namespace ks::report
