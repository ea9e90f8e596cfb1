// The program's start to a shown main window, beside the start of a bare Qt
// window with as many tabs (the reference: what any Qt program pays for its
// libraries, fonts and first paint), on an empty data folder and on one of
// 100,000 stored documents (the count can be given as the first argument).
// Each figure is the median of several starts of the real program, which
// quits once its window is shown (KS_QUIT_WHEN_SHOWN). Prints the times,
// their ratio and whether the start stays under its goal of 0.3 s.
//
//   bench_startup [documents]
//   bench_startup --reference      (the reference window; used by the bench)
#include <QApplication>
#include <QMainWindow>
#include <QTabWidget>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/date.h"
#include "base/settings.h"
#include "scratchdir.h"
#include "storage/cbdataset.h"
#include "storage/schema.h"
#include "storage/schemalayout.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kStarts = 9;
constexpr double kGoalSeconds = 0.3;

// The reference: a main window with the program's 17 document tabs.
int RunReference(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  auto* tabs = new QTabWidget;
  for (int i = 0; i < 17; ++i) tabs->addTab(new QWidget, QStringLiteral("Платежное поручение %1").arg(i));
  window.setCentralWidget(tabs);
  window.resize(1280, 800);
  window.show();
  QTimer::singleShot(0, &app, &QCoreApplication::quit);
  return app.exec();
}

// Seconds from fork to exit of `argv` with `home` as its data home.
double TimeStart(const std::vector<std::string>& argv, const fs::path& home) {
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("KS_QUIT_WHEN_SHOWN", "1", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    freopen("/dev/null", "w", stderr);  // Qt's notes on the offscreen platform
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s did not start cleanly (status %d)\n", argv[0].c_str(), status);
    std::exit(1);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double MedianStart(const std::vector<std::string>& argv, const fs::path& home) {
  TimeStart(argv, home);  // warm the caches (and make the database on the first run)
  std::vector<double> times;
  for (int i = 0; i < kStarts; ++i) times.push_back(TimeStart(argv, home));
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Appends `count` documents of the program's kinds to the folder's DOC.
void StoreDocuments(const fs::path& folder, int count) {
  const ks::TTableDef& def = *ks::TableDefByName("DOC");
  ks::TCBEngine engine;
  ks::TCBDataBase db(&engine);
  db.SetDataPath(folder);
  ks::TCBDataSet doc(&db, "DOC");
  doc.SetTableName("DOC.DBF");
  doc.FieldDefs = ks::CBFieldDefsOf(def);
  doc.TagDefs = def.tags;
  doc.Open();
  const double first_day = ks::EncodeDate(2020, 1, 1);
  for (int i = 0; i < count; ++i) {
    doc.Append();
    doc.FieldByName("UID").SetAsInteger(100000 + i);
    doc.FieldByName("FTYPE").SetAsInteger(10 * (1 + i % 16));
    doc.FieldByName("INTNUM").SetAsInteger(1 + i / 16);
    doc.FieldByName("STRNUM").SetAsString(std::to_string(1 + i / 16));
    doc.FieldByName("FDATE").SetAsDate(first_day + i % 2000);
    doc.FieldByName("FSUM").SetAsFloat(1000 + i % 977);
    doc.FieldByName("FCOMPLEX").SetAsString("PURPOSE=C:Оплата по счету " + std::to_string(i) + "\r\n");
    doc.Post();
  }
}

void Report(const char* what, double ours, double reference) {
  std::printf("%-34s %7.0f ms  reference %5.0f ms  ratio %.2f  goal %.0f ms: %s\n", what, ours * 1000,
              reference * 1000, ours / reference, kGoalSeconds * 1000,
              ours <= kGoalSeconds ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--reference") return RunReference(argc, argv);
  const int documents = argc > 1 ? std::atoi(argv[1]) : 100000;
  const fs::path self = fs::canonical("/proc/self/exe");
  const fs::path program = self.parent_path().parent_path() / "src" / "app" / "dokumentor";
  if (!fs::exists(program)) {
    std::fprintf(stderr, "no program at %s\n", program.c_str());
    return 1;
  }
  ks::bench::ScratchDir home;
  const double reference = MedianStart({self.string(), "--reference"}, home.path);
  Report("start, empty data folder", MedianStart({program.string()}, home.path), reference);

  // The program's default data folder under its data home.
  StoreDocuments(home.path / "dokumentor" / "DATABASE", documents);
  const std::string what = "start, " + std::to_string(documents) + " documents";
  Report(what.c_str(), MedianStart({program.string()}, home.path), reference);
  return 0;
}
