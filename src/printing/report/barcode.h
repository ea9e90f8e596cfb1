// Barcodes drawn as vector shapes: the symbol is encoded by libzint and its
// modules become filled rectangles of the page model, scaled into the
// object's box (two-dimensional symbols keep square modules and are
// centred). The human-readable text, when shown, is a text line under the
// bars.
#pragma once

#include <string>
#include <vector>

#include "printing/report/pagemodel.h"
#include "printing/report/reporttemplate.h"
#include "printing/report/textmeasure.h"

namespace ks::report {

// Throws ks::Exception with the encoder's reason when the symbology
// refuses the data. Empty data draws nothing.
std::vector<PageItem> RenderBarcode(const BarcodeObject& object, const std::string& data, const RectMM& box,
                                    ITextMeasurer& measurer);

}  // namespace ks::report
