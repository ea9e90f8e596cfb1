// Saving a prepared report to a file from the program's windows: the save
// dialog proposes the report's title as the name (and starts where the last
// file was saved); the chosen name gets its extension.
#pragma once

#include <QString>

#include "printing/report/pagemodel.h"

namespace ks {

enum class ReportFileKind { Pdf, Png };

// The file chosen for the report, empty when cancelled.
QString AskReportFile(const report::PreparedReport& report, ReportFileKind kind);

// Every page into a PDF file the user chooses; false when cancelled.
bool SaveReportPdf(const report::PreparedReport& report);

}  // namespace ks
