/*
 * Implements the report back end with Qt. One high-resolution QPrinter, created on first use,
 * keeps the user's choices across printer setup, page setup and later prints. Dialogs use the
 * window set through SetParentWindow, or the active window when none is set or it has been
 * destroyed. Both print paths check HasPrinter first and offer a PDF file instead. Outside
 * Windows, whether a template can be opened is asked once per file type and cached.
 */
#include "forms/printing/qtreportbackend.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMimeDatabase>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QUrl>

#include "base/errors.h"
#include "base/userinterface.h"
#include "forms/printing/frmpreview.h"
#include "forms/printing/reportprinter.h"
#include "forms/printing/savereport.h"

namespace ks {

QtReportBackend::QtReportBackend() = default;
QtReportBackend::~QtReportBackend() = default;

// QPointer turns null when its window is deleted, so a destroyed parent falls back to the active
// window.
QWidget* QtReportBackend::Parent() const { return parent_ ? parent_.data() : QApplication::activeWindow(); }

QPrinter& QtReportBackend::Printer() {
  // Reused after creation, so the settings from either setup dialog carry over to every later
  // print.
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

void QtReportBackend::Preview(report::PreparedReport report) {
  TfrmPreview preview(std::move(report), *this, Parent());
  // Modal. The preview prints through this same back end, and so with the same printer.
  preview.exec();
}

bool QtReportBackend::HasPrinter() {
  // Without a print system Qt's printer writes PDF: a printer only once a
  // file was chosen for it in the printer setup.
  QPrinter& printer = Printer();
  if (printer.outputFormat() == QPrinter::PdfFormat) return !printer.outputFileName().isEmpty();
  return !QPrinterInfo::availablePrinters().isEmpty();
}

void QtReportBackend::OfferPdfInstead(const report::PreparedReport& report) {
  if (UI().Confirm(kNoPrinterQuestion, MessageKind::Warning)) SaveReportPdf(report);
}

void QtReportBackend::Print(const report::PreparedReport& report) {
  if (!HasPrinter()) return OfferPdfInstead(report);
  PrintReport(Printer(), report, QString::fromStdString(report.title), fit_to_paper_);
}

void QtReportBackend::PrintWithDialog(const report::PreparedReport& report, QWidget* parent) {
  if (!HasPrinter()) return OfferPdfInstead(report);
  QPrinter& printer = Printer();
  // The job's name, and the name a print to a file proposes, is the report's title.
  printer.setDocName(QString::fromStdString(report.title));
  QPrintDialog dialog(&printer, parent ? parent : Parent());
  // The dialog offers pages 1 to the report's page count.
  dialog.setMinMax(1, static_cast<int>(report.pages.size()));
  if (dialog.exec() != QDialog::Accepted) return;
  report::PreparedReport chosen;
  chosen.title = report.title;
  // A page of 0 means no range was chosen. With a range of 2 to 3 of 5 pages, pages 2 and 3 are
  // copied; a range ending past the last page stops there.
  const int from = printer.fromPage() > 0 ? printer.fromPage() : 1;
  const int to = printer.toPage() > 0 ? printer.toPage() : static_cast<int>(report.pages.size());
  for (int p = from; p <= to && p <= static_cast<int>(report.pages.size()); ++p)
    chosen.pages.push_back(report.pages[static_cast<size_t>(p - 1)]);
  // Copies are printed as repeated whole jobs, since PrintReport sets the printer's count to 1.
  // For example, 2 copies of 3 pages give two jobs of 3 pages each.
  const int copies = printer.copyCount();
  for (int copy = 0; copy < copies; ++copy)
    PrintReport(printer, chosen, QString::fromStdString(report.title), fit_to_paper_);
}

bool QtReportBackend::CanOpenInEditor(const std::filesystem::path& file) {
#ifdef Q_OS_WIN
  // On Windows every file is offered; a failure to open shows up in OpenInEditor.
  Q_UNUSED(file);
  return true;
#else
  // The desktop's default application for the file's type, as xdg-open
  // would choose it; asked once per type.
  const QString type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(file.string())).name();
  if (auto known = editors_.find(type); known != editors_.end()) return known->second;
  QProcess query;
  query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type});
  // The query is given 3 seconds. A timeout, crash, non-zero exit or empty output all mean no
  // application, and that answer is cached as well.
  const bool found = query.waitForFinished(3000) && query.exitStatus() == QProcess::NormalExit &&
                     query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
  editors_[type] = found;
  return found;
#endif
}

void QtReportBackend::OpenInEditor(const std::filesystem::path& file) {
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string()))))
    throw Exception("Не удалось открыть файл \"" + file.string() + "\": нет программы для файлов этого типа");
}

void QtReportBackend::PrinterSetup() {
  QPrintDialog dialog(&Printer(), Parent());
  dialog.setWindowTitle(QStringLiteral("Настройка принтера"));
  // Printing to a file is offered, so where Qt's printer writes PDF, a file chosen here makes
  // HasPrinter true.
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
  dialog.exec();
}

void QtReportBackend::PageSetup(QWidget* parent) {
  QPageSetupDialog dialog(&Printer(), parent ? parent : Parent());
  // Once accepted, fit_to_paper_ stays true for every later print by this back end; cancelling
  // changes nothing.
  if (dialog.exec() == QDialog::Accepted) fit_to_paper_ = true;
}

}  // namespace ks
