// Text measuring with the fonts the page painter uses.
#pragma once

#include <QFontMetricsF>

#include <string>
#include <unordered_map>

#include "printing/report/textmeasure.h"

namespace ks {

class QtTextMeasurer : public report::ITextMeasurer {
 public:
  double Width(const report::FontSpec& font, std::string_view utf8) override;
  double LineHeight(const report::FontSpec& font) override;

  // Fonts are measured at this many pixels per point (large, so that
  // rounding of glyph advances does not show).
  static constexpr double kPixelsPerPoint = 20;

 private:
  struct Cached {
    QFontMetricsF metrics;
    std::unordered_map<std::string, double> widths;  // mm by text
  };
  Cached& For(const report::FontSpec& font);

  std::unordered_map<std::string, Cached> fonts_;
};

}  // namespace ks
