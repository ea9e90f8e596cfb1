/*
 * Implements the print dialog's behaviour over an IKSDocument. The selection index, copies and
 * button states come from the document's template list. Button actions write the selected report
 * name to the document before calling its Print, Preview or Design. Open must run first: it
 * rescans the templates and records the report name and copies that Cancel restores, while Accept
 * commits them. Rescan, and Design for our templates, keep the selection by name across a fresh
 * scan.
 */
#include "printing/printdialogmodel.h"

#include "printing/reportmodule.h"

namespace ks {

PrintDialogModel::PrintDialogModel(IKSDocument& document, std::string preselect)
    : document_(document), preselect_(std::move(preselect)) {}

void PrintDialogModel::Open() {
  document_.RefreshTemplates();
  saved_report_ = document_.GetReportName();
  saved_copies_ = document_.GetCopies();
  // Starts at the first entry, or -1 for an empty list. The saved name and then the preselect
  // override it in turn; a name that is not found leaves the earlier choice, so the preselect wins
  // only when it exists.
  selected_ = Count() > 0 ? 0 : -1;
  SelectByName(saved_report_);
  if (!preselect_.empty()) SelectByName(preselect_);
  copies_ = saved_copies_;
}

void PrintDialogModel::SelectByName(const std::string& name) {
  const int index = Templates().IndexOf(name);
  // An unknown name gives a negative index, and the current selection is kept.
  if (index >= 0) selected_ = index;
}

void PrintDialogModel::Select(int index) {
  if (index >= 0 && index < Count()) selected_ = index;
}

int PrintDialogModel::IconOf(int index) const {
  const int kind = DeviceKindOf(Templates().entries.at(static_cast<size_t>(index)).flags);
  // Any kind outside kDeviceReport..kDeviceProc falls back to kDeviceReport, so every entry gets
  // an icon.
  return kind >= kDeviceReport && kind <= kDeviceProc ? kind : kDeviceReport;
}

int PrintDialogModel::SelectedKind() const {
  // Returns -1 when nothing valid is selected; callers treat that as not being our report kind.
  if (selected_ < 0 || selected_ >= Count()) return -1;
  return DeviceKindOf(Templates().entries[static_cast<size_t>(selected_)].flags);
}

std::string PrintDialogModel::SelectedName() const {
  if (selected_ < 0 || selected_ >= Count()) return {};
  return Templates().entries[static_cast<size_t>(selected_)].name;
}

void PrintDialogModel::SetCopies(int copies) {
  copies_ = copies;
  document_.SetCopies(copies);
}

bool PrintDialogModel::DesignOffered() const {
  // Non-report kinds are offered without any check; only our templates need an editor.
  if (SelectedKind() != kDeviceReport) return true;
  TdtmReports& reports = Reports();
  // Needs a backend, and that backend must be able to open the selected template's file in an
  // editor.
  return reports.backend &&
         reports.backend->CanOpenInEditor(Templates().entries[static_cast<size_t>(selected_)].path);
}

bool PrintDialogModel::PreviewEnabled() const { return Count() > 0 && SelectedKind() == kDeviceReport; }

std::string PrintDialogModel::PrintCaption() const {
  const int kind = SelectedKind();
  // With nothing selected, the caption stays the print one.
  return kind < 0 || kind == kDeviceReport ? kPrintCaption : kExportCaption;
}

void PrintDialogModel::Print() {
  if (!PrintEnabled()) return;
  document_.SetReportName(SelectedName());
  document_.Print();
}

void PrintDialogModel::Preview() {
  if (!PreviewEnabled()) return;
  document_.SetReportName(SelectedName());
  document_.Preview();
}

void PrintDialogModel::Design() {
  if (!DesignEnabled()) return;
  // The kind is read before Design runs, so the rescan decision uses the entry that was selected
  // when the button was pressed.
  const bool ours = SelectedKind() == kDeviceReport;
  document_.SetReportName(SelectedName());
  document_.Design();
  if (ours) Rescan();
}

void PrintDialogModel::Rescan() {
  const std::string name = SelectedName();
  document_.RefreshTemplates();
  // Reset first because the old index may be out of range in the new list; SelectByName then
  // restores it by name when the name is still there.
  selected_ = Count() > 0 ? 0 : -1;
  SelectByName(name);
}

void PrintDialogModel::PrinterSetup() { Reports().Backend().PrinterSetup(); }

bool PrintDialogModel::FontSetup(const std::function<bool(std::string&, int&)>& dialog) {
  std::string name = document_.GetFontName();
  int size = document_.GetFontSize();
  // A cancelled font dialog leaves the document's font unchanged.
  if (!dialog(name, size)) return false;
  document_.SetFontName(name);
  document_.SetFontSize(size);
  return true;
}

void PrintDialogModel::Accept() {
  // With no selection only the copies are written, and the document keeps its earlier report name.
  if (selected_ >= 0) document_.SetReportName(SelectedName());
  document_.SetCopies(copies_);
}

void PrintDialogModel::Cancel() {
  // Undoes the name changes made by Print, Preview and Design and the copies set through
  // SetCopies, since all of these write to the document at once.
  document_.SetReportName(saved_report_);
  document_.SetCopies(saved_copies_);
}

}  // namespace ks
