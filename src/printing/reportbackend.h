// What the print pipeline needs from the program around it: text measuring
// with the fonts pages are painted with, the preview window, the printer and
// the desktop's default application. forms/ implements it with Qt; tests
// record what they are given.
#pragma once

#include <filesystem>
#include <string>

#include "printing/report/pagemodel.h"
#include "printing/report/textmeasure.h"

namespace ks {

class IReportBackend {
 public:
  virtual ~IReportBackend() = default;
  virtual report::ITextMeasurer& Measurer() = 0;
  // Shows the prepared report; the window may print or save it.
  virtual void Preview(report::PreparedReport report) = 0;
  // Prints all pages, one copy, as one job named by the report's title.
  virtual void Print(const report::PreparedReport& report) = 0;
  // Opens a template file with the desktop's application for it.
  virtual void OpenInEditor(const std::filesystem::path& file) = 0;
  // Whether the desktop has an application for such a file ("Редактор" is
  // offered only then).
  virtual bool CanOpenInEditor(const std::filesystem::path& file) = 0;
  // The printer setup dialog.
  virtual void PrinterSetup() = 0;
};

}  // namespace ks
