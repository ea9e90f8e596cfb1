// Printing a dictionary's list from a grid of the "Справочники" tab
// through the print dialog.
#pragma once

class QWidget;

namespace ks {

class TDataModules;
class TDictGrid;

// The print dialog "Печать документа" over the grid's list.
void PrintDictionaryGrid(TDictGrid& grid, TDataModules& modules, QWidget* parent);

}  // namespace ks
