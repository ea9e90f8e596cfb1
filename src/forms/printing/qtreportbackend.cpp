#include "forms/printing/qtreportbackend.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QUrl>

#include "base/errors.h"
#include "forms/printing/frmpreview.h"
#include "forms/printing/reportprinter.h"

namespace ks {

QtReportBackend::QtReportBackend() = default;
QtReportBackend::~QtReportBackend() = default;

QWidget* QtReportBackend::Parent() const {
  return parent_ ? parent_.data() : QApplication::activeWindow();
}

QPrinter& QtReportBackend::Printer() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

void QtReportBackend::Preview(report::PreparedReport report) {
  TfrmPreview preview(std::move(report), *this, Parent());
  preview.exec();
}

void QtReportBackend::Print(const report::PreparedReport& report, const std::string& job_title) {
  QPrinter& printer = Printer();
  if (printer.outputFormat() == QPrinter::NativeFormat && QPrinterInfo::availablePrinters().isEmpty())
    throw Exception("Принтер не установлен");
  PrintReport(printer, report, QString::fromStdString(job_title), fit_to_paper_);
}

void QtReportBackend::PrintWithDialog(const report::PreparedReport& report, QWidget* parent) {
  QPrinter& printer = Printer();
  QPrintDialog dialog(&printer, parent ? parent : Parent());
  dialog.setMinMax(1, static_cast<int>(report.pages.size()));
  if (dialog.exec() != QDialog::Accepted) return;
  report::PreparedReport chosen;
  chosen.title = report.title;
  const int from = printer.fromPage() > 0 ? printer.fromPage() : 1;
  const int to = printer.toPage() > 0 ? printer.toPage() : static_cast<int>(report.pages.size());
  for (int p = from; p <= to && p <= static_cast<int>(report.pages.size()); ++p)
    chosen.pages.push_back(report.pages[static_cast<size_t>(p - 1)]);
  const int copies = printer.copyCount();
  for (int copy = 0; copy < copies; ++copy)
    PrintReport(printer, chosen, QString::fromUtf8(kPrintJobTitle), fit_to_paper_);
}

void QtReportBackend::OpenInEditor(const std::filesystem::path& file) {
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string()))))
    throw Exception("Не удалось открыть файл \"" + file.string() +
                    "\": нет программы для файлов этого типа");
}

void QtReportBackend::PrinterSetup() {
  QPrintDialog dialog(&Printer(), Parent());
  dialog.setWindowTitle(QStringLiteral("Настройка принтера"));
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
  dialog.exec();
}

void QtReportBackend::PageSetup(QWidget* parent) {
  QPageSetupDialog dialog(&Printer(), parent ? parent : Parent());
  if (dialog.exec() == QDialog::Accepted) fit_to_paper_ = true;
}

}  // namespace ks
