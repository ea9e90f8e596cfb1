/*
 * Implements the print side of a document kind by sending the report name, copies and font to one
 * of two field sets in the caller's KindSettings. The list flag, fixed at construction, picks
 * which set. Print options bypass that choice and always use the settings' print flags.
 * RefreshTemplates finds the folder through KindTemplateFolder and caches the scan in templates_.
 * Preview, Print and Design pass the object itself and the prepare callback to RunPrintJob, and
 * GetValue answers report variables from the values table.
 */
#include "printing/docprint.h"

#include "base/pathcase.h"

#include "printing/printjob.h"
#include "printing/reportmodule.h"

namespace ks {

namespace {

// The kind's folder in a templates folder, its name matched without case.
std::filesystem::path KindFolderIn(const DocKind& kind, const std::filesystem::path& folder) {
  return ResolveIgnoringCase(kind.ReportFolder(folder.string())).path;
}

}  // namespace

std::filesystem::path KindTemplateFolder(const DocKind& kind) {
  const TdtmReports& module = Reports();
  // reports_folder is a callable; when it is unset, the kind's folder among the shipped templates
  // is used directly.
  if (module.reports_folder) {
    const std::filesystem::path own = KindFolderIn(kind, module.reports_folder());
    // The reports-folder copy is used when it holds a file of a registered template kind, and also
    // when no shipped templates path is set, even if it holds nothing.
    if (HasTemplates(own, module.TemplateFileKinds()) || module.shipped_templates.empty()) return own;
  }
  return KindFolderIn(kind, module.shipped_templates);
}

TksDocPrint::TksDocPrint(const DocKind& kind, KindSettings& settings, bool list)
    : kind_(kind), settings_(settings), list_(list) {}

std::string TksDocPrint::GetReportName() {
  return list_ ? settings_.list_default_report : settings_.default_report;
}
void TksDocPrint::SetReportName(const std::string& name) {
  (list_ ? settings_.list_default_report : settings_.default_report) = name;
}
int TksDocPrint::GetCopies() { return list_ ? settings_.list_copies : settings_.copies; }
void TksDocPrint::SetCopies(int copies) { (list_ ? settings_.list_copies : settings_.copies) = copies; }
std::string TksDocPrint::GetFontName() { return list_ ? settings_.list_font_name : settings_.font_name; }
void TksDocPrint::SetFontName(const std::string& name) {
  (list_ ? settings_.list_font_name : settings_.font_name) = name;
}
int TksDocPrint::GetFontSize() { return list_ ? settings_.list_font_size : settings_.font_size; }
void TksDocPrint::SetFontSize(int size) { (list_ ? settings_.list_font_size : settings_.font_size) = size; }

TksReportDef TksDocPrint::GetReportDef() {
  // Built from the getters, so it carries the document or list field set chosen by list_, plus the
  // current print flags.
  return TksReportDef{GetFontName(), GetFontSize(), GetCopies(), GetReportName(), GetPrintOptions()};
}

void TksDocPrint::RefreshTemplates() {
  std::string prefix = kind_.TemplatePrefix();
  std::filesystem::path folder = KindTemplateFolder(kind_);
  if (list_) {
    // The archive list's templates: the kind's "Список" sub-folder, r<hex>a.
    prefix.back() = 'a';
    // The sub-folder name is matched without case, like the kind's folder.
    folder = ResolveIgnoringCase((folder / "Список").string()).path;
  }
  templates_ = ScanTemplates(prefix, folder, Reports().TemplateFileKinds());
}

void TksDocPrint::Preview() { RunPrintJob(*this, PrintAction::Preview, prepare); }
void TksDocPrint::Print() { RunPrintJob(*this, PrintAction::Print, prepare); }
void TksDocPrint::Design() { RunPrintJob(*this, PrintAction::Design, prepare); }

// The stored value is copied out; when the name is missing, value keeps whatever it held.
bool TksDocPrint::GetValue(const std::string& name, Value& value) {
  const Value* v = values.Find(name);
  if (!v) return false;
  value = *v;
  return true;
}

}  // namespace ks
