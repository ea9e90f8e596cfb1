// Barcodes drawn as vector shapes: the symbol is encoded by libzint and its
// modules become filled rectangles of the page model, scaled into the
// object's box (two-dimensional symbols keep square modules and are
// centred). The human-readable text, when shown, is a text line under the
// bars.
#pragma once

#include <string>
#include <vector>

#include "printing/pagemodel.h"
#include "printing/reporttemplate.h"
#include "printing/textmeasure.h"

namespace ks::report {

// Throws ks::Exception with the encoder's reason when the symbology
// refuses the data. Empty data draws nothing.
std::vector<PageItem> RenderBarcode(const BarcodeObject& object, const std::string& data,
                                    const RectMM& box, ITextMeasurer& measurer);

}  // namespace ks::report
