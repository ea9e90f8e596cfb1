// The document frame on a folder of 100,000 stored documents (the count
// can be given as the first argument): numbering (NextNumber, the
// duplicate lookup of the save question) beside one seek of the primary
// tag, and a frame's save with its details (budget lines, a reference,
// the rates) beside a plain append of the same document row. Prints each
// ratio and whether it meets its goal (numbering at most 3 seeks, a save
// at most 4 appends).
//
//   bench_frames [documents] [Google Benchmark options]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "base/keytext.h"
#include "base/settings.h"
#include "base/userinterface.h"
#include "frames/docframe.h"
#include "frames/docnumber.h"
#include "frames/frameregistry.h"
#include "frames/numbering.h"
#include "scratchdir.h"
#include "storage/cbdataset.h"
#include "storage/datamodules.h"
#include "storage/identifiers.h"
#include "storage/schema.h"
#include "storage/schemalayout.h"
#include "storage/upgrade.h"

namespace {

using namespace ks;

constexpr int kType = 241;  // a kind of the benchmark's own
constexpr int kFirms = 20;
int g_documents = 100000;

// A kind with a bound value of each place a value is kept: a column, the
// complex list and an EXTREF reference.
class TfmeBenchDoc : public TfmeDoc {
 public:
  explicit TfmeBenchDoc(const FrameContext& context) : TfmeDoc(context, kType) {
    AddValue(ControlKind::Edit, "NOTE");
    AddValue(ControlKind::Float, "PRICE");
    AddValue(ControlKind::Check, "URGENT");
    AddValue(ControlKind::Lookup, "EXT$AGENT", "FIRM");
  }
};

DocKind BenchKind() {
  DocKind k;
  k.type = kType;
  k.settings_key = "BENCHDOC";
  k.short_caption = k.full_caption = "Документ замера";
  k.group_letter = 'A';
  return k;
}

std::string Key10(int64_t n) { return Str(static_cast<double>(n), 10); }
int64_t FirmOf(int i) { return 1000 + i % kFirms; }
std::string NumberOf(int i) { return "Б-" + std::to_string(i / kFirms + 1) + "/24"; }

// The folder with its documents, made once for every benchmark.
struct Folder {
  bench::ScratchDir dir;
  TDataModules modules;
  SettingsImage settings;
  ScriptedUI ui;
  ScopedUI scoped_ui{ui};
  KindRegistry kinds;
  FrameRegistry frames;
  ScriptedSaveDialog dialog;
  std::unique_ptr<TfmeDoc> frame;
  std::unique_ptr<TCBDataSet> numbering;  // a cursor kept on the numbering tag

  Folder() {
    modules.main.dtbDocumentor.SetDataPath(dir.path);
    CreateEmptyDatabase(modules.main.dtbDocumentor);
    modules.OpenAll();
    TCBDataSet& counters = modules.main.cbtLines();
    for (auto* set : {&modules.main.tables, &modules.dict.lists, &modules.find.tables})
      for (const auto& ds : set->datasets())
        ds->BeforePost = [&counters](TCBDataSet& d) { SetAutoIncBeforePost(counters, d); };
    RegisterKind(kinds, frames, BenchKind(), {"TfmeBenchDoc", "TfmeDoc"}, MakeFrame<TfmeBenchDoc>);
    std::fprintf(stderr, "storing %d documents...\n", g_documents);
    TCBDataSet& doc = modules.main.cbtDoc();
    for (int i = 0; i < g_documents; ++i) {
      doc.Append();
      doc.FieldByName("FTYPE").SetAsInteger(kType);
      doc.FieldByName("FIRM").SetAsInteger(FirmOf(i));
      doc.FieldByName("STRNUM").SetAsString(NumberOf(i));
      doc.FieldByName("INTNUM").SetAsInteger(NumberOfText(NumberOf(i)));
      doc.FieldByName("FDATE").SetAsDate(45292 + i % 366);
      doc.FieldByName("FCOMPLEX").SetAsString("NOTE=Cоплата\r\n");
      doc.FieldByName("FVERSION").SetAsInteger(1);
      doc.Post();
    }
    frame = frames.Create(kType, {modules, settings, ui, kinds, dialog, nullptr});
    const TTableDef& def = *TableDefByName("DOC");
    numbering = std::make_unique<TCBDataSet>(&modules.main.dtbDocumentor, "cbtBenchNumbering");
    numbering->SetTableName(doc.TableName());
    numbering->FieldDefs = CBFieldDefsOf(def);
    numbering->TagDefs = def.tags;
    numbering->SetIndexName(kNumberingTag);
    numbering->Open();
    frame->NewDocument();
  }
};

Folder& TheFolder() {
  static Folder folder;
  return folder;
}

// --- Numbering beside one seek -------------------------------------------------------------

void BM_PrimarySeek(benchmark::State& state) {
  TCBDataSet& doc = TheFolder().frame->DocumentTable();
  doc.SetIndexName("IPRIMARY");
  std::mt19937 rng(1);
  for (auto _ : state) {
    const bool found = doc.FindKey(Key10(1000 + int64_t(rng() % unsigned(g_documents))));
    benchmark::DoNotOptimize(found);
  }
}

void BM_NextNumber(benchmark::State& state) {
  TfmeDoc& frame = *TheFolder().frame;
  std::mt19937 rng(2);
  for (auto _ : state) {
    state.PauseTiming();  // the user's choice of firm and number form
    frame.SetFirm(FirmOf(int(rng() % kFirms)));
    frame.SetNumber("Б-000/24");
    state.ResumeTiming();
    frame.NextNumber();
    benchmark::DoNotOptimize(frame.Number());
  }
}

void BM_DuplicateLookup(benchmark::State& state) {
  TCBDataSet& doc = *TheFolder().numbering;  // as the frame looks numbers up
  std::mt19937 rng(3);
  for (auto _ : state) {
    const int i = int(rng() % unsigned(g_documents));
    const auto found = FindSameNumber(doc, kType, FirmOf(i), NumberOf(i));
    benchmark::DoNotOptimize(found);
  }
}

// --- A frame's save beside a plain append ----------------------------------------------------

int g_next = 0;  // numbers no stored document has

void BM_PlainAppend(benchmark::State& state) {
  TCBDataSet& doc = TheFolder().modules.main.cbtDoc();
  for (auto _ : state) {
    const std::string number = "В-" + std::to_string(++g_next);
    doc.Append();
    doc.FieldByName("FTYPE").SetAsInteger(kType);
    doc.FieldByName("FIRM").SetAsInteger(FirmOf(g_next));
    doc.FieldByName("STRNUM").SetAsString(number);
    doc.FieldByName("INTNUM").SetAsInteger(NumberOfText(number));
    doc.FieldByName("FDATE").SetAsDate(45292);
    doc.FieldByName("FCOMPLEX").SetAsString("NOTE=Cоплата\r\nPRICE=F4097480000000000\r\nURGENT=BT\r\n");
    doc.FieldByName("FSUM").SetAsFloat(1500);
    doc.FieldByName("FVERSION").SetAsInteger(1);
    doc.Post();
  }
}

void BM_FrameSave(benchmark::State& state) {
  Folder& folder = TheFolder();
  TfmeDoc& frame = *folder.frame;
  for (auto _ : state) {
    state.PauseTiming();
    frame.NewDocument();
    frame.SetNumber("В-" + std::to_string(++g_next));
    frame.SetFirm(FirmOf(g_next));
    frame.SetValue("NOTE", Value("оплата"));
    frame.SetValue("PRICE", Value(1500.0));
    frame.SetValue("URGENT", Value(true));
    frame.SetValue("EXT$AGENT", Value(FirmOf(g_next + 1)));
    frame.BudgetLines() = {{.glava = "182", .sum_str = 1000, .formed = "182 1 01"},
                           {.glava = "182", .sum_str = 500, .formed = "182 1 02"}};
    state.ResumeTiming();
    frame.SaveCommand();
  }
}

BENCHMARK(BM_PrimarySeek);
BENCHMARK(BM_NextNumber);
BENCHMARK(BM_DuplicateLookup);
BENCHMARK(BM_PlainAppend)->Iterations(2000);
BENCHMARK(BM_FrameSave)->Iterations(2000);

// Keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      seconds[run.benchmark_name()] =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
  }
};

void PrintRatio(const RatioReporter& r, const char* name, const char* reference, double goal) {
  const auto ours = r.seconds.find(name), theirs = r.seconds.find(reference);
  if (ours == r.seconds.end() || theirs == r.seconds.end()) return;
  const double ratio = ours->second / theirs->second;
  std::printf("%-20s / %-16s %6.2f  (goal <= %.0f: %s)\n", name, reference, ratio, goal,
              ratio <= goal ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && argv[1][0] != '-') {
    g_documents = std::max(1000, std::atoi(argv[1]));
    argv[1] = argv[0];
    --argc;
    ++argv;
  }
  benchmark::Initialize(&argc, argv);
  TheFolder();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nOn %d documents:\n", g_documents);
  PrintRatio(reporter, "BM_NextNumber", "BM_PrimarySeek", 3);
  PrintRatio(reporter, "BM_DuplicateLookup", "BM_PrimarySeek", 3);
  PrintRatio(reporter, "BM_FrameSave/iterations:2000", "BM_PlainAppend/iterations:2000", 4);
  benchmark::Shutdown();
  return 0;
}
