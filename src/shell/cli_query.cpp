#include "shell/cli_query.h"

#include <fstream>
#include <ostream>
#include <sstream>

#include "base/date.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/numtext.h"
#include "shell/appstate.h"
#include "shell/cli_storage.h"
#include "storage/cbdsrelate.h"
#include "storage/folderops.h"

namespace ks {
namespace {

// One value of a result row as `dump` writes a field.
std::string ValueText(const TFieldNode& field, const Value& v) {
  if (v.IsNull()) return "";
  switch (field.data_type) {
    case FieldType::Integer: return std::to_string(v.AsInt());
    case FieldType::Float: return FloatToStr(v.AsFloat(), ".");
    case FieldType::Date: return DateToYMD(v.AsDate());
    case FieldType::Boolean: return v.AsBool() ? "T" : "F";
    default: return OneLine(v.AsString());
  }
}

std::string ReadQueryFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Exception("Не удалось прочитать файл запроса " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int Query(CliContext& ctx) {
  const CliArgs args = ParseCliArgs(ctx.args, {"--param", "--file"});
  const std::optional<std::string> file = args.Option("--file");
  if (file ? !args.positional.empty() : args.positional.size() != 1)
    throw CliUsageError("Нужен текст запроса или --file ФАЙЛ");
  const std::string text = file ? ReadQueryFile(*file) : args.positional[0];
  if (Trim(text).empty()) throw CliUsageError("Пустой текст запроса");
  if (!HasTableFiles(App().DatabaseFolder()))
    throw Exception("В папке " + App().DatabaseFolder().string() + " нет базы данных");
  OpenedDatabase db;
  TCBDSRelate ds(&db.modules().main.dtbDocumentor);
  ds.SetText(text);
  for (const auto& [option, assignment] : args.options) {
    if (option != "--param") continue;
    const size_t eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0)
      throw CliUsageError("Параметр задаётся как ИМЯ=ЗНАЧЕНИЕ: " + assignment);
    const std::string name = assignment.substr(0, eq);
    if (!ds.Params().Set(name, ParseCliParamValue(assignment.substr(eq + 1))))
      throw CliUsageError("В тексте запроса нет параметра :" + name);
  }
  ds.Open();
  const std::vector<TFieldNode>& fields = ds.Fields();
  for (size_t i = 0; i < fields.size(); ++i) *ctx.out << (i ? "\t" : "") << fields[i].name;
  *ctx.out << "\n";
  for (int row = 0; row < ds.RecordCount(); ++row) {
    ds.GotoBookmark(TCBDSRelate::Bookmark(row));
    for (size_t i = 0; i < fields.size(); ++i)
      *ctx.out << (i ? "\t" : "") << ValueText(fields[i], ds.FieldValue(int(i)));
    *ctx.out << "\n";
  }
  return 0;
}

}  // namespace

Value ParseCliParamValue(const std::string& text) {
  if (text.size() < 2 || text[1] != ':') return Value(text);
  const std::string body = text.substr(2);
  auto bad = [&](const char* what) -> CliUsageError {
    return CliUsageError("Значение «" + text + "» не является " + what);
  };
  switch (text[0]) {
    case 'I':
      if (const auto v = ParseInt(body)) return Value(*v);
      throw bad("целым числом");
    case 'F':
      if (const auto v = ParseFloat(body)) return Value(*v);
      throw bad("числом");
    case 'D':
      if (const auto v = ParseDMY(body)) return Value::Date(*v);
      throw bad("датой ДД.ММ.ГГГГ");
    case 'B':
      if (body == "T" || body == "F") return Value(body == "T");
      throw bad("логическим значением T или F");
    case 'C': return Value(body);
    default: return Value(text);
  }
}

void RegisterQueryCommands(CliRegistry& registry) {
  registry.Register({"query", "query [--param ИМЯ=ЗНАЧЕНИЕ]... ТЕКСТ | --file ФАЙЛ",
                     "связанный запрос к таблицам: заголовок и строки через табуляцию, как dump "
                     "(значения параметров I:, F:, D:, B:, C:)",
                     Query});
}

}  // namespace ks
