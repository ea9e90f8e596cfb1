// 500 payment orders, stored through the payment order's frame, printed with
// the shipped form 0401060 into one PDF: forms per second for the whole way
// (each order opened, its report variables set, the form prepared; then
// every page painted), and for each half. The painting alone is the
// reference: the whole way's time per form is printed as a ratio to it, and
// the rate against the goal of 50 forms per second.
//
//   bench_payorders [Google Benchmark options]
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>

#include "base/date.h"
#include "documents/kinds.h"
#include "frames/docframe.h"
#include "frames/frameregistry.h"
#include "payments/paymentkinds.h"
#include "payments/payorder.h"
#include "printing/reportdevice.h"
#include "printing/reportmodule.h"
#include "render/offscreenbackend.h"
#include "render/reportfiles.h"
#include "render/reportsetup.h"
#include "scratchdir.h"
#include "shell/cli.h"
#include "shell/cli_dicts.h"
#include "shell/cli_docs.h"
#include "shell/cli_storage.h"

namespace {

using namespace ks;

// Each order gives one page, so this count is also the number of pages BM_Paint expects and the
// number of forms behind each rate.
constexpr int kOrders = 500;
constexpr double kGoal = 50;  // forms per second
// Set from argv[0] in main before TheFolder is first called, because the folder passes it to every
// command and to the report setup.
std::filesystem::path g_exe;

// A data folder of the benchmark's own with two firms and the orders.
struct Folder {
  // Declared first, so it is built before the database and frames and removed only after they are
  // destroyed.
  bench::ScratchDir dir;
  std::vector<int64_t> orders;
  std::unique_ptr<OpenedDatabase> db;
  std::unique_ptr<CliFrames> frames;
  std::unique_ptr<TfmeDoc> frame;
  OffscreenReportBackend backend;
  std::string template_path;

  Folder() {
    // Set before any command runs or the database opens, so anything found through the data home
    // lies in the scratch folder; an existing value is overwritten.
    setenv("XDG_DATA_HOME", dir.path.c_str(), 1);
    Cli({"init"});
    // The first line of output is read with std::stoll as the firm's id when the orders are
    // stored, which throws unless it starts with a number.
    const std::string own =
        Cli({"firm", "add", "SHRTNAME=Ромашка", "FULLNAME=Общество с ограниченной ответственностью «Ромашка»",
             "INN=7701234567", "KPP=770101001", "RASDEP=40702810900000012345",
             "BANK=ПАО «Первый банк», г. Москва", "BIK=044525225", "CORDEP=30101810400000000225", "FSELF=T"});
    const std::string payee =
        Cli({"firm", "add", "SHRTNAME=Казначейство",
             "FULLNAME=УФК по г. Москве (ИФНС России № 1 по г. Москве)", "INN=7701000001", "KPP=770101001",
             "RASDEP=03100643000000017300", "BANK=ГУ Банка России по ЦФО//УФК по г. Москве г. Москва",
             "BIK=004525988", "CORDEP=40102810545370000003", "FSELF=F"});
    db = std::make_unique<OpenedDatabase>();
    frames = std::make_unique<CliFrames>(*db);
    frame = frames->Create(kPayOrderType);
    std::fprintf(stderr, "storing %d payment orders...\n", kOrders);
    // The uids are kept in storing order, and PrepareAll prints the orders in that order.
    for (int i = 0; i < kOrders; ++i) orders.push_back(Store(i, std::stoll(own), std::stoll(payee)));
    SetUpReports(backend, g_exe);
    frame->Document().RefreshTemplates();
    // at(0) throws if no template was found, so the benchmark stops here rather than printing with
    // none.
    template_path = frame->Document().Templates().entries.at(0).path;
  }
  // The folder is a function-local static, so this runs when the program exits, after
  // benchmark::Shutdown.
  ~Folder() { TearDownReports(); }

  // A command run in-process on the folder; its first line of output.
  std::string Cli(std::vector<std::string> argv) {
    // Every command gets the same data folder, whatever else its arguments say.
    argv.insert(argv.begin(), {"--data", (dir.path / "DATA").string()});
    CliRegistry registry;
    RegisterStorageCommands(registry);
    RegisterDictionaryCommands(registry);
    std::ostringstream out, err;
    // A failing command prints what it wrote to its error stream and ends the whole process, since
    // nothing after it could work.
    if (RunCli(argv, registry, g_exe, out, err) != 0) {
      std::fprintf(stderr, "%s", err.str().c_str());
      std::exit(1);
    }
    // With no newline, find gives npos and the whole output is returned.
    return out.str().substr(0, out.str().find('\n'));
  }

  // An order of the i-th kind: amounts, purposes and budget lines vary.
  int64_t Store(int i, int64_t own, int64_t payee) {
    frame->NewDocument();
    frame->ClearDocument();
    // For example, i = 2 gives 1000 + 74.5 = 1074.5.
    const double amount = 1000 + i * 37.25;
    const std::pair<const char*, Value> values[] = {
        {"FIRM", Value(own)},
        {"PARTNER", Value(payee)},
        {"STRNUM", Value(std::to_string(i + 1))},
        {"FDATE", Value::Date(EncodeDate(2026, 1, 10) + i % 300)},
        {"PRICE", Value(amount)},
        {"NDS", Value(i % 3 == 0 ? 0.0 : 22.0)},
        {"PURPOSE", Value("Налог на доходы физических лиц за " + std::to_string(i % 12 + 1) +
                          (i % 5 == 0 ? " месяц 2026 года, удержанный с выплат работникам по ведомостям "
                                        "№ 1, 2, 3 и 4, а также с премий и отпускных"
                                      : " месяц 2026 года"))},
        {"STATE", Value("01")},
        {"PAYCODE", Value("0")},
        {"P_CLASS", Value("18210102010011000110")},
        {"P_OKAT", Value("45383000")},
        {"P_BASE", Value("ТП")},
        {"P_PERIOD", Value("МС.02.2026")},
        {"P_NUM", Value("0")},
        {"P_DOCDT", Value("0")},
    };
    for (const auto& [name, value] : values) frame->SetValue(name, value);
    // Cleared for every order, so odd orders are stored with no budget lines.
    frame->BudgetLines().clear();
    if (i % 2 == 0) {
      // The two parts always add up to the amount: for i = 0 they are 900 and 100.
      for (double part : {amount - 100, 100.0}) {
        BudgetLine line;
        line.glava = "075";
        line.razdel = "0709";
        line.statia = "4310000";
        line.vid = "327";
        line.e_klass = "226";
        line.kod_fp = "000";
        line.sum_str = part;
        // std::to_string writes six decimals, so the text reads e.g. "900.000000".
        line.formed = "(075,07,09,4310000,327,226-" + std::to_string(part) + ",БО=,) КПРГ=000";
        frame->BudgetLines().push_back(line);
      }
    }
    frame->SetModified(true);
    frame->SaveCommand();
    return frame->CurrentUid();
  }

  // The form of one stored order.
  report::PreparedReport Prepare(int64_t uid) {
    // Each order is opened, then the device bound to the template has its report variables set by
    // the printer, then it is prepared.
    frame->ViewDocument(uid);
    TksReportPrint device(&frame->Document(), template_path);
    frame->Printer().prepare(device);
    return device.Prepare();
  }

  report::PreparedReport PrepareAll() {
    report::PreparedReport all;
    for (int64_t uid : orders) {
      report::PreparedReport one = Prepare(uid);
      // The pages are moved rather than copied, and the one-page-per-order check in BM_Paint
      // relies on each order adding exactly one.
      for (report::Page& page : one.pages) all.pages.push_back(std::move(page));
    }
    return all;
  }

  QString PdfPath() const { return QString::fromStdString((dir.path / "orders.pdf").string()); }
};

Folder& TheFolder() {
  static Folder folder;
  return folder;
}

void SetRate(benchmark::State& state) {
  // With kIsIterationInvariantRate, 500 is multiplied by the iterations and divided by the elapsed
  // time, giving orders per second.
  state.counters["forms/s"] =
      benchmark::Counter(static_cast<double>(kOrders), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PrepareAndPaint(benchmark::State& state) {
  Folder& f = TheFolder();
  for (auto _ : state) WriteReportPdf(f.PrepareAll(), f.PdfPath());
  SetRate(state);
}

void BM_Prepare(benchmark::State& state) {
  Folder& f = TheFolder();
  for (auto _ : state) benchmark::DoNotOptimize(f.PrepareAll().pages.size());
  SetRate(state);
}

void BM_Paint(benchmark::State& state) {
  Folder& f = TheFolder();
  // Preparation happens once, outside the timed loop, so only the writing of the PDF is measured.
  const report::PreparedReport all = f.PrepareAll();
  if (all.pages.size() != kOrders) state.SkipWithError("one page per order expected");
  for (auto _ : state) WriteReportPdf(all, f.PdfPath());
  SetRate(state);
}

// The iteration count and real time add "/iterations:3/real_time" to the names main looks up.
BENCHMARK(BM_PrepareAndPaint)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Prepare)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Paint)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Keeps each benchmark's time per iteration (seconds) for the summary.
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

}  // namespace

int main(int argc, char** argv) {
  // Must come before the QGuiApplication is built; a platform chosen by the user is kept.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  g_exe = std::filesystem::absolute(argv[0]);
  // Kinds and frame classes must be registered before the folder creates the payment order's
  // frame.
  RegisterFrameClasses(Frames());
  RegisterPaymentKinds(Kinds(), Frames());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Builds and stores the folder before any benchmark runs, so setup is not timed.
  TheFolder();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto whole = reporter.seconds.find("BM_PrepareAndPaint/iterations:3/real_time");
  const auto paint = reporter.seconds.find("BM_Paint/iterations:3/real_time");
  if (whole != reporter.seconds.end() && paint != reporter.seconds.end()) {
    // Seconds per iteration cover all 500 orders: 8 s gives 62.5 forms per second, which meets the
    // goal.
    const double rate = kOrders / whole->second;
    std::printf(
        "\n%d payment orders into one PDF: %.1f forms/s (goal >= %.0f: %s); %.2f times the painting alone\n",
        kOrders, rate, kGoal, rate >= kGoal ? "met" : "MISSED", whole->second / paint->second);
  }
  benchmark::Shutdown();
  return 0;
}
