// The print pipeline's back end without a window (the command-line tool):
// text is measured with the painted fonts; previews, printers and editors
// are not there, and asking for one is an error.
#pragma once

#include "printing/reportbackend.h"
#include "render/qttextmeasurer.h"

namespace ks {

class OffscreenReportBackend : public IReportBackend {
 public:
  report::ITextMeasurer& Measurer() override { return measurer_; }
  void Preview(report::PreparedReport report) override;
  void Print(const report::PreparedReport& report) override;
  void OpenInEditor(const std::filesystem::path& file) override;
  bool CanOpenInEditor(const std::filesystem::path&) override { return false; }
  void PrinterSetup() override;

 private:
  QtTextMeasurer measurer_;
};

// Text measuring and PDF painting need a GUI application; a program without
// one gets its own, offscreen, so that it runs without a display.
void EnsureGuiApplication();

}  // namespace ks
