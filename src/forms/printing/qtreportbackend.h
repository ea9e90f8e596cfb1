// The Qt program's back end of the print pipeline: font metrics of the
// painted fonts, the preview window, the printer with its setup and page
// setup dialogs, and the desktop's default application for templates.
#pragma once

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>

#include "printing/reportbackend.h"
#include "render/qttextmeasurer.h"

class QPrinter;

namespace ks {

class QtReportBackend : public IReportBackend {
 public:
  QtReportBackend();
  ~QtReportBackend() override;

  report::ITextMeasurer& Measurer() override { return measurer_; }
  void Preview(report::PreparedReport report) override;
  // Without a printer: says so and offers to save the report as PDF.
  void Print(const report::PreparedReport& report) override;
  void OpenInEditor(const std::filesystem::path& file) override;
  bool CanOpenInEditor(const std::filesystem::path& file) override;
  void PrinterSetup() override;

  // From the preview window: the printer dialog first (printer, pages).
  void PrintWithDialog(const report::PreparedReport& report, QWidget* parent);
  // The page setup dialog; once confirmed, pages are fitted to its paper.
  void PageSetup(QWidget* parent);

  // The window dialogs belong to (the active window when none).
  void SetParentWindow(QWidget* parent) { parent_ = parent; }

 private:
  QPrinter& Printer();
  QWidget* Parent() const;
  bool HasPrinter();
  void OfferPdfInstead(const report::PreparedReport& report);

  QtTextMeasurer measurer_;
  std::unique_ptr<QPrinter> printer_;
  bool fit_to_paper_ = false;
  QPointer<QWidget> parent_;
  std::map<QString, bool> editors_;  // by file type: an application opens it
};

inline constexpr const char* kNoPrinterQuestion = "Принтер не установлен. Сохранить документ в файл PDF?";

}  // namespace ks
