// Printing a dictionary's list: from a grid of the "Справочники" tab
// through the print dialog, or straight to PDF for the command-line tool.
#pragma once

#include <filesystem>

class QWidget;

namespace ks {

class TDataModules;
class TDictGrid;
struct DictPrintEntry;

// The print dialog "Печать документа" over the grid's list.
void PrintDictionaryGrid(TDictGrid& grid, TDataModules& modules, QWidget* parent);

// The whole list of a dictionary (as its grid shows it) rendered with its
// selected template, or the first one, into a PDF file.
void WriteDictionaryPdf(TDataModules& modules, const DictPrintEntry& dictionary,
                        const std::filesystem::path& pdf);

}  // namespace ks
