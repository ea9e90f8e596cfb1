#include "shell/cli_storage.h"

#include <ostream>

#include "base/date.h"
#include "base/errors.h"
#include "base/numtext.h"
#include "base/rucase.h"
#include "shell/appstate.h"
#include "shell/cli_query.h"
#include "shell/database.h"
#include "storage/folderops.h"
#include "storage/identifiers.h"
#include "storage/leftovers.h"
#include "storage/openrepair.h"
#include "storage/schema.h"

namespace ks {
namespace fs = std::filesystem;

namespace {

std::string FieldText(const TCBField& f) {
  const Value v = f.AsValue();
  if (v.IsNull()) return "";
  switch (f.DataType()) {
    case FieldType::Integer: return std::to_string(v.AsInt());
    case FieldType::Float: return FloatToStr(v.AsFloat(), ".");
    case FieldType::Date: return DateToYMD(v.AsDate());
    case FieldType::Boolean: return v.AsBool() ? "T" : "F";
    default: return OneLine(v.AsString());
  }
}

// "TAG DOC.ICOMMON	ключей 100	листьев 25, заполнены на 93%	внутренних 1, на 80%".
std::string FillLine(const std::string& table, const std::string& tag, const engine::CdxFill& fill) {
  const auto percent = [](double share) { return std::to_string(int(share * 100 + 0.5)) + "%"; };
  return "TAG " + table + "." + tag + "\tключей " + std::to_string(fill.entries) + "\tлистьев " +
         std::to_string(fill.leaf_pages) + ", заполнены на " + percent(fill.leaf_fill) + "\tвнутренних " +
         std::to_string(fill.interior_pages) + ", на " + percent(fill.interior_fill);
}

// Only init makes a database: the other commands refuse a folder without one.
void RequireDatabase() {
  if (!HasTableFiles(App().DatabaseFolder()))
    throw Exception("В папке " + App().DatabaseFolder().string() + " нет базы данных");
}

int Init(CliContext& ctx) {
  if (!ctx.args.empty()) throw CliUsageError("Лишние аргументы");
  OpenedDatabase db;
  *ctx.out << "VERSION=" << ReadStoredVersion(db.modules().main.cbtLines()) << "\n"
           << "DBGID=" << App().dbgid << "\n";
  return 0;
}

// Opens the database (which repairs what the open repairs), then reads
// every record, tag entry and memo of every table: a line per table with
// its record count, a line per tag with how full its pages are, the
// counters, and on standard error a line per fault
// naming the table (any fault fails the command) and a line per leftover
// of an interrupted operation.
int Check(CliContext& ctx) {
  if (!ctx.args.empty()) throw CliUsageError("Лишние аргументы");
  RequireDatabase();
  OpenedDatabase db;
  TCBDataSet& lines = db.modules().main.cbtLines();
  *ctx.out << "VERSION=" << ReadStoredVersion(lines) << "\nDBGID=" << App().dbgid << "\n";
  int damaged = 0;
  for (const TTableDef* def : Schema().FileTables()) {
    TCBDataSet* t = db.modules().find.FindTable(def->name);
    const bool open = t && t->Active();
    *ctx.out << def->name << "\t" << (open ? t->RecordCount() : 0) << "\n";
    if (!open) continue;
    std::vector<std::string> faults;
    try {
      faults = t->table()->Verify();
    } catch (const std::exception& e) {
      faults.push_back(e.what());
    }
    for (const std::string& fault : faults) *ctx.err << "Таблица " << def->name << ": " << fault << "\n";
    if (!faults.empty()) {
      ++damaged;
      continue;
    }
    for (const auto& [tag, fill] : t->table()->TagFills()) *ctx.out << FillLine(def->name, tag, fill) << "\n";
  }
  for (const char* table : kCheckedCounterTables) {
    lines.Refresh();
    const bool found = lines.FindKey(RuUpper(table));
    *ctx.out << "NEXTUID " << table << "\t" << (found ? lines.FieldByName("NEXTUID").AsInteger() : 0) << "\n";
  }
  // What an interrupted operation left is named, never removed: it may be
  // the only copy of some data. The tables themselves are whole.
  for (const fs::path& leftover : Leftovers(App().DatabaseFolder()))
    *ctx.err << "Остались файлы прерванной операции: " << leftover.string()
             << " (проверьте их и удалите, когда они не нужны)\n";
  if (damaged == 0) return 0;
  *ctx.err << "Повреждённых таблиц: " << damaged << "\n";
  return 1;
}

template <bool CommandLine::*Flag>
int OpenWithSwitch(CliContext& ctx) {
  if (!ctx.args.empty()) throw CliUsageError("Лишние аргументы");
  App().command_line.*Flag = true;
  OpenedDatabase db;
  *ctx.out << "VERSION=" << ReadStoredVersion(db.modules().main.cbtLines()) << "\n";
  return 0;
}

int Dump(CliContext& ctx) {
  const CliArgs args = ParseCliArgs(ctx.args, {"--tag"});
  if (args.positional.size() != 1) throw CliUsageError("Нужно имя таблицы");
  const TTableDef* def = TableDefByName(args.positional[0]);
  if (!def || def->memory) throw CliUsageError("Нет такой таблицы: " + args.positional[0]);
  RequireDatabase();
  OpenedDatabase db;
  TCBDataSet* table = db.modules().find.FindTable(def->name);
  if (!table) throw Exception("Таблица " + def->name + " не открыта");
  const auto tag = args.Option("--tag");
  if (tag && !def->FindTag(*tag)) throw CliUsageError("У таблицы " + def->name + " нет тега " + *tag);
  table->SetIndexName(tag ? *tag : "");
  DumpTable(*table, *ctx.out);
  return 0;
}

}  // namespace

std::string OpenFailureText() {
  const fs::path folder = App().DatabaseFolder();
  std::string text = "Не удалось открыть базу данных " + folder.string();
  for (const std::string& damage : TableDamage(folder)) text += "\n" + damage;
  return text;
}

OpenedDatabase::OpenedDatabase() {
  SetDataModules(&modules_);
  const int result = OpenDatabase();
  if (result != kOpenOk) {
    SetDataModules(nullptr);
    throw Exception(OpenFailureText());
  }
}

OpenedDatabase::~OpenedDatabase() {
  CloseDatabase();
  SetDataModules(nullptr);
}

void DumpTable(TCBDataSet& table, std::ostream& out) {
  const int fields = table.FieldCount() - 1;  // without isLocked
  for (int i = 0; i < fields; ++i) out << (i ? "\t" : "") << table.Field(i).FieldName();
  out << "\n";
  for (table.First(); !table.Eof(); table.Next()) {
    for (int i = 0; i < fields; ++i) out << (i ? "\t" : "") << FieldText(table.Field(i));
    out << "\n";
  }
}

void RegisterStorageCommands(CliRegistry& registry) {
  registry.Register({"init", "init", "открыть или создать базу данных, вывести версию и DBGID", Init});
  registry.Register({"check", "check", "открыть базу данных, вывести таблицы и счетчики", Check});
  registry.Register({"checkautoinc", "checkautoinc", "восстановить идентификаторы записей",
                     OpenWithSwitch<&CommandLine::checkautoinc>});
  registry.Register({"restructure", "restructure", "сравнить и перестроить структуры таблиц",
                     OpenWithSwitch<&CommandLine::restructure>});
  registry.Register({"dump", "dump ТАБЛИЦА [--tag ТЕГ]",
                     "записи таблицы через табуляцию (\\t, \\n, \\r, \\\\ внутри значений)", Dump});
  RegisterQueryCommands(registry);
}

}  // namespace ks
