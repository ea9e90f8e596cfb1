/*
 * Lists the printable dictionaries and prints one of them. The list is built once from the
 * descriptors that have a print name, and it can be searched by name or by table. DictListDataset
 * copies rows into a memory dataset, one column per grid column. TksDictPrint picks its template
 * folder, keeps its settings under its own section with fallbacks for bad values, and runs print
 * jobs with prepare.
 */
#include "printing/dictprint.h"

#include "base/clock.h"
#include "base/errors.h"
#include "base/pathcase.h"
#include "base/rucase.h"
#include "base/settings.h"
#include "dictionaries/dictdescriptors.h"
#include "printing/printjob.h"
#include "printing/reportmodule.h"
#include "storage/cbdataset.h"

namespace ks {
namespace fs = std::filesystem;

namespace {

// No file name starts with four backslashes: no template becomes
// "Стандартный", each is listed under its file name.
constexpr const char* kNoPrefix = "\\\\\\\\";

fs::path DictFolderIn(const fs::path& folder, const std::string& name) {
  // The path is resolved without regard to case.
  return ResolveIgnoringCase(folder / "Справочники" / name).path;
}

}  // namespace

const std::vector<DictPrintEntry>& PrintableDictionaries() {
  // Built on the first call and shared afterwards.
  static const std::vector<DictPrintEntry> kEntries = [] {
    std::vector<DictPrintEntry> entries;
    for (const DictDescriptor& d : Dictionaries())
      if (*d.print_name) entries.push_back({d.table, d.print_name});
    return entries;
  }();
  return kEntries;
}

const DictPrintEntry* FindPrintableDictionary(std::string_view name_or_table) {
  for (const DictPrintEntry& e : PrintableDictionaries())
    if (SameText(e.name, name_or_table) || SameText(e.table, name_or_table)) return &e;
  return nullptr;
}

std::unique_ptr<report::MemoryDataset> DictListDataset(TCBDataSet& rows,
                                                       const std::vector<DictColumn>& columns,
                                                       TdtmFind& find) {
  std::vector<std::string> names;
  for (const DictColumn& c : columns) names.emplace_back(c.field);
  auto list = std::make_unique<report::MemoryDataset>(names);
  // Walks from First, so the cursor ends past the last row.
  for (rows.First(); !rows.Eof(); rows.Next()) {
    std::vector<Value> row;
    for (const DictColumn& c : columns) row.push_back(DictColumnValue(c, rows, find));
    list->Append(std::move(row));
  }
  return list;
}

TksDictPrint::TksDictPrint(std::string name) : name_(std::move(name)) {}

fs::path TksDictPrint::TemplateFolder() const {
  const TdtmReports& module = Reports();
  if (module.reports_folder) {
    const fs::path own = DictFolderIn(module.reports_folder(), name_);
    // The own folder is used when it holds templates or when no shipped folder is set. For
    // example, an empty own folder falls back to the shipped one when that is set, and so does
    // having no reports folder at all.
    if (HasTemplates(own, module.TemplateFileKinds()) || module.shipped_templates.empty()) return own;
  }
  return DictFolderIn(module.shipped_templates, name_);
}

std::string TksDictPrint::GetReportName() { return Settings().ReadString(Section(), "DEFAULTREPORT"); }
void TksDictPrint::SetReportName(const std::string& name) {
  Settings().WriteString(Section(), "DEFAULTREPORT", name);
}
int TksDictPrint::GetCopies() {
  const auto copies = static_cast<int>(Settings().ReadInteger(Section(), "COPIES", 1));
  // A stored count of 0 or less reads as 1.
  return copies > 0 ? copies : 1;
}
void TksDictPrint::SetCopies(int copies) { Settings().WriteInteger(Section(), "COPIES", copies); }
std::string TksDictPrint::GetFontName() {
  const std::string font = Settings().ReadString(Section(), "FONTNAME", "Arial");
  // An empty stored font name reads as Arial.
  return font.empty() ? "Arial" : font;
}
void TksDictPrint::SetFontName(const std::string& name) {
  Settings().WriteString(Section(), "FONTNAME", name);
}
int TksDictPrint::GetFontSize() {
  const auto size = static_cast<int>(Settings().ReadInteger(Section(), "FONTSIZE", 10));
  // A stored size of 0 or less reads as 10.
  return size > 0 ? size : 10;
}
void TksDictPrint::SetFontSize(int size) { Settings().WriteInteger(Section(), "FONTSIZE", size); }

TksReportDef TksDictPrint::GetReportDef() {
  throw Exception("function ReportDef undefined for dictionary reports");
}

void TksDictPrint::RefreshTemplates() {
  // Rescans the folder on each call; Templates() returns the result of the last scan, which is
  // empty before the first.
  templates_ = ScanTemplates(kNoPrefix, TemplateFolder(), Reports().TemplateFileKinds());
}

void TksDictPrint::Preview() { RunPrintJob(*this, PrintAction::Preview, prepare); }
void TksDictPrint::Print() { RunPrintJob(*this, PrintAction::Print, prepare); }
void TksDictPrint::Design() { RunPrintJob(*this, PrintAction::Design, prepare); }

bool TksDictPrint::GetValue(const std::string& name, Value& value) {
  // Only DICTNAME is answered, with the dictionary's name; any other name returns false.
  if (SameText(name, "DICTNAME")) {
    value = Value(name_);
    return true;
  }
  return false;
}

}  // namespace ks
