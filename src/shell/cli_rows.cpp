#include "shell/cli_rows.h"

#include "base/codepage.h"
#include "base/date.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/numtext.h"
#include "base/rucase.h"
#include "frames/docnumber.h"
#include "shell/cli_storage.h"
#include "storage/cbdataset.h"
#include "storage/datamodules.h"

namespace ks {
namespace {

struct FieldValue {
  std::string field;
  Value value;
};

// The value a text gives a field, refused with a Russian message when the
// field cannot hold it.
Value ParseFieldValue(const TCBField& field, const std::string& text) {
  const std::string name = field.FieldName();
  auto refuse = [&](const std::string& why) { return Exception("Поле " + name + ": " + why); };
  if (text.empty()) return Value();
  switch (field.DataType()) {
    case FieldType::String:
    case FieldType::Memo:
      if (!TryUtf8ToCp1251(text)) throw refuse("символ, которого нет в кодировке Windows-1251");
      if (field.DataType() == FieldType::String && CharCount(text) > static_cast<size_t>(field.Size()))
        throw refuse("длиннее " + std::to_string(field.Size()) + " символов");
      return Value(text);
    case FieldType::Integer:
      if (const auto n = ParseInt(text); n && *n >= INT32_MIN && *n <= INT32_MAX) return Value(*n);
      throw refuse("целое число");
    case FieldType::Float:
      if (const auto x = ParseFloat(text)) return Value(*x);
      throw refuse("число");
    case FieldType::Boolean: {
      const std::string t = RuUpper(text);
      if (t == "T" || t == "F") return Value(t == "T");
      throw refuse("T или F");
    }
    case FieldType::Date:
      if (const auto d = text.size() == 10 ? ParseDMY(text) : std::nullopt) return Value::Date(*d);
      throw refuse("дата в виде ДД.ММ.ГГГГ");
    case FieldType::Blob: break;
  }
  throw refuse("не задается из командной строки");
}

constexpr const char* kIntNum = "INTNUM";
constexpr const char* kStrNum = "STRNUM";

// A document row's number (INTNUM) is the first digit run of its number
// text, as a frame's save makes it, so numbering and sorting find the row.
void SetNumberOfText(TCBDataSet& table) {
  if (!table.FindField(kIntNum) || !table.FindField(kStrNum)) return;
  table.FieldByName(kIntNum).SetAsInteger(NumberOfText(table.FieldByName(kStrNum).AsString()));
}

int RowAdd(CliContext& ctx, const std::vector<std::string>& args) {
  if (args.size() < 2) throw CliUsageError("Нужно: row add ТАБЛИЦА ПОЛЕ=ЗНАЧЕНИЕ...");
  OpenedDatabase db;
  TCBDataSet* table = db.modules().find.FindTable(args[0]);
  if (!table) throw Exception("Нет таблицы " + args[0]);
  if (!table->Active()) table->Open();
  std::vector<FieldValue> values;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    const size_t eq = a.find('=');
    if (eq == std::string::npos || eq == 0) throw CliUsageError("Ожидалось ПОЛЕ=ЗНАЧЕНИЕ: " + a);
    const std::string name = RuUpper(a.substr(0, eq));
    const TCBField* field = table->FindField(name);
    if (!field || field->Calculated()) throw Exception("В таблице " + args[0] + " нет поля " + name);
    if (name == "UID") throw Exception("UID выдает счетчик таблицы");
    if (name == kIntNum && table->FindField(kStrNum))
      throw Exception("INTNUM вычисляется по номеру документа (STRNUM)");
    values.push_back({name, ParseFieldValue(*field, a.substr(eq + 1))});
  }
  table->Append();
  try {
    for (const FieldValue& v : values) table->FieldByName(v.field).SetValue(v.value);
    SetNumberOfText(*table);
    table->Post();
  } catch (...) {
    table->Cancel();
    throw;
  }
  if (const TCBField* uid = table->FindField("UID")) *ctx.out << uid->AsInteger() << "\n";
  return 0;
}

int Row(CliContext& ctx) {
  if (ctx.args.empty() || ctx.args[0] != "add") throw CliUsageError("Нужно: row add ТАБЛИЦА ПОЛЕ=ЗНАЧЕНИЕ...");
  return RowAdd(ctx, std::vector<std::string>(ctx.args.begin() + 1, ctx.args.end()));
}

}  // namespace

void RegisterRowCommands(CliRegistry& registry) {
  registry.Register({"row", "row add ТАБЛИЦА ПОЛЕ=ЗНАЧЕНИЕ...",
                     "добавить строку в таблицу (значения проверяются по типу и ширине полей; выводит UID)", Row});
}

}  // namespace ks
