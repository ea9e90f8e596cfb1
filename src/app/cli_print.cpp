#include "app/cli_print.h"

#include <QString>

#include "base/errors.h"
#include "printing/dictprint.h"
#include "printing/reportdevice.h"
#include "printing/reportmodule.h"
#include "render/dictpdf.h"
#include "render/offscreenbackend.h"
#include "render/reportfiles.h"
#include "render/reportsetup.h"
#include "shell/cli_archive.h"
#include "shell/cli_docs.h"
#include "shell/cli_storage.h"

namespace ks {
namespace {

// The report module set up for one command without a display.
class OffscreenReports {
 public:
  explicit OffscreenReports(const std::filesystem::path& exe) {
    EnsureGuiApplication();
    SetUpReports(backend_, exe);
  }
  ~OffscreenReports() { TearDownReports(); }
  OffscreenReports(const OffscreenReports&) = delete;
  OffscreenReports& operator=(const OffscreenReports&) = delete;

 private:
  OffscreenReportBackend backend_;
};

// The template of a document to print: the one named, else the kind's
// chosen one, else the first; only our report templates print to PDF.
const TemplateEntry& DocumentTemplate(TfmeDoc& frame, const std::optional<std::string>& name) {
  IKSDocument& doc = frame.Document();
  doc.RefreshTemplates();
  const TemplateList& templates = doc.Templates();
  if (templates.Empty())
    throw Exception("Нет шаблонов для вида «" + frame.Kind().full_caption + "» в " +
                    KindTemplateFolder(frame.Kind()).string());
  const TemplateEntry* entry = templates.Find(name ? *name : doc.GetReportName());
  if (!entry && name)
    throw Exception("Нет шаблона \"" + *name + "\" для вида «" + frame.Kind().full_caption + "»");
  if (!entry) entry = &templates.entries.front();
  if (DeviceKindOf(entry->flags) != kDeviceReport)
    throw Exception("Шаблон \"" + entry->name + "\" не печатается в PDF");
  return *entry;
}

// A stored document, without its lock, with its kind's template into a PDF file.
int PrintDocument(CliContext& ctx) {
  const CliArgs args = ParseCliArgs(ctx.args, {"--pdf", "--template"});
  if (args.positional.size() != 1) throw CliUsageError("Нужен идентификатор документа");
  const int64_t uid = CliUid(args.positional[0], "документа");
  const auto pdf = args.Option("--pdf");
  if (!pdf) throw CliUsageError("Нужен параметр --pdf ФАЙЛ");
  OffscreenReports reports(ctx.exe);
  OpenedDatabase db;
  CliFrames frames(db);
  std::unique_ptr<TfmeDoc> frame = frames.Create(frames.TypeOfDocument(uid));
  frame->ViewDocument(uid);
  const TemplateEntry& entry = DocumentTemplate(*frame, args.Option("--template"));
  Reports().current_flags = entry.flags;
  TksReportPrint device(&frame->Document(), entry.path);
  frame->Printer().prepare(device);
  WriteReportPdf(device.Prepare(), QString::fromStdString(*pdf));
  return 0;
}

int PrintDict(CliContext& ctx) {
  const CliArgs args = ParseCliArgs(ctx.args, {"--pdf"});
  if (args.positional.size() != 1) throw CliUsageError("Нужно имя справочника");
  const auto pdf = args.Option("--pdf");
  if (!pdf) throw CliUsageError("Нужен параметр --pdf ФАЙЛ");
  const DictPrintEntry* dictionary = FindPrintableDictionary(args.positional[0]);
  if (!dictionary) throw CliUsageError("Нет такого справочника: " + args.positional[0]);
  OffscreenReports reports(ctx.exe);
  OpenedDatabase db;
  WriteDictionaryPdf(db.modules(), *dictionary, *pdf);
  return 0;
}

}  // namespace

void RegisterPrintCommands(CliRegistry& registry) {
  std::string names;
  for (const DictPrintEntry& e : PrintableDictionaries())
    names += std::string(names.empty() ? "" : ", ") + e.name;
  // "doc list --pdf" prints through the same offscreen set-up.
  SetListPdfOutput({[](const std::filesystem::path& exe) { return std::make_shared<OffscreenReports>(exe); },
                    [](const report::PreparedReport& report, const std::string& path) {
                      WriteReportPdf(report, QString::fromStdString(path));
                    }});
  registry.Register({"print", "print UID --pdf ФАЙЛ [--template ИМЯ]",
                     "документ в PDF по шаблону его вида (выбранному или указанному)", PrintDocument});
  registry.Register({"print-dict", "print-dict СПРАВОЧНИК --pdf ФАЙЛ",
                     "список справочника в PDF (" + names + "; или имя таблицы, например BANK)", PrintDict});
}

}  // namespace ks
