// The page model on paper.
#pragma once

#include <QString>

#include "printing/report/pagemodel.h"

class QPrinter;

namespace ks {

// Prints every page on `printer` as one job. With `fit_to_paper` the pages
// are scaled into the printer's paper (kept from the page setup dialog);
// otherwise each page asks for its own sheet size.
void PrintReport(QPrinter& printer, const report::PreparedReport& report, const QString& job_title,
                 bool fit_to_paper);

}  // namespace ks
