// The report module: the one set of process-wide objects every print job
// shares. It holds the current template flags and device, the report
// (engine) variables, the report parameters of the queries, the memory
// table of the queries ("rdsMem" to templates), the four user datasets
// Custom0..Custom3, the function registry, the device and export procedure
// registries and the back end that measures, previews and prints.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "printing/exportstart.h"
#include "printing/ksdocument.h"
#include "printing/printdevice.h"
#include "printing/procprint.h"
#include "printing/report/dataset.h"
#include "printing/report/prepare.h"
#include "printing/report/reportfunctions.h"
#include "printing/report/reportvariables.h"
#include "printing/reportbackend.h"

namespace ks {

// Opens a table of the database for a user dataset, restricted to the key
// range [key, key] of the index tag. The opener refuses any name that is
// not a table of the schema.
using TableOpener = std::function<std::unique_ptr<report::IReportDataset>(
    const std::string& table, const std::string& tag, const Value& key)>;

inline constexpr int kUserDatasetCount = 4;

class TdtmReports {
 public:
  int current_flags = 0;  // flags of the template being printed
  TksCustomPrint* current_device = nullptr;
  bool engine_active = false;         // while a template is being prepared
  report::ReportVariables variables;  // report variables (COPY_N, ...)
  report::ReportVariables params;     // report parameters of the queries
  report::MemoryDataset mem;          // the queries' memory table
  report::FunctionRegistry functions;
  DeviceRegistry devices;
  ProcPrintRegistry procedures;
  // The export wizard the exchange part installs; empty until it does.
  ExportWizard export_wizard;
  IReportBackend* backend = nullptr;
  // The reports folder of the settings (resolved at each use) and the
  // templates the program ships.
  std::function<std::filesystem::path()> reports_folder;
  std::filesystem::path shipped_templates;
  // The end of the master band's range: the master data stops after this
  // many records. Every run starts without one.
  std::optional<int64_t> master_range_end;

  IReportBackend& Backend();  // fails when the program has none

  // User datasets. A table is named by the schema's table name and an
  // index tag, "TABLE.TAG"; a slot outside 0..3 is ignored.
  void SetTableOpener(TableOpener opener) { opener_ = std::move(opener); }
  void OpenUserTable(int slot, const std::string& table_and_tag, const Value& key);
  // The table of a slot: "Unknown object" outside 0..3, "Data object not
  // found" when the slot holds no table of this run.
  report::IReportDataset& UserDataset(int slot);
  // Closes the tables opened for the user datasets.
  void ClearRunTables();

  // The templates the listing picks up.
  std::vector<TemplateFileKind> TemplateFileKinds() const { return devices.FileKinds(); }

 private:
  TableOpener opener_;
  std::array<std::unique_ptr<report::IReportDataset>, kUserDatasetCount> user_;
};

// The program's module; SetReports(nullptr) restores it (tests install
// their own).
TdtmReports& Reports();
void SetReports(TdtmReports* module);

class ScopedReports {
 public:
  explicit ScopedReports(TdtmReports& module) { SetReports(&module); }
  ~ScopedReports() { SetReports(nullptr); }
  ScopedReports(const ScopedReports&) = delete;
  ScopedReports& operator=(const ScopedReports&) = delete;
};

// The rule applied to every text object before it prints, for a printable
// object with print settings: the settings' font name and size replace the
// object's unless the template or the object's tag fixes them; objects
// tagged PageNum or DecodeSign are hidden when those options are off. A
// mark is present when the tag, upper-cased and followed by ";", contains
// the mark upper-cased and followed by ";".
void ApplyBeforePrint(report::TextPrintState& state, const TksReportDef& def, int template_flags);

}  // namespace ks
