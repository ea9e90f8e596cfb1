/*
 * Paints page-model pages with QPainter in a coordinate system of hundredths of a millimetre.
 * Paint scales that system onto the target rectangle and sends each item, by its variant type, to
 * the text, line, rectangle or picture routine. Decoded pictures are cached for the life of a
 * PagePainter, so one painter reused across pages decodes shared picture data once.
 */
#include "render/pagepainter.h"

#include <QFontMetricsF>
#include <QPen>

#include <variant>

#include "render/reportfont.h"

namespace ks {
namespace {

// Painting works in hundredths of a millimetre, so that fonts and pens are
// set in whole logical units with room to spare.
constexpr double kUnits = 100;
// Painter units per point: 100 * 25.4 / 72 ≈ 35.28, so a font sized with this factor comes out at
// its true millimetre size.
constexpr double kPixelsPerPoint = kUnits * 25.4 / 72;
constexpr double kTolerance = 0.01;  // mm

QColor ToQColor(report::Color c) { return QColor::fromRgba(c); }
// A colour is ARGB, and an alpha byte of zero means the item or part is not drawn.
bool Visible(report::Color c) { return (c >> 24) != 0; }
QRectF Units(const report::RectMM& r) {
  return QRectF(r.x * kUnits, r.y * kUnits, r.width * kUnits, r.height * kUnits);
}

QPen PenOf(double width_mm, report::Color color) {
  QPen pen(ToQColor(color));
  pen.setWidthF(width_mm * kUnits);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

void PaintFrame(QPainter& p, const report::PageText& t) {
  const report::Frame& f = t.frame;
  if (!f.sides || f.width <= 0 || !Visible(f.color)) return;
  QPen pen = PenOf(f.width, f.color);
  // Square caps extend each side by half the pen width, so the frame's corners close.
  pen.setCapStyle(Qt::SquareCap);
  p.setPen(pen);
  const QRectF r = Units(t.box);
  if (f.sides & report::kFrameLeft) p.drawLine(r.topLeft(), r.bottomLeft());
  if (f.sides & report::kFrameTop) p.drawLine(r.topLeft(), r.topRight());
  if (f.sides & report::kFrameRight) p.drawLine(r.topRight(), r.bottomRight());
  if (f.sides & report::kFrameBottom) p.drawLine(r.bottomLeft(), r.bottomRight());
}

}  // namespace

void PagePainter::Paint(QPainter& painter, const report::Page& page, const QRectF& target) {
  painter.save();
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
  painter.translate(target.topLeft());
  // Example: an A4 page (210 mm) painted into a target 9921 pixels wide gives a scale of 9921 /
  // 21000 ≈ 0.47.
  painter.scale(target.width() / (page.width * kUnits), target.height() / (page.height * kUnits));
  for (const report::PageItem& item : page.items) {
    std::visit(
        [&](const auto& i) {
          using T = std::decay_t<decltype(i)>;
          if constexpr (std::is_same_v<T, report::PageText>) PaintText(painter, i);
          if constexpr (std::is_same_v<T, report::PageLine>) PaintLine(painter, i);
          if constexpr (std::is_same_v<T, report::PageRect>) PaintRect(painter, i);
          if constexpr (std::is_same_v<T, report::PagePicture>) PaintPicture(painter, i);
        },
        item);
  }
  painter.restore();
}

void PagePainter::PaintText(QPainter& p, const report::PageText& t) {
  if (Visible(t.fill)) p.fillRect(Units(t.box), ToQColor(t.fill));
  if (!t.lines.empty()) {
    // On a quarter turn the text runs along the box's height, so the frame's width and height
    // swap.
    const bool turned = t.rotation == 90 || t.rotation == 270;
    const double fw = turned ? t.box.height : t.box.width;
    const double fh = turned ? t.box.width : t.box.height;
    p.save();
    // The origin moves to the box centre and the rotation is applied there. Qt turns clockwise for
    // positive angles, so the angle is negated. The origin then moves to the rotated frame's
    // top-left corner, where line coordinates start.
    p.translate((t.box.x + t.box.width / 2) * kUnits, (t.box.y + t.box.height / 2) * kUnits);
    if (t.rotation) p.rotate(-t.rotation);
    p.translate(-fw / 2 * kUnits, -fh / 2 * kUnits);
    bool overflows = false;
    // A clip is set only when some line crosses the frame by more than 0.01 mm, so text that fits
    // is drawn unclipped.
    for (const report::TextLine& line : t.lines)
      overflows = overflows || line.x < -kTolerance || line.x + line.width > fw + kTolerance ||
                  line.y + t.line_height > fh + kTolerance;
    if (overflows) p.setClipRect(QRectF(0, 0, fw * kUnits, fh * kUnits), Qt::IntersectClip);
    const QFont font = ReportQFont(t.font, kPixelsPerPoint);
    p.setFont(font);
    p.setPen(ToQColor(t.font.color));
    // A line's y is its top, and adding the ascent gives the baseline that drawText expects.
    const double ascent = QFontMetricsF(font).ascent();
    for (const report::TextLine& line : t.lines)
      if (!line.text.empty())
        p.drawText(QPointF(line.x * kUnits, line.y * kUnits + ascent), QString::fromStdString(line.text));
    p.restore();
  }
  // The frame is drawn after the painter state is restored, so it is unrotated and lies over the
  // text.
  PaintFrame(p, t);
}

void PagePainter::PaintLine(QPainter& p, const report::PageLine& l) {
  if (l.width <= 0 || !Visible(l.color)) return;
  QPen pen = PenOf(l.width, l.color);
  if (l.style != report::LineStyle::Solid)
    pen.setStyle(l.style == report::LineStyle::Dash ? Qt::DashLine : Qt::DotLine);
  p.setPen(pen);
  p.drawLine(QPointF(l.x1 * kUnits, l.y1 * kUnits), QPointF(l.x2 * kUnits, l.y2 * kUnits));
}

void PagePainter::PaintRect(QPainter& p, const report::PageRect& r) {
  const bool outline = r.line_width > 0 && Visible(r.color);
  if (!outline && !Visible(r.fill)) return;
  if (!outline) {
    p.fillRect(Units(r.box), ToQColor(r.fill));
    return;
  }
  p.setPen(PenOf(r.line_width, r.color));
  p.setBrush(Visible(r.fill) ? QBrush(ToQColor(r.fill)) : QBrush(Qt::NoBrush));
  p.drawRect(Units(r.box));
  // The brush is reset so later items do not inherit this fill.
  p.setBrush(Qt::NoBrush);
}

const QImage& PagePainter::ImageOf(const std::shared_ptr<const std::string>& data) {
  // The cache is keyed by the string's address. Each entry holds the shared_ptr, so that address
  // cannot be reused by other data while it is cached. A failed decode is cached too, as a null
  // image.
  auto it = images_.find(data.get());
  if (it == images_.end()) {
    QImage image =
        QImage::fromData(reinterpret_cast<const uchar*>(data->data()), static_cast<int>(data->size()));
    it = images_.emplace(data.get(), DecodedImage{data, std::move(image)}).first;
  }
  return it->second.image;
}

void PagePainter::PaintPicture(QPainter& p, const report::PagePicture& pic) {
  if (!pic.data) return;
  const QImage& image = ImageOf(pic.data);
  QRectF box = Units(pic.box);
  if (image.isNull()) {  // not a picture Qt can read: a crossed box
    p.setPen(PenOf(0.2, report::kBlack));
    p.drawRect(box);
    p.drawLine(box.topLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomLeft());
    return;
  }
  // Example: a 100x50 box and a 200x200 image give a scale of min(0.5, 0.25) = 0.25, so a 50x50
  // image is centred in the box.
  if (pic.keep_aspect && image.width() > 0 && image.height() > 0) {
    const double scale = std::min(box.width() / image.width(), box.height() / image.height());
    const QSizeF size(image.width() * scale, image.height() * scale);
    box = QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
  }
  p.drawImage(box, image);
}

}  // namespace ks
