/*
 * Writes prepared report pages to PDF and renders them to images or PNG files, all through
 * PagePainter. Each page's size comes from its own millimetre dimensions, so pages of one PDF can
 * differ in size and orientation. Files are written through QSaveFile, so any failing step throws
 * before commit and leaves an existing file as it was.
 */
#include "render/reportfiles.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "base/errors.h"
#include "render/pagepainter.h"

namespace ks {
namespace {

constexpr double kMmPerInch = 25.4;
constexpr int kPdfResolution = 1200;

QPageSize SizeOf(const report::Page& page) {
  return QPageSize(QSizeF(page.width, page.height), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

[[noreturn]] void CannotWrite(const QString& path, const QString& reason) {
  throw Exception("Не удалось записать файл \"" + path.toStdString() + "\": " + reason.toStdString());
}

}  // namespace

QPageLayout PageLayoutOf(const report::Page& page) {
  // A sheet wider than high is a landscape sheet of the same paper.
  const bool landscape = page.width > page.height;
  // Example: a 297x210 page becomes 210x297 paper in landscape, with zero margins so the page
  // rectangle covers the whole sheet.
  const QPageSize size = landscape ? QPageSize(QSizeF(page.height, page.width), QPageSize::Millimeter,
                                               QString(), QPageSize::ExactMatch)
                                   : SizeOf(page);
  return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

QRectF PageRectOn(const report::Page& page, double dpi_x, double dpi_y) {
  return QRectF(0, 0, page.width / kMmPerInch * dpi_x, page.height / kMmPerInch * dpi_y);
}

void WriteReportPdf(const report::PreparedReport& report, const QString& path) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) CannotWrite(path, file.errorString());
  {
    QPdfWriter writer(&file);
    writer.setResolution(kPdfResolution);
    writer.setTitle(QString::fromStdString(report.title));
    writer.setCreator(QStringLiteral("Документор"));
    // The first page's layout has to be set before the painter begins; later pages set theirs just
    // before newPage.
    if (!report.pages.empty()) writer.setPageLayout(PageLayoutOf(report.pages[0]));
    QPainter painter;
    if (!painter.begin(&writer)) CannotWrite(path, QStringLiteral("ошибка вывода PDF"));
    PagePainter page_painter;
    for (size_t i = 0; i < report.pages.size(); ++i) {
      const report::Page& page = report.pages[i];
      if (i > 0) {
        writer.setPageLayout(PageLayoutOf(page));
        writer.newPage();
      }
      page_painter.Paint(painter, page, PageRectOn(page, kPdfResolution, kPdfResolution));
    }
    painter.end();
  }
  // The inner block has already destroyed the writer, so all of its output is in the file before
  // the commit.
  if (!file.commit()) CannotWrite(path, file.errorString());
}

QImage RenderPageImage(const report::Page& page, double dpi) {
  const QRectF rect = PageRectOn(page, dpi, dpi);
  // Each side is at least one pixel; 210 mm at 96 dpi gives 210 / 25.4 * 96 ≈ 794 pixels.
  QImage image(qMax(1, qRound(rect.width())), qMax(1, qRound(rect.height())), QImage::Format_RGB32);
  // Dots per metre: 96 dpi gives 96 / 25.4 * 1000 ≈ 3780.
  image.setDotsPerMeterX(qRound(dpi / kMmPerInch * 1000));
  image.setDotsPerMeterY(qRound(dpi / kMmPerInch * 1000));
  // RGB32 has no transparency, so the sheet starts white and the items paint over it.
  image.fill(Qt::white);
  QPainter painter(&image);
  PagePainter().Paint(painter, page, QRectF(0, 0, image.width(), image.height()));
  return image;
}

void WritePagePng(const report::Page& page, const QString& path, double dpi) {
  const QImage image = RenderPageImage(page, dpi);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) CannotWrite(path, file.errorString());
  if (!image.save(&file, "PNG")) CannotWrite(path, QStringLiteral("ошибка записи PNG"));
  if (!file.commit()) CannotWrite(path, file.errorString());
}

}  // namespace ks
