/*
 * Prepares and starts the export wizard. ExportOffered checks the procedure registry for an
 * archive procedure of a type. StartExport temporarily installs an export-procedure device and
 * standalone flags in the report module, then puts both back through a scope guard.
 */
#include "printing/exportstart.h"

#include "base/errors.h"
#include "printing/procprint.h"
#include "printing/reportmodule.h"
#include "printing/templatelist.h"

namespace ks {

TksVarList ExportWizardValues(const ExportRequest& request) {
  TksVarList values;
  values.Set("fType", Value(request.doc_type));
  values.Set("DocUID", Value(request.doc_uid));
  return values;
}

bool ExportOffered(const TdtmReports& reports, int doc_type) {
  if (!reports.export_wizard) return false;
  // The presence of a single archive procedure is enough, so one Next() call answers the question.
  TksProcPrintIterator procedures(reports.procedures, doc_type, /*archive=*/true);
  return procedures.Next() != nullptr;
}

bool StartExport(TdtmReports& reports, const ExportRequest& request) {
  if (!reports.export_wizard) throw Exception("Мастер экспорта недоступен");
  TksProcPrintDevice device(reports.procedures, request.document, "");
  // The guard captures the current flags and device when it is built and writes them back on every
  // exit, including an exception from the wizard.
  struct Restore {
    TdtmReports& reports;
    int flags = reports.current_flags;
    TksCustomPrint* device = reports.current_device;
    ~Restore() {
      reports.current_flags = flags;
      reports.current_device = device;
    }
  } restore{reports};
  reports.current_flags = kFlagStandalone | DeviceFlags(kDeviceProc);
  reports.current_device = &device;
  TksVarList values = ExportWizardValues(request);
  return reports.export_wizard(request, values);
}

}  // namespace ks
