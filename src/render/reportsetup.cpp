/*
 * Fills the report registry with devices and functions, then stores the back end and the template
 * locations. TearDownReports clears only the back-end pointer.
 */
#include "render/reportsetup.h"

#include "printing/report/standardfunctions.h"
#include "printing/reportbackend.h"
#include "printing/reportdevice.h"
#include "printing/reportlib.h"
#include "printing/reportmodule.h"
#include "shell/appstate.h"
#include "shell/programfolder.h"

namespace ks {

void SetUpReports(IReportBackend& backend, const std::filesystem::path& exe) {
  TdtmReports& reports = Reports();
  RegisterPrintDevices(reports);
  report::RegisterStandardFunctions(reports.functions);
  RegisterReportLibrary(reports.functions);
  reports.backend = &backend;
  // A lambda, so the folder is read from the application state at each use.
  reports.reports_folder = [] { return App().ReportsFolder(); };
  reports.shipped_templates = ShippedTemplatesFolder(exe);
}

void TearDownReports() { Reports().backend = nullptr; }

}  // namespace ks
