// Fonts of the page model as Qt fonts. Templates name the usual office
// fonts; the metric-compatible Liberation fonts stand in for them, so that
// texts take the room the template was drawn for.
#pragma once

#include <QFont>
#include <QString>

#include "printing/report/pagemodel.h"

namespace ks {

// "Arial" -> "Liberation Sans" and so on; other names as they are.
QString ReportFontFamily(const std::string& name);

// The font at `pixels_per_point` pixels for each point of its size, without
// hinting, so that measuring and painting at any scale agree.
QFont ReportQFont(const report::FontSpec& face, double pixels_per_point);

}  // namespace ks
