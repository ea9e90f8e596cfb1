#include "forms/cli_print.h"

#include <QGuiApplication>
#include <memory>

#include "forms/dictprintrun.h"
#include "forms/qtreportbackend.h"
#include "forms/reportsetup.h"
#include "printing/dictprint.h"
#include "shell/cli_storage.h"

namespace ks {
namespace {

// Text measuring and PDF painting need a GUI application; the tool makes
// its own, offscreen, so that it runs without a display.
void EnsureGuiApplication() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "dokumentor-cli";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
}

int PrintDict(CliContext& ctx) {
  const CliArgs args = ParseCliArgs(ctx.args, {"--pdf"});
  if (args.positional.size() != 1) throw CliUsageError("Нужно имя справочника");
  const auto pdf = args.Option("--pdf");
  if (!pdf) throw CliUsageError("Нужен параметр --pdf ФАЙЛ");
  const DictPrintEntry* dictionary = FindPrintableDictionary(args.positional[0]);
  if (!dictionary) throw CliUsageError("Нет такого справочника: " + args.positional[0]);
  EnsureGuiApplication();
  QtReportBackend backend;
  SetUpReports(backend, ctx.exe);
  struct Teardown {
    ~Teardown() { TearDownReports(); }
  } teardown;
  OpenedDatabase db;
  WriteDictionaryPdf(db.modules(), *dictionary, *pdf);
  return 0;
}

}  // namespace

void RegisterPrintCommands(CliRegistry& registry) {
  std::string names;
  for (const DictPrintEntry& e : PrintableDictionaries()) names += std::string(names.empty() ? "" : ", ") + e.name;
  registry.Register({"print-dict", "print-dict СПРАВОЧНИК --pdf ФАЙЛ",
                     "список справочника в PDF (" + names + "; или имя таблицы, например BANK)",
                     PrintDict});
}

}  // namespace ks
