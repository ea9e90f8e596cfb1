#include "app/cli_print.h"

#include "printing/dictprint.h"
#include "render/dictpdf.h"
#include "render/offscreenbackend.h"
#include "render/reportsetup.h"
#include "shell/cli_storage.h"

namespace ks {
namespace {

int PrintDict(CliContext& ctx) {
  const CliArgs args = ParseCliArgs(ctx.args, {"--pdf"});
  if (args.positional.size() != 1) throw CliUsageError("Нужно имя справочника");
  const auto pdf = args.Option("--pdf");
  if (!pdf) throw CliUsageError("Нужен параметр --pdf ФАЙЛ");
  const DictPrintEntry* dictionary = FindPrintableDictionary(args.positional[0]);
  if (!dictionary) throw CliUsageError("Нет такого справочника: " + args.positional[0]);
  EnsureGuiApplication();
  OffscreenReportBackend backend;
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
