/*
 * Paints one report page as a white sheet with a shadow on a dark background. The widget's size
 * follows the page size in millimetres times the scale, plus a fixed margin. Each change of page
 * or scale resizes it, so the enclosing scroll area adjusts its scroll bars.
 */
#include "forms/printing/pageview.h"

#include <QPainter>

namespace ks {

TPageView::TPageView(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(false);
  // Opaque because paintEvent fills the whole rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPageView::SetPage(const report::Page* page) {
  page_ = page;
  resize(sizeHint());
  update();
}

void TPageView::SetScale(double pixels_per_mm) {
  scale_ = pixels_per_mm;
  resize(sizeHint());
  update();
}

QRectF TPageView::SheetRect() const {
  if (!page_) return {};
  // A 210 × 297 mm page at scale 3 gives a 630 × 891 px sheet placed at (12, 12).
  return QRectF(kMargin, kMargin, page_->width * scale_, page_->height * scale_);
}

QSize TPageView::sizeHint() const {
  const QRectF sheet = SheetRect();
  // The same page gives a 654 × 915 px widget; with no page the size is 24 × 24.
  return QSize(qCeil(sheet.width()) + 2 * kMargin, qCeil(sheet.height()) + 2 * kMargin);
}

void TPageView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Dark));
  if (!page_) return;
  const QRectF sheet = SheetRect();
  // The shadow is drawn 3 px down and right before the sheet, so only its lower and right edges
  // stay visible.
  p.fillRect(sheet.translated(3, 3), QColor(0, 0, 0, 60));
  p.fillRect(sheet, Qt::white);
  // The clip keeps the page's content from spilling onto the margin.
  p.setClipRect(sheet);
  painter_.Paint(p, *page_, sheet);
}

}  // namespace ks
