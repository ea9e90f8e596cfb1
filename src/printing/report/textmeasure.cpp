/*
 * Counts code points by skipping UTF-8 continuation bytes; the fixed-width measurer scales that
 * count by font size and factor.
 */
#include "printing/report/textmeasure.h"

namespace ks::report {

size_t CharCount(std::string_view utf8) {
  size_t n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

double FixedWidthMeasurer::Width(const FontSpec& font, std::string_view utf8) {
  return static_cast<double>(CharCount(utf8)) * font.size * char_factor_;
}

}  // namespace ks::report
