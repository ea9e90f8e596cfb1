#include "shell/cli_archive.h"

#include <ostream>

#include "archive/archivefolder.h"
#include "archive/archiveprint.h"
#include "archive/archivesession.h"
#include "archive/docmarks.h"
#include "archive/docsearch.h"
#include "archive/tablecursor.h"
#include "base/date.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/numtext.h"
#include "base/settingkeys.h"
#include "base/settings.h"
#include "printing/reportdevice.h"
#include "shell/appstate.h"
#include "shell/cli_docs.h"
#include "shell/cli_pay.h"
#include "shell/cli_storage.h"
#include "shell/inifile.h"

namespace ks {

const char* const kArchiveListOptions[8] = {"--folder", "--from", "--to",  "--partner",
                                            "--paid",   "--sort", "--pdf", "--template"};

namespace {

ListPdfOutput& PdfOutput() {
  static ListPdfOutput output;
  return output;
}

// The list template to print: the one named, else the kind's chosen one,
// else the first; only our report templates print to PDF.
const TemplateEntry& ListTemplate(TArchivePrint& print, const DocKind& kind,
                                  const std::optional<std::string>& name) {
  print.RefreshTemplates();
  const TemplateList& templates = print.Templates();
  if (templates.Empty()) throw Exception("Нет шаблонов списка для вида «" + kind.full_caption + "»");
  const TemplateEntry* entry = templates.Find(name ? *name : print.GetReportName());
  if (!entry && name)
    throw Exception("Нет шаблона \"" + *name + "\" для списка вида «" + kind.full_caption + "»");
  if (!entry) entry = &templates.entries.front();
  if (DeviceKindOf(entry->flags) != kDeviceReport)
    throw Exception("Шаблон \"" + entry->name + "\" не печатается в PDF");
  return *entry;
}

// The folder's list printed with a list template into a PDF file.
void PrintListPdf(CliContext& ctx, ArchiveFolder& folder, const std::string& data_path, const std::string& pdf,
                  const std::optional<std::string>& name) {
  const ListPdfOutput& output = PdfOutput();
  const std::shared_ptr<void> reports = output.open_reports(ctx.exe);
  KindSettings settings = KindSettings::Load(Settings(), folder.kind());
  TArchivePrint print(folder, settings, data_path);
  const TemplateEntry& entry = ListTemplate(print, folder.kind(), name);
  Reports().current_flags = entry.flags;
  TksReportPrint device(&print, entry.path);
  print.prepare(device);
  output.write_pdf(device.Prepare(), pdf);
}

uint8_t PaidOption(const CliArgs& args) {
  const auto text = args.Option("--paid");
  if (!text || *text == "all") return kAllPayStates;
  if (*text == "paid") return PayStateBit(kPaid);
  if (*text == "unpaid") return PayStateBit(kUnpaid) | PayStateBit(kPartlyPaid);
  const auto n = ParseInt(*text);
  if (n && *n >= 1 && *n <= kAllPayStates) return static_cast<uint8_t>(*n);
  throw CliUsageError("Параметр --paid: all, paid, unpaid или число от 1 до 7");
}

int SortOption(const CliArgs& args) {
  static const std::pair<const char*, int> kOrders[] = {
      {"number", kByNumber}, {"number-desc", kByNumberDesc}, {"date", kByDate}, {"date-desc", kByDateDesc}};
  const auto text = args.Option("--sort");
  if (!text) return kByNumber;
  for (const auto& [name, order] : kOrders)
    if (*text == name) return order;
  throw CliUsageError("Параметр --sort: number, number-desc, date или date-desc");
}

int FolderOption(const CliArgs& args) {
  const auto text = args.Option("--folder");
  if (!text || *text == "0") return kDocumentsFolder;
  if (*text == "1") return kInboxFolder;
  throw CliUsageError("Параметр --folder: 0 (Документы) или 1 (Входящие)");
}

std::string Text(const Value& v) { return OneLine(TrimRight(v.IsNull() ? std::string() : v.AsString())); }

}  // namespace

int ArchiveListCommand(CliContext& ctx, const CliArgs& args) {
  if (args.positional.size() != 2) throw CliUsageError("Нужно: doc list ВИД");
  const DocKind& kind = CliKind(args.positional[1]);
  ArchiveFilter filter;
  filter.first_date = CliDateOption(args, "--from");
  filter.last_date = CliDateOption(args, "--to");
  filter.pay_states = PaidOption(args);
  filter.sort_order = SortOption(args);
  const int folder_id = FolderOption(args);
  const auto pdf = args.Option("--pdf");
  if (args.Option("--template") && !pdf) throw CliUsageError("Параметр --template нужен только с --pdf ФАЙЛ");
  if (pdf && !PdfOutput().write_pdf) throw CliUsageError("Печать в PDF здесь недоступна");
  OpenedDatabase db;
  TDataModules& m = db.modules();
  filter.firm = CliRowOption(m, args, "--firm", "FIRM", "фирмы");
  filter.partner = CliRowOption(m, args, "--partner", "FIRM", "фирмы");
  ArchiveFolder folder(m, kind, folder_id, ArchiveSessionNumber(Settings()));
  folder.SetFilter(filter);
  if (pdf) {
    PrintListPdf(ctx, folder, m.main.dtbDocumentor.DataPath().string(), *pdf, args.Option("--template"));
    return 0;
  }
  std::ostream& out = *ctx.out;
  out << "UID\tSTRNUM\tFDATE\tFRMNAME\tPRTNAME\tFSUM\tPAYSUM\tPAYSTATE\tSELECTED\tLOCKED\n";
  TCBDataSet& doc = folder.dataset();
  for (doc.First(); !doc.Eof(); doc.Next()) {
    const PayInfo pay = folder.PayOfCurrent();
    out << folder.CurrentUid() << "\t" << Text(folder.ValueOf("STRNUM")) << "\t"
        << CliDateText(folder.ValueOf("FDATE")) << "\t" << Text(folder.ValueOf("FRMNAME")) << "\t"
        << Text(folder.ValueOf("PRTNAME")) << "\t" << CliMoneyText(folder.ValueOf("FSUM").AsFloat()) << "\t"
        << CliMoneyText(pay.paid) << "\t" << pay.state << "\t"
        << (folder.ValueOf("SELECTED").AsBool() ? 1 : 0) << "\t" << (doc.RecordIsLocked() ? "T" : "F")
        << "\n";
  }
  return 0;
}

int ArchiveMarkCommand(CliContext&, const CliArgs& args) {
  if (args.positional.size() != 2) throw CliUsageError("Нужно: doc mark UID [--off]");
  const int64_t uid = CliUid(args.positional[1], "документа");
  OpenedDatabase db;
  TDataModules& m = db.modules();
  auto doc = OpenTableCursor(m, "DOC", "cbtCliDoc", "IPRIMARY");
  if (!doc->FindKey(Key10(uid))) throw Exception("Документ не найден");
  const int type = static_cast<int>(doc->FieldByName("FTYPE").AsInteger());
  auto docsel = OpenTableCursor(m, "DOCSEL", "cbtCliDocSel", "IPRIMARY");
  const int64_t session = ArchiveSessionNumber(Settings());
  DocMarks(*docsel, session).Set(type, uid, !args.Flag("--off"));
  // Marks belong to the session: the number drawn for this run is kept in
  // the settings file (that key alone), so later runs see the marks.
  WriteIniValue(App().ini_file, keys::kSession.section, keys::kSession.key, std::to_string(session));
  return 0;
}

namespace {

int Find(CliContext& ctx) {
  const CliArgs args =
      ParseCliArgs(ctx.args, {"--num", "--sum", "--firm", "--from", "--to", "--kind", "--person", "--account",
                              "--goods", "--group", "--unit", "--country"});
  if (!args.positional.empty()) throw CliUsageError("Лишний параметр: " + args.positional[0]);
  SearchCriteria c;
  if (const auto kind = args.Option("--kind")) c.type = CliKind(*kind).type;
  c.number = args.Option("--num").value_or("");
  c.account = args.Option("--account").value_or("");
  c.from = CliDateOption(args, "--from");
  c.to = CliDateOption(args, "--to");
  if (const auto sum = args.Option("--sum")) {
    const auto value = ParseFloat(*sum);
    if (!value) throw CliUsageError("Параметр --sum: число, а не " + *sum);
    c.sum = *value;
  }
  OpenedDatabase db;
  TDataModules& m = db.modules();
  c.firm = CliRowOption(m, args, "--firm", "FIRM", "фирмы");
  c.person = CliRowOption(m, args, "--person", "PEOPLE", "представителя");
  c.model = CliRowOption(m, args, "--goods", "MODEL", "товара");
  c.group = CliRowOption(m, args, "--group", "TGROUP", "группы");
  c.unit = CliRowOption(m, args, "--unit", "TVOLUME", "единицы измерения");
  c.country = CliRowOption(m, args, "--country", "COUNTRY", "страны");
  std::ostream& out = *ctx.out;
  out << "UID\tSTRNUM\tFDATE\tFRMNAME\tPRTNAME\tFSUM\tKIND\n";
  for (const SearchResult& r : FindDocuments(m, Kinds(), c))
    out << r.uid << "\t" << OneLine(r.strnum) << "\t" << (r.fdate > 0 ? DateToDMY(r.fdate) : "") << "\t"
        << OneLine(r.firm_name) << "\t" << OneLine(r.partner_name) << "\t" << CliMoneyText(r.fsum) << "\t"
        << r.kind << "\n";
  return 0;
}

}  // namespace

void SetListPdfOutput(ListPdfOutput output) { PdfOutput() = std::move(output); }

void RegisterArchiveCommands(CliRegistry& registry) {
  RegisterPaymentCommands(registry);
  registry.Register(
      {"find",
       "find [--kind ВИД] [--num ТЕКСТ] [--from ДАТА] [--to ДАТА] [--sum СУММА] [--firm UID]"
       " [--person UID] [--account ТЕКСТ] [--goods UID] [--group UID] [--unit UID] [--country UID]",
       "поиск документов по условиям (все условия вместе)", Find});
}

}  // namespace ks
