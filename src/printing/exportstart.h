// The archive's "Экспорт": what it hands to the export wizard and how the
// wizard is started. The wizard itself belongs to the exchange part, which
// installs it in the report module; until one is installed, or while no
// archive export procedure is registered for the kind, there is nothing to
// offer and the archive hides the button.
#pragma once

#include <cstdint>
#include <functional>

#include "documents/varlist.h"
#include "printing/ksdocument.h"

namespace ks {

class TdtmReports;

// The wizard values the archive sets ("fType", "Document", "DocUID").
struct ExportRequest {
  int doc_type = 0;                 // fType: the kind's type code
  IKSDocument* document = nullptr;  // Document: the archive list as a printable object
  int64_t doc_uid = 0;              // DocUID: the archive's current document, 0 when none
};

// Runs the wizard over its values (fType and DocUID set, the document in
// the request); true when it finished.
using ExportWizard = std::function<bool(const ExportRequest& request, TksVarList& values)>;

// The values the wizard starts with.
TksVarList ExportWizardValues(const ExportRequest& request);

// Whether "Экспорт" has anything to offer for a type code: a wizard is
// installed and an archive export procedure is registered for the type.
bool ExportOffered(const TdtmReports& reports, int doc_type);

// Makes an export-procedure device over the request's document current,
// with the template flags STANDALONE, runs the installed wizard and puts
// the previous flags and device back, also when the wizard fails.
bool StartExport(TdtmReports& reports, const ExportRequest& request);

}  // namespace ks
