// A 50-page register prepared from the sample template and painted to PDF:
// pages per second for the whole way from data to file, and for each half.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "base/date.h"
#include "printing/report/prepare.h"
#include "printing/report/standardfunctions.h"
#include "printing/report/templateparser.h"
#include "render/qttextmeasurer.h"
#include "render/reportfiles.h"

namespace {

using namespace ks;

// The page count the fixture's data must reach. Rows are added until the prepared report has at
// least this many pages.
constexpr size_t kPages = 50;

// input keeps pointers to variables, functions, measurer and rows, so the fixture must stay where
// it was built. Shared keeps the one instance in a static.
struct Fixture {
  report::ReportTemplate tpl = report::LoadReportTemplate(KS_SOURCE_DIR "/tests/printing/data/r0Ad0001.ksr");
  report::FunctionRegistry functions;
  report::ReportVariables variables;
  report::MemoryDataset rows{{"FIRM", "FIRM_NAME", "FDATE", "STRNUM", "PARTNER_NAME", "FSUM"}};
  QtTextMeasurer measurer;
  report::PrepareInput input;
  QTemporaryDir dir;

  Fixture() {
    report::RegisterStandardFunctions(functions);
    variables.Set("Период.С", Value("01.01.2024"));
    variables.Set("Период.По", Value("31.12.2024"));
    input.variables = &variables;
    input.functions = &functions;
    input.measurer = &measurer;
    // Rows are added only after the dataset is registered, so each trial Prepare sees all rows
    // added so far.
    input.datasets.Add("MASTER", &rows);
    // Rows until the register fills the pages (a long name now and then
    // wraps onto a second line).
    for (int i = 0; Prepare().pages.size() < kPages; ++i)
      for (int j = 0; j < 50; ++j) AddRow(i * 50 + j);
  }

  // The paying firm changes every 300 rows and the date cycles over 360 days. Every seventh
  // partner gets a long tail that can wrap.
  void AddRow(int i) {
    const int firm = i / 300;
    std::string partner = "ООО «Получатель " + std::to_string(i % 97) + "»";
    if (i % 7 == 0) partner += ", счет 40702810900000012345 в ПАО «Банк», г. Москва, ул. Длинная, д. 1";
    rows.Append({Value(1000 + firm), Value("Плательщик " + std::to_string(firm)),
                 Value::Date(EncodeDate(2024, 1, 1) + i % 360), Value(std::to_string(i + 1)), Value(partner),
                 Value(1000.0 + i * 3.25)});
  }

  report::PreparedReport Prepare() { return report::PrepareReport(tpl, input); }
};

// Built on first use, before the benchmark loop, so filling the data and the trial prepares are
// never timed.
Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

// kIsIterationInvariantRate multiplies pages by the iteration count and divides by elapsed time,
// giving pages per second.
void SetRate(benchmark::State& state, size_t pages) {
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PrepareAndPdf(benchmark::State& state) {
  Fixture& f = Shared();
  size_t pages = 0;
  for (auto _ : state) {
    const report::PreparedReport report = f.Prepare();
    // Every iteration overwrites the same file in the temporary folder.
    WriteReportPdf(report, f.dir.filePath("register.pdf"));
    pages = report.pages.size();
  }
  SetRate(state, pages);
}

void BM_Prepare(benchmark::State& state) {
  Fixture& f = Shared();
  size_t pages = 0;
  for (auto _ : state) pages = f.Prepare().pages.size();
  SetRate(state, pages);
}

void BM_PaintPdf(benchmark::State& state) {
  Fixture& f = Shared();
  // Prepared once outside the loop, so only painting is timed.
  const report::PreparedReport report = f.Prepare();
  for (auto _ : state) WriteReportPdf(report, f.dir.filePath("register.pdf"));
  SetRate(state, report.pages.size());
}

BENCHMARK(BM_PrepareAndPdf)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_Prepare)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_PaintPdf)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
  // Falls back to the offscreen platform so the benchmark runs without a display. A platform
  // chosen in the environment is left alone.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Unknown arguments end the program with status 1 instead of being ignored.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
