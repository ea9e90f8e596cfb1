// The print side of a document kind: its template list, its print
// settings (kept in the kind's settings) and its print jobs. A document
// frame owns one for printing the document and one for printing the
// archive list; the frame supplies the values and the master data.
#pragma once

#include <filesystem>
#include <functional>

#include "documents/kinds.h"
#include "printing/ksdocument.h"
#include "printing/printdevice.h"
#include "printing/report/reportvariables.h"

namespace ks {

// The folder the kind's templates are listed from: the kind's folder in
// the reports folder when it holds a template, else the kind's folder among
// the templates the program ships.
std::filesystem::path KindTemplateFolder(const DocKind& kind);

class TksDocPrint : public IKSDocument {
 public:
  // `settings` belongs to the caller and outlives this object; `list`
  // selects the LIST... keys of the archive list.
  TksDocPrint(const DocKind& kind, KindSettings& settings, bool list = false);

  // Named values the templates read (the document's values).
  report::ReportVariables values;
  // Binds the printable object's data to the device before it prints.
  std::function<void(TksCustomPrint& device)> prepare;

  const TemplateList& Templates() override { return templates_; }
  std::string GetReportName() override;
  void SetReportName(const std::string& name) override;
  int GetCopies() override;
  void SetCopies(int copies) override;
  std::string GetFontName() override;
  void SetFontName(const std::string& name) override;
  int GetFontSize() override;
  void SetFontSize(int size) override;
  int GetPrintOptions() override { return settings_.PrintFlags(); }
  void SetPrintOptions(int options) override { settings_.SetPrintFlags(options); }
  TksReportDef GetReportDef() override;
  void RefreshTemplates() override;
  void Preview() override;
  void Print() override;
  void Design() override;
  bool GetValue(const std::string& name, Value& value) override;
  bool HasReportDef() override { return true; }

 private:
  const DocKind& kind_;
  KindSettings& settings_;
  bool list_;
  TemplateList templates_;
};

}  // namespace ks
