/*
 * Measures text widths and line heights in millimetres with Qt font metrics, caching the metrics
 * per font and the widths per text within each font.
 */
#include "render/qttextmeasurer.h"

#include "render/reportfont.h"

namespace ks {
namespace {

constexpr double kMmPerPoint = 25.4 / 72;
constexpr size_t kMaxCachedWidths = 20000;

std::string KeyOf(const report::FontSpec& f) {
  // The unit separator keeps the name from running into the size digits.
  return f.name + '\x1f' + std::to_string(f.size) + (f.bold ? "b" : "") + (f.italic ? "i" : "") +
         (f.underline ? "u" : "");
}

}  // namespace

QtTextMeasurer::Cached& QtTextMeasurer::For(const report::FontSpec& font) {
  const std::string key = KeyOf(font);
  auto it = fonts_.find(key);
  if (it == fonts_.end())
    it = fonts_.emplace(key, Cached{QFontMetricsF(ReportQFont(font, kPixelsPerPoint)), {}}).first;
  return it->second;
}

double QtTextMeasurer::Width(const report::FontSpec& font, std::string_view utf8) {
  // Empty text returns 0 before any font metrics are created.
  if (utf8.empty()) return 0;
  Cached& cached = For(font);
  const std::string text(utf8);
  if (auto it = cached.widths.find(text); it != cached.widths.end()) return it->second;
  const double px =
      cached.metrics.horizontalAdvance(QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size())));
  // Pixels go back to points, then to millimetres: 200 px / 20 = 10 pt, and 10 * 25.4 / 72 ≈ 3.53
  // mm.
  const double mm = px / kPixelsPerPoint * kMmPerPoint;
  // When a font's width cache reaches 20000 entries, it is emptied whole rather than trimmed.
  if (cached.widths.size() >= kMaxCachedWidths) cached.widths.clear();
  cached.widths.emplace(text, mm);
  return mm;
}

double QtTextMeasurer::LineHeight(const report::FontSpec& font) {
  return For(font).metrics.lineSpacing() / kPixelsPerPoint * kMmPerPoint;
}

}  // namespace ks
