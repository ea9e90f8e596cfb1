/*
 * Drives the report-template print device. TksReportPrint loads its template once and then, on
 * each Prepare, wraps the module's datasets in views, fills a PrepareInput and runs PrepareReport.
 * MasterView limits the caller's master dataset to a range end, and UserDatasetView forwards each
 * call to the module's current user table. RunScope brackets one run by clearing the run tables
 * and the master range end and setting engine_active. DoPrint prepares the report again for each
 * copy, so COPY_N changes between copies.
 */
#include "printing/reportdevice.h"

#include "base/errors.h"
#include "printing/report/templateparser.h"

namespace ks {
namespace {

// The master dataset as templates see it: the caller's dataset, cut at
// the range end a template may set.
class MasterView : public report::IReportDataset {
 public:
  MasterView(report::IReportDataset& inner, const std::optional<int64_t>& range_end)
      : inner_(inner), range_end_(range_end) {}
  void First() override {
    inner_.First();
    moved_ = 0;
  }
  void Next() override {
    inner_.Next();
    ++moved_;
  }
  // The range end is read through a reference to the module's field, so a value set during the run
  // applies at once. With a range end of 3, Eof turns true after First and three Next calls,
  // leaving three records visible. A range end of 0 shows none.
  bool Eof() const override { return inner_.Eof() || (range_end_ && moved_ >= *range_end_); }
  bool HasField(std::string_view name) const override { return inner_.HasField(name); }
  Value Field(std::string_view name) const override { return inner_.Field(name); }

 private:
  report::IReportDataset& inner_;
  // This refers to module.master_range_end, which must outlive the view. RunScope resets it before
  // each run.
  const std::optional<int64_t>& range_end_;
  int64_t moved_ = 0;
};

// A user dataset slot: every call goes to the table the slot holds now.
class UserDatasetView : public report::IReportDataset {
 public:
  UserDatasetView(TdtmReports& module, int slot) : module_(module), slot_(slot) {}
  // The slot is looked up on every call, so a table placed into the slot during the run is used
  // from the next call on.
  void First() override { module_.UserDataset(slot_).First(); }
  void Next() override { module_.UserDataset(slot_).Next(); }
  bool Eof() const override { return module_.UserDataset(slot_).Eof(); }
  bool HasField(std::string_view name) const override { return module_.UserDataset(slot_).HasField(name); }
  Value Field(std::string_view name) const override { return module_.UserDataset(slot_).Field(name); }

 private:
  TdtmReports& module_;
  int slot_;
};

// Marks the engine active and keeps the user tables to one run.
class RunScope {
 public:
  explicit RunScope(TdtmReports& module) : module_(module) {
    // Tables are cleared before engine_active is set, and cleared again after it is reset.
    module_.ClearRunTables();
    module_.master_range_end.reset();
    module_.engine_active = true;
  }
  // The destructor also runs when PrepareReport throws, so engine_active is not left set after a
  // failed run.
  ~RunScope() {
    module_.engine_active = false;
    module_.ClearRunTables();
  }

 private:
  TdtmReports& module_;
};

}  // namespace

const report::ReportTemplate& TksReportPrint::Template() {
  // A failed load throws before template_ is assigned, so the next call tries to load again.
  if (!template_) template_ = report::LoadReportTemplate(path());
  return *template_;
}

report::PreparedReport TksReportPrint::Prepare() {
  TdtmReports& module = Reports();
  const report::ReportTemplate& tpl = Template();
  IKSDocument* doc = document();
  report::ITextMeasurer& measurer = module.Backend().Measurer();

  // Declared before the views and the input, so it is destroyed after them and the run tables
  // outlive every dataset view.
  RunScope run(module);
  std::optional<MasterView> master_view;
  if (master) master_view.emplace(*master, module.master_range_end);
  std::vector<UserDatasetView> user;
  for (int slot = 0; slot < kUserDatasetCount; ++slot) user.emplace_back(module, slot);

  report::PrepareInput input;
  input.variables = &module.variables;
  input.functions = &module.functions;
  input.measurer = &measurer;
  for (const auto& [name, dataset] : datasets) input.datasets.Add(name, dataset);
  input.datasets.Add("rdsMem", &module.mem);
  for (int slot = 0; slot < kUserDatasetCount; ++slot)
    input.datasets.Add("Custom" + std::to_string(slot), &user[static_cast<size_t>(slot)]);
  if (master_view) input.datasets.Add("MASTER", &*master_view);
  if (doc) {
    // The printable object's values are fetched by name through doc while the report is prepared.
    input.get_value = [doc](const std::string& name, Value& value) { return doc->GetValue(name, value); };
    if (doc->HasReportDef()) {
      // The report settings and flags are copied into the closure here, once per Prepare.
      const TksReportDef def = doc->GetReportDef();
      const int flags = module.current_flags;
      input.before_print = [def, flags](report::TextPrintState& state) {
        ApplyBeforePrint(state, def, flags);
      };
    }
  }
  report::PreparedReport report = report::PrepareReport(tpl, input);
  // An untitled report takes the file's stem, so "/x/invoice.ksr" becomes "invoice".
  if (report.title.empty()) report.title = std::filesystem::path(path()).stem().string();
  return report;
}

void TksReportPrint::DoPrint() {
  IKSDocument* doc = document();
  // With no document there is one copy; otherwise the report settings' count, else the object's
  // own. A count of 0 or less prints nothing, because the loop body never runs.
  const int copies = !doc ? 1 : doc->HasReportDef() ? doc->GetReportDef().copies : doc->GetCopies();
  TdtmReports& module = Reports();
  for (int copy = 1; copy <= copies; ++copy) {
    // COPY_N is set before Prepare so expressions see the current copy number. It keeps the last
    // number after the loop ends.
    module.variables.Set("COPY_N", Value(copy));
    module.Backend().Print(Prepare());
  }
}

void TksReportPrint::DoPreview() {
  Reports().variables.Set("COPY_N", Value(1));
  Reports().Backend().Preview(Prepare());
}

void TksReportPrint::DoDesign() {
  Reports().variables.Set("COPY_N", Value(1));
  Reports().Backend().OpenInEditor(path());
}

void RegisterPrintDevices(TdtmReports& module) {
  module.devices.Register(
      {kDeviceReport, kReportTemplateExtension, true, [](IKSDocument* doc, const std::string& path) {
         return std::make_unique<TksReportPrint>(doc, path);
       }});
  ProcPrintRegistry& procedures = module.procedures;
  // The factory holds module.procedures by reference, so the module must outlive the registered
  // device.
  module.devices.Register({kDeviceProc, "", false, [&procedures](IKSDocument* doc, const std::string& path) {
                             return std::make_unique<TksProcPrintDevice>(procedures, doc, path);
                           }});
}

}  // namespace ks
