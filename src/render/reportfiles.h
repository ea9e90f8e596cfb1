// The page model in files: PDF (fonts embedded) and PNG pictures of single
// pages, and the page geometry the printer shares with them.
#pragma once

#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QString>

#include "printing/report/pagemodel.h"

namespace ks {

// Each page on its own sheet size. Written to a temporary file and renamed.
void WriteReportPdf(const report::PreparedReport& report, const QString& path);

QImage RenderPageImage(const report::Page& page, double dpi);
void WritePagePng(const report::Page& page, const QString& path, double dpi = 150);

// The sheet of a page: its size in millimetres, landscape when wider than high.
QPageLayout PageLayoutOf(const report::Page& page);
// A page's rectangle in device pixels at the given resolution.
QRectF PageRectOn(const report::Page& page, double dpi_x, double dpi_y);

}  // namespace ks
