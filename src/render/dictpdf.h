// A dictionary's list straight to PDF, without a window (the command-line
// tool's print-dict).
#pragma once

#include <filesystem>

namespace ks {

class TDataModules;
struct DictPrintEntry;

// The whole list of a dictionary (as its grid shows it) rendered with its
// selected template, or the first one, into a PDF file.
void WriteDictionaryPdf(TDataModules& modules, const DictPrintEntry& dictionary,
                        const std::filesystem::path& pdf);

}  // namespace ks
