// The page model on paper and in files: the printer, PDF (fonts embedded)
// and PNG pictures of single pages.
#pragma once

#include <QImage>
#include <QString>

#include "printing/pagemodel.h"

class QPrinter;

namespace ks {

// Each page on its own sheet size. Written to a temporary file and renamed.
void WriteReportPdf(const report::PreparedReport& report, const QString& path);

QImage RenderPageImage(const report::Page& page, double dpi);
void WritePagePng(const report::Page& page, const QString& path, double dpi = 150);

// Prints every page on `printer` as one job. With `fit_to_paper` the pages
// are scaled into the printer's paper (kept from the page setup dialog);
// otherwise each page asks for its own sheet size.
void PrintReport(QPrinter& printer, const report::PreparedReport& report,
                 const QString& job_title, bool fit_to_paper);

}  // namespace ks
