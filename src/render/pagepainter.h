// Paints a page of the page model with QPainter: one painter for the
// preview window, the printer, PDF and PNG.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>

#include <memory>
#include <string>
#include <unordered_map>

#include "printing/report/pagemodel.h"

namespace ks {

class PagePainter {
 public:
  // Paints `page` so that its sheet (width x height mm) fills `target`
  // (in the painter's current coordinates).
  void Paint(QPainter& painter, const report::Page& page, const QRectF& target);

 private:
  void PaintText(QPainter& p, const report::PageText& t);
  void PaintLine(QPainter& p, const report::PageLine& l);
  void PaintRect(QPainter& p, const report::PageRect& r);
  void PaintPicture(QPainter& p, const report::PagePicture& pic);
  const QImage& ImageOf(const std::shared_ptr<const std::string>& data);

  struct DecodedImage {
    std::shared_ptr<const std::string> data;  // keeps the key alive
    QImage image;
  };
  std::unordered_map<const std::string*, DecodedImage> images_;
};

}  // namespace ks
