#include "shell/cli_docs.h"

#include <iostream>
#include <ostream>

#include "base/codepage.h"
#include "base/date.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/numtext.h"
#include "base/rawform.h"
#include "base/rucase.h"
#include "base/settings.h"
#include "base/userinterface.h"
#include "dictionaries/rangescope.h"
#include "documents/docbinding.h"
#include "frames/docdelete.h"
#include "frames/docnumber.h"
#include "frames/firmcopy.h"
#include "frames/frameregistry.h"
#include "frames/numbering.h"
#include "frames/texttemplates.h"
#include "shell/cli_kinddocs.h"
#include "shell/cli_paydocs.h"
#include "shell/cli_archive.h"
#include "storage/datamodules.h"

namespace ks {
namespace {

std::string Key10(int64_t n) { return Str(static_cast<double>(n), 10); }

std::string ValueText(const Value& v) {
  switch (v.type()) {
    case ValueType::Null:
    case ValueType::Empty: return "";
    case ValueType::Boolean: return v.AsBool() ? "T" : "F";
    case ValueType::Float: return FloatToStr(v.AsFloat(), ".");
    case ValueType::Date: return DateToDMY(v.AsDate());
    case ValueType::String: return OneLine(TrimRight(v.AsString()));
    case ValueType::Integer: break;
  }
  return std::to_string(v.AsInt());
}

// A raw value of the complex list as text (the Boolean form included).
std::string RawText(const std::string& raw) {
  if (raw.size() == 2 && raw[0] == 'B') return RawToBool(raw) ? "T" : "F";
  return ValueText(RawToVar(raw));
}

std::optional<SaveAnswer> AnswerOption(const CliArgs& args, bool existing_allowed) {
  const auto answer = args.Option("--answer");
  if (!answer) return std::nullopt;
  if (*answer == "new") return SaveAnswer::CreateNew;
  if (*answer == "existing" && existing_allowed) return SaveAnswer::RewriteExisting;
  throw CliUsageError(existing_allowed ? "Параметр --answer: existing или new" : "Параметр --answer: new");
}

TCBDataSet& Twin(TDataModules& m, const std::string& table) {
  TCBDataSet* twin = m.find.FindTable(table);
  if (!twin) throw Exception("Таблица " + table + " не открыта");
  if (!twin->Active()) twin->Open();
  return *twin;
}

bool RowExists(TDataModules& m, const std::string& table, int64_t uid) {
  TCBDataSet& twin = Twin(m, table);
  twin.Refresh();
  twin.SetIndexName("IPRIMARY");
  return twin.FindKey(Key10(uid));
}

std::optional<bool> ParseFlag(const std::string& text) {
  const std::string t = RuUpper(text);
  if (t == "T") return true;
  if (t == "F") return false;
  return std::nullopt;
}

// --- NAME=VALUE ------------------------------------------------------------------------------

struct Assignment {
  std::string name;
  Value value;
};

// The value a text gives a bound value of the frame, checked as the
// frame would store it; refused with a Russian message otherwise.
Value ParseBoundValue(TfmeDoc& frame, const BoundValue& bound, const std::string& text) {
  const std::string& name = bound.Name();
  auto refuse = [&](const std::string& why) -> Exception {
    return Exception("Значение " + name + ": " + why);
  };
  if (text.empty() && bound.kind != ControlKind::Edit && bound.kind != ControlKind::Memo) return Value();
  switch (bound.kind) {
    case ControlKind::Edit:
    case ControlKind::Memo: {
      if (!TryUtf8ToCp1251(text)) throw refuse("символ, которого нет в кодировке Windows-1251");
      const TCBField* column = IsExtRefName(name) ? nullptr : frame.DocumentTable().FindField(name);
      if (column && !column->Calculated() && column->DataType() == FieldType::String &&
          CharCount(text) > static_cast<size_t>(column->Size()))
        throw refuse("длиннее " + std::to_string(column->Size()) + " символов");
      return Value(text);
    }
    case ControlKind::ListCombo: {
      if (const auto index = ParseInt(text); index && *index >= 0 && *index < int64_t(bound.items.size()))
        return Value(*index);
      for (size_t i = 0; i < bound.items.size(); ++i)
        if (SameText(bound.items[i], text)) return Value(static_cast<int64_t>(i));
      throw refuse("номер или текст одного из пунктов списка");
    }
    case ControlKind::Check: {
      const auto flag = ParseFlag(text);
      if (!flag) throw refuse("T или F");
      return Value(*flag);
    }
    case ControlKind::Date: {
      const auto date = text.size() == 10 ? ParseDMY(text) : std::nullopt;
      if (!date) throw refuse("дата в виде ДД.ММ.ГГГГ");
      return Value::Date(*date);
    }
    case ControlKind::Float: {
      const auto number = ParseFloat(text);
      if (!number) throw refuse("число");
      return Value(*number);
    }
    case ControlKind::Lookup: {
      const auto uid = ParseInt(text);
      if (!uid || *uid <= 0) throw refuse("идентификатор записи");
      if (!bound.lookup_table.empty() && !RowExists(frame.Context().modules, bound.lookup_table, *uid))
        throw refuse("запись " + text + " в " + bound.lookup_table + " не найдена");
      return Value(*uid);
    }
  }
  throw refuse("не поддерживается");
}

// Every --set of the command, checked before anything is written.
std::vector<Assignment> ParseAssignments(TfmeDoc& frame, const CliArgs& args) {
  std::vector<Assignment> out;
  for (const auto& [option, text] : args.options) {
    if (option != "--set") continue;
    const size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) throw CliUsageError("Ожидалось ИМЯ=ЗНАЧЕНИЕ: " + text);
    const std::string name = text.substr(0, eq);
    const BoundValue* bound = frame.Values().Find(name);
    if (!bound) throw Exception("У вида «" + frame.Kind().short_caption + "» нет значения " + name);
    out.push_back({bound->Name(), ParseBoundValue(frame, *bound, text.substr(eq + 1))});
  }
  return out;
}

void Apply(TfmeDoc& frame, const std::vector<Assignment>& values) {
  for (const Assignment& a : values) frame.SetValue(a.name, a.value);
}

// --- doc ...  -------------------------------------------------------------------------------------

int DocNew(CliContext& ctx, const CliArgs& args) {
  if (args.positional.size() != 2) throw CliUsageError("Нужно: doc new ВИД");
  const DocKind& kind = CliKind(args.positional[1]);
  std::optional<int64_t> source;
  if (const auto text = args.Option("--fill-from")) source = CliUid(*text, "--fill-from");
  const PayDocQuestions questions(kind, args);
  OpenedDatabase db;
  CliFrames frames(db, AnswerOption(args, false));
  std::unique_ptr<TfmeDoc> frame = frames.Create(kind.type);
  frame->NewDocument();
  frame->ClearDocument();
  const std::vector<Assignment> values = ParseAssignments(*frame, args);
  if (source && KindFillFrom(ctx, args, *frame, *source)) return 0;
  if (source) frame->FillFrom(*source);
  Apply(*frame, values);
  ApplyKindOptions(args, *frame);
  frame->SetModified(true);  // a new document is stored even without values
  if (args.Flag("--next-number")) {
    NumberingHold hold(frame->DocumentTable());
    frame->NextNumber();
    frame->SaveCommand();
  } else {
    frame->SaveCommand();
  }
  *ctx.out << frame->CurrentUid() << "\n";
  return 0;
}

int DocSet(CliContext& ctx, const CliArgs& args) {
  if (args.positional.size() != 2) throw CliUsageError("Нужно: doc set UID --set ИМЯ=ЗНАЧЕНИЕ...");
  const int64_t uid = CliUid(args.positional[1], "документа");
  OpenedDatabase db;
  CliFrames frames(db, AnswerOption(args, true));
  std::unique_ptr<TfmeDoc> frame = frames.Create(frames.TypeOfDocument(uid));
  frame->OpenDocument(uid);
  Apply(*frame, ParseAssignments(*frame, args));
  frame->SaveCommand();
  *ctx.out << frame->CurrentUid() << "\n";
  return 0;
}

int DocOpen(CliContext& ctx, const CliArgs& args) {
  if (args.positional.size() != 2) throw CliUsageError("Нужно: doc open UID");
  const int64_t uid = CliUid(args.positional[1], "документа");
  OpenedDatabase db;
  CliFrames frames(db);
  std::unique_ptr<TfmeDoc> frame = frames.Create(frames.TypeOfDocument(uid));
  frame->OpenDocument(uid);
  *ctx.out << frame->CurrentUid() << std::endl;
  // Held until standard input ends.
  std::cin.ignore(std::numeric_limits<std::streamsize>::max());
  return 0;
}

void ShowExtRefs(TDataModules& m, int64_t uid, std::ostream& out) {
  TCBDataSet& extref = *m.main.tables.ByName("cbtExtRef");
  RangeScope scope(extref, "IFIELD", PadRight("DOC", 8) + Key10(uid));
  for (extref.First(); !extref.Eof(); extref.Next())
    out << "EXT$" << TrimRight(extref.FieldByName("FNAME").AsString()) << "="
        << extref.FieldByName("FREF").AsInteger() << "\n";
}

void ShowBudgetLines(TDataModules& m, int64_t uid, std::ostream& out) {
  int n = 0;
  for (const BudgetLine& line : ReadBudgetLines(*m.main.tables.ByName("cbtPayCode"), uid)) {
    const std::string prefix = "PAYCODE." + std::to_string(++n) + ".";
    for (const BudgetTextField& f : BudgetTextFields())
      out << prefix << f.name << "=" << OneLine(line.*f.member) << "\n";
    out << prefix << kBudgetSumField << "=" << FloatToStr(line.sum_str, ".") << "\n";
  }
}

int DocShow(CliContext& ctx, const CliArgs& args) {
  if (args.positional.size() != 2) throw CliUsageError("Нужно: doc show UID");
  const int64_t uid = CliUid(args.positional[1], "документа");
  OpenedDatabase db;
  TDataModules& m = db.modules();
  if (!RowExists(m, "DOC", uid)) throw Exception(kDocumentNotFound);
  TCBDataSet& doc = Twin(m, "DOC");
  std::ostream& out = *ctx.out;
  for (const TCBField& f : doc.Fields())
    if (!f.Calculated() && f.FieldName() != "FCOMPLEX")
      out << f.FieldName() << "=" << ValueText(f.AsValue()) << "\n";
  out << "LOCKED=" << (doc.RecordIsLocked() || doc.IsLockedHere() ? "T" : "F") << "\n";
  const ComplexList list = ReadComplexList(doc);
  for (const std::string& line : list.Lines()) {
    const size_t eq = line.find('=');
    out << line.substr(0, eq) << "=" << (eq == std::string::npos ? "" : RawText(line.substr(eq + 1))) << "\n";
  }
  ShowExtRefs(m, uid, out);
  ShowBudgetLines(m, uid, out);
  return 0;
}

std::optional<int64_t> FirmOption(TDataModules& m, const CliArgs& args) {
  const auto text = args.Option("--firm");
  if (!text) return std::nullopt;
  const int64_t firm = CliUid(*text, "фирмы");
  if (!RowExists(m, "FIRM", firm)) throw Exception("Фирма " + *text + " не найдена");
  return firm;
}

int DocNextNumber(CliContext& ctx, const CliArgs& args) {
  if (args.positional.size() != 2) throw CliUsageError("Нужно: doc next-number ВИД");
  const DocKind& kind = CliKind(args.positional[1]);
  OpenedDatabase db;
  TDataModules& m = db.modules();
  const int64_t firm = FirmOption(m, args).value_or(0);
  const std::string current = args.Option("--number").value_or("");
  *ctx.out << NextNumberText(current, LastNumberText(Twin(m, "DOC"), kind.type, firm)) << "\n";
  return 0;
}

int DocDelete(CliContext& ctx, const CliArgs& args) {
  if (args.positional.size() != 2) throw CliUsageError("Нужно: doc delete UID");
  const int64_t uid = CliUid(args.positional[1], "документа");
  OpenedDatabase db;
  if (!DeleteDocument(db.modules(), uid)) Abort();
  return 0;
}

int DocTemplates(CliContext& ctx, const CliArgs& args) {
  if (args.positional.size() != 3) throw CliUsageError("Нужно: doc templates ВИД ПОЛЕ");
  const DocKind& kind = CliKind(args.positional[1]);
  const std::string field = args.positional[2];
  const auto add = args.Option("--add");
  const auto remove = args.Option("--delete");
  if (add && remove) throw CliUsageError("Только одно из --add и --delete");
  OpenedDatabase db;
  TDataModules& m = db.modules();
  // The field must be a bound value of a kind that has its frame.
  if (Frames().HasFrame(kind.type)) {
    CliFrames frames(db);
    if (!frames.Create(kind.type)->Values().Find(field))
      throw Exception("У вида «" + kind.short_caption + "» нет значения " + field);
  }
  TextTemplates templates(*m.main.tables.ByName("cbtTmplt"), m.main.cbtLines(), kind.type, field);
  if (add) {
    *ctx.out << templates.Add(*add) << "\n";
  } else if (remove) {
    if (!templates.Delete(CliUid(*remove, "шаблона"))) throw Exception("Шаблон " + *remove + " не найден");
  } else {
    for (const TextTemplate& t : templates.List()) *ctx.out << t.uid << "\t" << OneLine(t.text) << "\n";
  }
  return 0;
}

int Doc(CliContext& ctx) {
  std::vector<std::string> options = {"--set",  "--fill-from", "--answer", "--firm",
                                      "--number", "--add",     "--delete"};
  options.insert(options.end(), std::begin(kArchiveListOptions), std::end(kArchiveListOptions));
  options.insert(options.end(), KindDocNewOptions().begin(), KindDocNewOptions().end());
  options.push_back("--line");
  const CliArgs args = ParseCliArgs(ctx.args, options, {"--next-number", "--off", "--yes"});
  if (args.positional.empty()) throw CliUsageError("Нужна операция");
  static const std::pair<const char*, int (*)(CliContext&, const CliArgs&)> kVerbs[] = {
      {"new", DocNew},       {"set", DocSet},
      {"open", DocOpen},     {"show", DocShow},
      {"list", ArchiveListCommand}, {"mark", ArchiveMarkCommand}, {"next-number", DocNextNumber},
      {"delete", DocDelete}, {"templates", DocTemplates}, {"check", DocCheckCommand},
  };
  for (const auto& [verb, run] : kVerbs)
    if (args.positional[0] == verb) return run(ctx, args);
  throw CliUsageError("Неизвестная операция: " + args.positional[0]);
}

}  // namespace

SaveAnswer CliSaveDialog::Ask(const std::string& message, SaveButtons buttons) {
  if (answer_ && (buttons & ButtonOf(*answer_))) return *answer_;
  throw Exception(message);
}

CliFrames::CliFrames(OpenedDatabase& db, std::optional<SaveAnswer> answer) : db_(db), dialog_(answer) {}

FrameContext CliFrames::Context() { return {db_.modules(), Settings(), UI(), Kinds(), dialog_, nullptr}; }

std::unique_ptr<TfmeDoc> CliFrames::Create(int type) { return Frames().Create(type, Context()); }

int CliFrames::TypeOfDocument(int64_t uid) {
  TDataModules& m = db_.modules();
  if (!RowExists(m, "DOC", uid)) throw Exception(kDocumentNotFound);
  return static_cast<int>(Twin(m, "DOC").FieldByName("FTYPE").AsInteger());
}

const DocKind& CliKind(const std::string& text) {
  const DocKind* kind = Kinds().BySettingsKey(text);
  if (!kind)
    if (const auto type = ParseInt(text)) kind = Kinds().ByType(static_cast<int>(*type));
  if (!kind) throw Exception("Неизвестный вид документа: " + text);
  return *kind;
}

int64_t CliUid(const std::string& text, const char* what) {
  const auto uid = ParseInt(text);
  if (!uid || *uid <= 0) throw CliUsageError(std::string("Нужен идентификатор ") + what + ": " + text);
  return *uid;
}

int FirmCopyCommand(CliContext& ctx, const std::string& uid_text) {
  const int64_t firm = CliUid(uid_text, "фирмы");
  OpenedDatabase db;
  *ctx.out << CopyFirm(db.modules(), firm) << "\n";
  return 0;
}

void RegisterDocumentCommands(CliRegistry& registry) {
  registry.Register(
      {"doc",
       "doc new ВИД [--set ИМЯ=ЗНАЧЕНИЕ]... [--next-number] [--fill-from UID] [--answer new]"
       " [--line \"ПОЛЕ=ЗНАЧЕНИЕ;...\"]... [--yes]"
       " [--items ФАЙЛ] [--start-number N] [--date ДАТА] [--basis ТЕКСТ] [--split СУММА]"
       " | doc set UID --set ИМЯ=ЗНАЧЕНИЕ... [--answer existing|new] | doc open UID | doc show UID"
       " | doc list ВИД [--folder 0|1] [--from ДАТА] [--to ДАТА] [--firm UID] [--partner UID]"
       " [--paid all|paid|unpaid|1..7] [--sort number|number-desc|date|date-desc] [--pdf ФАЙЛ [--template ИМЯ]] | doc mark UID [--off]"
       " | doc next-number ВИД [--firm UID] [--number ТЕКСТ] | doc delete UID"
       " | doc templates ВИД ПОЛЕ [--add ТЕКСТ|--delete UID] | doc check UID",
       "документы: создать, изменить и сохранить, открыть и держать, показать, список архива, отметить, "
       "следующий номер, "
       "удалить, шаблоны текста, проверка платежного документа (ВИД: ключ настроек или код вида)",
       Doc});
  RegisterArchiveCommands(registry);
}

}  // namespace ks
