#include "shell/cli_dicts.h"

#include <ostream>

#include "base/errors.h"
#include "base/numtext.h"
#include "base/rucase.h"
#include "dictionaries/dictcalc.h"
#include "dictionaries/dictdescriptors.h"
#include "dictionaries/dictgrid.h"
#include "dictionaries/firmcard.h"
#include "service/bankimport.h"
#include "shell/cli_docs.h"
#include "shell/cli_storage.h"

namespace ks {
namespace {

int ImportBanks(CliContext& ctx) {
  const CliArgs args = ParseCliArgs(ctx.args, {});
  if (args.positional.size() != 1) throw CliUsageError("Нужен файл справочника банков");
  const std::filesystem::path file = args.positional[0];
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) throw Exception("Файл " + file.string() + " не найден");
  OpenedDatabase db;
  const BankImportResult result =
      ImportBankDirectory(file, db.modules().main.dtbDocumentor, kBankImportTitle);
  *ctx.out << "Загружено банков: " << result.banks << "\n";
  if (result.cut_values) *ctx.out << "Сокращено значений: " << result.cut_values << "\n";
  if (result.replaced_values) *ctx.out << "Значений с заменой символов: " << result.replaced_values << "\n";
  return 0;
}

// The dictionary named by a table ("TGROUP"), its tab ("shtGroup") or its
// objects' name ("Group").
const DictDescriptor* TabDictionaryOf(const std::string& name) {
  if (const DictDescriptor* d = FindDictionary(name); d && *d->sheet) return d;
  for (const DictDescriptor& d : Dictionaries())
    if (*d.sheet && (SameText(d.sheet, name) || SameText(d.object, name))) return &d;
  return nullptr;
}

int DictList(CliContext& ctx) {
  const CliArgs args = ParseCliArgs(ctx.args, {"--firm"});
  if (args.positional.size() != 2 || args.positional[0] != "list")
    throw CliUsageError("Нужно: dict list ТАБЛИЦА");
  const DictDescriptor* info = TabDictionaryOf(args.positional[1]);
  if (!info) throw CliUsageError("Нет такого справочника: " + args.positional[1]);
  std::optional<int64_t> firm;
  if (const auto text = args.Option("--firm")) {
    firm = ParseInt(*text);
    if (!firm) throw CliUsageError("Параметр --firm: идентификатор фирмы");
  }
  OpenedDatabase db;
  TDataModules& m = db.modules();
  TCBDataSet& grid = *m.dict.grids.ByTable(info->table);
  if (std::string_view(info->table) == "PEOPLE") LimitPeopleToFirm(grid, firm.value_or(0));
  const std::vector<DictColumn>& columns = info->columns;
  for (size_t i = 0; i < columns.size(); ++i) *ctx.out << (i ? "\t" : "") << columns[i].title;
  *ctx.out << "\n";
  for (grid.First(); !grid.Eof(); grid.Next()) {
    for (size_t i = 0; i < columns.size(); ++i)
      *ctx.out << (i ? "\t" : "") << DictColumnText(columns[i], DictColumnValue(columns[i], grid, m.find));
    *ctx.out << "\n";
  }
  return 0;
}

bool IsOneOf(const std::vector<const char*>& list, const std::string& field) {
  for (const char* f : list)
    if (field == f) return true;
  return false;
}

std::optional<bool> ParseFlag(const std::string& text) {
  const std::string t = RuUpper(text);
  for (const char* yes : {"T", "TRUE", "1", "ДА", "Y"})
    if (t == yes) return true;
  for (const char* no : {"F", "FALSE", "0", "НЕТ", "N"})
    if (t == no) return false;
  return std::nullopt;
}

int FirmAdd(CliContext& ctx, const std::vector<std::string>& assignments) {
  if (assignments.empty()) throw CliUsageError("Нужны значения ПОЛЕ=ЗНАЧЕНИЕ");
  FirmValues values;
  for (const std::string& a : assignments) {
    const size_t eq = a.find('=');
    if (eq == std::string::npos || eq == 0) throw CliUsageError("Ожидалось ПОЛЕ=ЗНАЧЕНИЕ: " + a);
    const std::string field = RuUpper(a.substr(0, eq));
    const std::string value = a.substr(eq + 1);
    if (IsOneOf(FirmTextFields(), field)) {
      values.text[field] = value;
    } else if (IsOneOf(FirmFlagFields(), field)) {
      const std::optional<bool> flag = ParseFlag(value);
      if (!flag) throw CliUsageError("Поле " + field + ": T или F");
      values.flags[field] = *flag;
    } else {
      throw CliUsageError("Карточка фирмы не содержит поля " + field);
    }
  }
  OpenedDatabase db;
  TCBDataSet& firms = *db.modules().dict.lists.ByTable("FIRM");
  firms.Append();
  TFirmCard card(firms, db.modules(), values.flags.count("FSELF") ? values.flags["FSELF"] : true);
  try {
    *ctx.out << card.Accept(values) << "\n";
  } catch (...) {
    card.Cancel();
    throw;
  }
  return 0;
}

int FirmShow(CliContext& ctx, const std::string& uid_text) {
  const std::optional<int64_t> uid = ParseInt(uid_text);
  if (!uid) throw CliUsageError("Нужен идентификатор фирмы");
  OpenedDatabase db;
  TCBDataSet& firms = *db.modules().find.FindTable("FIRM");
  if (!firms.Locate("UID", {Value(*uid)})) throw Exception("Фирма " + uid_text + " не найдена");
  for (int i = 0; i + 1 < firms.FieldCount(); ++i) {
    const TCBField& f = firms.Field(i);
    const Value v = f.AsValue();
    std::string text = v.IsNull()                           ? ""
                       : f.DataType() == FieldType::Boolean ? (v.AsBool() ? "T" : "F")
                       : f.DataType() == FieldType::Float   ? FloatToStr(v.AsFloat(), ".")
                                                            : v.AsString();
    *ctx.out << f.FieldName() << "=" << text << "\n";
  }
  for (const char* calc : {"WINN", "WKPP", "OFKNAME"})
    *ctx.out << calc << "=" << FirmCalcField(firms, calc) << "\n";
  return 0;
}

int Firm(CliContext& ctx) {
  if (ctx.args.empty())
    throw CliUsageError("Нужно: firm add ПОЛЕ=ЗНАЧЕНИЕ..., firm show UID или firm copy UID");
  const std::string verb = ctx.args[0];
  const std::vector<std::string> rest(ctx.args.begin() + 1, ctx.args.end());
  if (verb == "add") return FirmAdd(ctx, rest);
  if (verb == "show" && rest.size() == 1) return FirmShow(ctx, rest[0]);
  if (verb == "copy" && rest.size() == 1) return FirmCopyCommand(ctx, rest[0]);
  throw CliUsageError("Нужно: firm add ПОЛЕ=ЗНАЧЕНИЕ..., firm show UID или firm copy UID");
}

}  // namespace

void RegisterDictionaryCommands(CliRegistry& registry) {
  registry.Register({"import-banks", "import-banks ФАЙЛ",
                     "загрузить справочник банков (bnkseek.dbf, bik????.zip, ED807 .xml или .zip)",
                     ImportBanks});
  registry.Register({"dict", "dict list ТАБЛИЦА [--firm UID]",
                     "строки справочника, как их показывает его вкладка", DictList});
  registry.Register({"firm", "firm add ПОЛЕ=ЗНАЧЕНИЕ... | firm show UID | firm copy UID",
                     "добавить фирму (выводит UID), показать ее поля или скопировать ее с сотрудниками "
                     "(выводит UID копии)",
                     Firm});
}

}  // namespace ks
