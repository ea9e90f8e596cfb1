/*
 * Prints a prepared report as a single job. It names the job, sets one copy and full-page
 * painting, then paints each page in turn with a PagePainter. Each page is drawn either on its own
 * page layout or scaled into the printer's paper.
 */
#include "forms/printing/reportprinter.h"

#include <QPainter>
#include <QPrinter>

#include "base/errors.h"
#include "render/pagepainter.h"
#include "render/reportfiles.h"

namespace ks {

void PrintReport(QPrinter& printer, const report::PreparedReport& report, const QString& job_title,
                 bool fit_to_paper) {
  // An empty report starts no job at all.
  if (report.pages.empty()) return;
  printer.setDocName(job_title);
  // One copy per job; callers that want more repeat the call.
  printer.setCopyCount(1);
  printer.setFullPage(true);
  // The first page's layout is set before begin; each later one is set before its newPage.
  if (!fit_to_paper) printer.setPageLayout(PageLayoutOf(report.pages[0]));
  QPainter painter;
  if (!painter.begin(&printer)) throw Exception("Не удалось начать печать на принтере");
  PagePainter page_painter;
  for (size_t i = 0; i < report.pages.size(); ++i) {
    const report::Page& page = report.pages[i];
    if (i > 0) {
      if (!fit_to_paper) printer.setPageLayout(PageLayoutOf(page));
      printer.newPage();
    }
    // The page's natural size in device pixels at the printer's resolution.
    QRectF target = PageRectOn(page, printer.logicalDpiX(), printer.logicalDpiY());
    if (fit_to_paper) {
      const QRectF paper = printer.pageLayout().paintRectPixels(printer.resolution());
      // One uniform scale that fits the whole page on the paper, centred. A 2000 × 3000 px paint
      // area and a 2480 × 3508 px page give min(0.806, 0.855) = 0.806, so the page becomes 2000 ×
      // 2829 px with 85.5 px above and below.
      const double scale = std::min(paper.width() / target.width(), paper.height() / target.height());
      const QSizeF size(target.width() * scale, target.height() * scale);
      target = QRectF(paper.center() - QPointF(size.width() / 2, size.height() / 2), size);
    }
    page_painter.Paint(painter, page, target);
  }
  painter.end();
}

}  // namespace ks
