// Saved column layouts of grids.
//
// Section "<form>.<grid>" (for instance frmMain.grdCommon); one key per
// column, named by its field; the value is "<index>;<width>", the width -1
// for a hidden column.
#pragma once

#include <string>
#include <vector>

#include "base/settings.h"

namespace ks {

struct ColumnLayout {
  std::string field;
  int index = 0;
  int width = 0;  // -1: hidden
};

// The stored columns; values that do not parse are skipped.
std::vector<ColumnLayout> ReadGridLayout(const SettingsImage& ini, const std::string& form,
                                         const std::string& grid);
// Writes the layout, but only when the visible columns have a total width
// above 0 (a grid with every column hidden keeps its previous layout).
void WriteGridLayout(SettingsImage& ini, const std::string& form, const std::string& grid,
                     const std::vector<ColumnLayout>& columns);

}  // namespace ks
