// The device that prints our own report templates (.ksr): it loads the
// template, prepares it against the report variables, the printable
// object's values and datasets, and hands the page model to the back end.
#pragma once

#include <optional>

#include "printing/printdevice.h"
#include "printing/report/reporttemplate.h"
#include "printing/reportmodule.h"

namespace ks {

class TksReportPrint : public TksCustomPrint {
 public:
  using TksCustomPrint::TksCustomPrint;

  // Prepares one copy with the report variables as they are.
  report::PreparedReport Prepare();

 protected:
  // Copies: the report settings' count when the object has them, else its
  // copy count. Each copy is a job of its own with COPY_N = 1, 2, ...
  void DoPrint() override;
  void DoPreview() override;
  // Opens the template file with the desktop's application; the file is not
  // read, so a damaged template can still be mended.
  void DoDesign() override;

 private:
  const report::ReportTemplate& Template();
  std::optional<report::ReportTemplate> template_;
};

// Registers the devices of the core: our report templates (kind 0) and
// export procedures (kind 3).
void RegisterPrintDevices(TdtmReports& module);

}  // namespace ks
