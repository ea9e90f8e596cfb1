/*
 * Turns pages of the report page model into output: a PDF file of every page, a PNG image of one
 * page, or a printer job. Each page is painted by a PagePainter into a rectangle derived from its
 * size in millimetres and the device's resolution. Files are written through QSaveFile, so the
 * target is replaced only once the whole content is committed. Each failure throws an Exception
 * naming the path.
 */
#include "forms/reportoutput.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include "base/errors.h"
#include "forms/pagepainter.h"

namespace ks {
namespace {

constexpr double kMmPerInch = 25.4;
// At 1200 dpi a 210 mm wide page is 210 / 25.4 × 1200 ≈ 9921 px wide.
constexpr int kPdfResolution = 1200;

QPageSize SizeOf(const report::Page& page) {
  // ExactMatch keeps a custom size instead of snapping it to the nearest standard paper.
  return QPageSize(QSizeF(page.width, page.height), QPageSize::Millimeter, QString(),
                   QPageSize::ExactMatch);
}

QPageLayout LayoutOf(const report::Page& page) {
  // A sheet wider than high is a landscape sheet of the same paper.
  const bool landscape = page.width > page.height;
  // A 297 × 210 mm page becomes 210 × 297 mm paper turned to landscape.
  const QPageSize size = landscape ? QPageSize(QSizeF(page.height, page.width), QPageSize::Millimeter,
                                               QString(), QPageSize::ExactMatch)
                                   : SizeOf(page);
  // Zero margins leave the whole sheet paintable.
  return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0));
}

QRectF PageRectOn(const report::Page& page, double dpi_x, double dpi_y) {
  // A 210 mm width at 300 dpi is 210 / 25.4 × 300 ≈ 2480 px.
  return QRectF(0, 0, page.width / kMmPerInch * dpi_x, page.height / kMmPerInch * dpi_y);
}

[[noreturn]] void CannotWrite(const QString& path, const QString& reason) {
  throw Exception("Не удалось записать файл \"" + path.toStdString() + "\": " + reason.toStdString());
}

}  // namespace

void WriteReportPdf(const report::PreparedReport& report, const QString& path) {
  // An exception thrown before commit leaves an existing target file as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) CannotWrite(path, file.errorString());
  {
    QPdfWriter writer(&file);
    writer.setResolution(kPdfResolution);
    writer.setTitle(QString::fromStdString(report.title));
    writer.setCreator(QStringLiteral("Документор"));
    // The first page's layout is set before begin; each later page sets its own before newPage.
    if (!report.pages.empty()) writer.setPageLayout(LayoutOf(report.pages[0]));
    QPainter painter;
    if (!painter.begin(&writer)) CannotWrite(path, QStringLiteral("ошибка вывода PDF"));
    PagePainter page_painter;
    for (size_t i = 0; i < report.pages.size(); ++i) {
      const report::Page& page = report.pages[i];
      if (i > 0) {
        writer.setPageLayout(LayoutOf(page));
        writer.newPage();
      }
      page_painter.Paint(painter, page, PageRectOn(page, kPdfResolution, kPdfResolution));
    }
    painter.end();
  }
  if (!file.commit()) CannotWrite(path, file.errorString());
}

QImage RenderPageImage(const report::Page& page, double dpi) {
  const QRectF rect = PageRectOn(page, dpi, dpi);
  // At least 1 × 1 px, so a page with zero size still gives a valid image.
  QImage image(qMax(1, qRound(rect.width())), qMax(1, qRound(rect.height())),
               QImage::Format_RGB32);
  // Converts dpi to dots per metre, which PNG stores: 96 dpi gives 96 / 25.4 × 1000 ≈ 3780.
  image.setDotsPerMeterX(qRound(dpi / kMmPerInch * 1000));
  image.setDotsPerMeterY(qRound(dpi / kMmPerInch * 1000));
  // RGB32 has no alpha channel, and the white fill serves as the paper.
  image.fill(Qt::white);
  QPainter painter(&image);
  PagePainter().Paint(painter, page, QRectF(0, 0, image.width(), image.height()));
  return image;
}

void WritePagePng(const report::Page& page, const QString& path, double dpi) {
  const QImage image = RenderPageImage(page, dpi);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) CannotWrite(path, file.errorString());
  // The image is encoded straight into the save file, which is committed only when encoding
  // succeeded.
  if (!image.save(&file, "PNG")) CannotWrite(path, QStringLiteral("ошибка записи PNG"));
  if (!file.commit()) CannotWrite(path, file.errorString());
}

// Prints every page as one job with a single copy and full-page painting; an empty report starts
// no job.
void PrintReport(QPrinter& printer, const report::PreparedReport& report,
                 const QString& job_title, bool fit_to_paper) {
  if (report.pages.empty()) return;
  printer.setDocName(job_title);
  printer.setCopyCount(1);
  printer.setFullPage(true);
  // Unless fitting, the first page's layout is set before begin and each later one before its
  // newPage.
  if (!fit_to_paper) printer.setPageLayout(LayoutOf(report.pages[0]));
  QPainter painter;
  if (!painter.begin(&printer)) throw Exception("Не удалось начать печать на принтере");
  PagePainter page_painter;
  for (size_t i = 0; i < report.pages.size(); ++i) {
    const report::Page& page = report.pages[i];
    if (i > 0) {
      if (!fit_to_paper) printer.setPageLayout(LayoutOf(page));
      printer.newPage();
    }
    QRectF target = PageRectOn(page, printer.logicalDpiX(), printer.logicalDpiY());
    if (fit_to_paper) {
      const QRectF paper = printer.pageLayout().paintRectPixels(printer.resolution());
      // The smaller ratio fits the whole page on the paper, and the next lines centre it on the
      // paint area.
      const double scale = std::min(paper.width() / target.width(), paper.height() / target.height());
      const QSizeF size(target.width() * scale, target.height() * scale);
      target = QRectF(paper.center() - QPointF(size.width() / 2, size.height() / 2), size);
    }
    page_painter.Paint(painter, page, target);
  }
  painter.end();
}

}  // namespace ks
