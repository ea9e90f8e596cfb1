// Load and save of an editor's bound controls against a plain row (the
// dictionary editors): each control's name is a column of the row the
// table object stands on, its value given and taken by the rules of
// documents/doccontrol.h.
//
// A name that is no stored column of the row leaves its control alone both
// ways, so that one editor serves tables with and without a column (the
// units' OKEI code in the name editor).
#pragma once

#include <vector>

#include "documents/doccontrol.h"

namespace ks {

class TCBDataSet;

// Gives every bound control the value of its column, and a text column's
// width as the control's length limit.
void LoadRowValues(const std::vector<IKSDocControl*>& controls, TCBDataSet& row);
// Writes every bound control's value into its column (the row is being
// edited or appended).
void StoreRowValues(const std::vector<IKSDocControl*>& controls, TCBDataSet& row);

}  // namespace ks
