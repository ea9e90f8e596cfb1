/*
 * Builds the printed text of a budget-classification line from a format that mixes literal text,
 * quoted sections and bracketed report expressions, and checks a line before it is stored.
 * FormBudgetLineText scans the format, evaluates each bracket through LineContext, and turns the
 * value into text with ValueText. RebuildBudgetLine and BudgetLineProblem combine that build with
 * FieldProblem's width and code-page checks. Every format error goes through Fail, so messages
 * start with kBadBudgetFormat.
 */
#include "payments/paycode.h"

#include <cmath>

#include "base/clock.h"
#include "base/codepage.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/numtext.h"
#include "base/settingkeys.h"
#include "printing/report/expression.h"
#include "printing/report/standardfunctions.h"
#include "printing/reportlib.h"
#include "printing/reportmodule.h"

namespace ks {
namespace {

constexpr const TextKey& kFormatKey = keys::kDefEpdmFormat2;

// The names a format reads, served from one line and the payee's code; the
// functions are the report's.
class LineContext : public report::IEvalContext {
 public:
  LineContext(const BudgetLine& line, std::string_view p_ofk_dep, const report::FunctionRegistry& functions)
      : line_(line), p_ofk_dep_(p_ofk_dep), functions_(functions) {}

  // SUM_STR, OFK_DEP and P_OFK_DEP are matched before the text fields, so they win if the field
  // list also names them; DATE gives today's date, and any other name throws.
  Value ResolveName(const std::string& upper, const std::string& name) override {
    if (upper == "SUM_STR") return Value(line_.sum_str);
    if (upper == "OFK_DEP") return Value(line_.ofk_dep);
    if (upper == "P_OFK_DEP") return Value(std::string(p_ofk_dep_));
    for (const BudgetTextField& f : BudgetTextFields())
      if (upper == f.name) return Value(line_.*f.member);
    if (upper == "DATE") return Value::Date(Today());
    throw Exception("Неизвестное имя \"" + name + "\"");
  }
  Value CallFunction(const std::string& upper, report::FunctionCall& call) override {
    return functions_.Call(upper, call);
  }
  // Aggregates are refused, because a line has no group to total over.
  Value AggregateValue(int) override { throw Exception("Итоги в строке не вычисляются"); }

 private:
  const BudgetLine& line_;
  std::string_view p_ofk_dep_;
  const report::FunctionRegistry& functions_;
};

[[noreturn]] void Fail(const std::string& reason) {
  throw Exception(std::string(kBadBudgetFormat) + ": " + reason);
}

// The position after the quoted section that starts at `start` (a doubled
// quote stands for itself and does not end it).
size_t QuotedEnd(std::string_view format, size_t start) {
  // For "'it''s'" from 0, the quote at 3 is doubled, so the scan skips to 4, and the quote at 6
  // ends the section, giving 7.
  const char quote = format[start];
  for (size_t i = start + 1; i < format.size(); ++i) {
    if (format[i] != quote) continue;
    if (i + 1 < format.size() && format[i + 1] == quote) {
      ++i;
      continue;
    }
    return i + 1;
  }
  Fail(std::string(format.substr(start)) + " not a quoted value");
}

bool IsQuote(char c) { return c == '\'' || c == '"'; }

// The position of the "]" that closes the "[" at `start`, over nested
// brackets and quoted sections.
size_t ExpressionEnd(std::string_view format, size_t start) {
  // Depth counts from the opening "[" itself, so "[a[b]c]" from 0 returns 6; brackets inside
  // quotes are skipped.
  int depth = 0;
  for (size_t i = start; i < format.size();) {
    const char c = format[i];
    if (IsQuote(c)) {
      i = QuotedEnd(format, i);
      continue;
    }
    if (c == '[') ++depth;
    if (c == ']' && --depth == 0) return i;
    ++i;
  }
  Fail("unexpected end of line");
}

// The text a value adds to the line.
std::string ValueText(const Value& value, std::string_view expression) {
  switch (value.type()) {
    case ValueType::Null:
    case ValueType::Empty: return {};
    case ValueType::Integer: return std::to_string(value.AsInt());
    case ValueType::Float:
      if (!std::isfinite(value.AsFloat())) break;
      // The value is rounded to a whole number by RoundHalfUp, and adding 0.0 turns a rounded -0
      // into "0". Infinite or NaN values fall through to Fail.
      return FloatToFixed(RoundHalfUp(value.AsFloat(), 0) + 0.0, 0);  // + 0.0: no "-0"
    case ValueType::String: return value.AsString();
    // Boolean and date values reach this branch and make the line fail.
    default: break;
  }
  Fail("param \"" + std::string(expression) + "\" type invalid");
}

std::string EvaluateText(std::string_view expression, LineContext& context) {
  // A blank bracket such as "[ ]" adds nothing and is not parsed.
  if (Trim(expression).empty()) return {};
  report::Expression parsed;
  Value value;
  try {
    parsed = report::Expression::Parse(expression);
    if (parsed.IsEmpty()) return {};
    value = parsed.Evaluate(context);
  } catch (const std::exception& e) {
    // Parse and evaluation errors, unknown names included, are rethrown with the format prefix.
    Fail(e.what());
  }
  return ValueText(value, expression);
}

// The first text field longer than its column or holding a character the
// table's code page has not.
std::string FieldProblem(const BudgetLine& line) {
  for (const PayCodeField& f : PayCodeFields()) {
    // SUM_STR has no text member, so it is skipped here and checked on its own below.
    if (!f.text) continue;
    const std::string& text = line.*f.text;
    // Width is counted in characters, not bytes, so Cyrillic text is measured the way the edit
    // shows it.
    if (CharCount(text) > f.width)
      return "поле " + std::string(f.name) + " длиннее " + std::to_string(f.width) + " символов";
    if (!TryUtf8ToCp1251(text))
      return "поле " + std::string(f.name) + " содержит символ, которого нет в кодировке 1251";
  }
  // The sum is measured with six decimals: 1234.5 gives "1234.500000", which is 11 characters and
  // fits within 19.
  if (!std::isfinite(line.sum_str) || FloatToFixed(line.sum_str, 6).size() > kBudgetSumWidth)
    return "сумма по классификации не помещается в поле SUM_STR";
  return {};
}

}  // namespace

const std::vector<PayCodeField>& PayCodeFields() {
  static const std::vector<PayCodeField> kFields = {
      {"GLAVA", "Код главы [GLAVA]:", 3, &BudgetLine::glava},
      {"RAZDEL", "Код подраздела [RAZDEL]:", 4, &BudgetLine::razdel},
      {"STATIA", "Код целевой статьи [STATIA]:", 7, &BudgetLine::statia},
      {"VID", "Код вида расходов [VID]:", 3, &BudgetLine::vid},
      {"KOD_FP", "Код целевой программы [KOD_FP]:", 3, &BudgetLine::kod_fp},
      {"KKIVNF", "Код КИВнФ [KKIVNF]:", 20, &BudgetLine::kkivnf},
      {"KKIVF", "Код КИВФ [KKIVF]:", 20, &BudgetLine::kkivf},
      {"KDOH", "Код доходов [KDOH]:", 20, &BudgetLine::kdoh},
      {"E_KLASS", "Код экономической классификации [E_KLASS]:", 6, &BudgetLine::e_klass},
      {"NUM_BO", "Номер бюджетного обязательства [NUM_BO]:", 10, &BudgetLine::num_bo},
      {"MON_FIN", "Месяц финансирования [MON_FIN]:", 2, &BudgetLine::mon_fin},
      {"SUM_STR", "Сумма по классификации [SUM_STR]:", kBudgetSumWidth, nullptr},
      {"FOUND_P", "Характеристика отчисления в фонд потребления [FOUND_P]:", 40, &BudgetLine::found_p},
      {"OFK_DEP", "Лицевой счет клиента в ОФК [OFK_DEP]:", 50, &BudgetLine::ofk_dep},
      {"ADD_KLASS", "Доп. классификация [ADD_KLASS]:", 20, &BudgetLine::add_klass},
      {"KOD_FIN", "Код источника финансирования (KOD_FIN):", 1, &BudgetLine::kod_fin},
  };
  return kFields;
}

std::string DefaultBudgetLineFormat() { return kFormatKey.def; }

std::string BudgetLineFormat(const SettingsImage& settings) {
  return settings.ReadString(kFormatKey.section, kFormatKey.key, kFormatKey.def);
}

void SetBudgetLineFormat(SettingsImage& settings, std::string_view format) {
  settings.WriteString(kFormatKey.section, kFormatKey.key, format);
}

const report::FunctionRegistry& BudgetLineFunctions() {
  const report::FunctionRegistry& program = Reports().functions;
  // The program's registry is used once it holds any function; otherwise a private registry is
  // built once, on first use, and reused.
  if (program.Size() > 0) return program;
  static const report::FunctionRegistry kOwn = [] {
    report::FunctionRegistry r;
    report::RegisterStandardFunctions(r);
    RegisterReportLibrary(r);
    return r;
  }();
  return kOwn;
}

std::string FormBudgetLineText(std::string_view format, const BudgetLine& line, std::string_view p_ofk_dep) {
  return FormBudgetLineText(format, line, p_ofk_dep, BudgetLineFunctions());
}

std::string FormBudgetLineText(std::string_view format, const BudgetLine& line, std::string_view p_ofk_dep,
                               const report::FunctionRegistry& functions) {
  LineContext context(line, p_ofk_dep, functions);
  std::string out;
  // Quoted sections are copied with their quotes, brackets are replaced by their value, and a
  // stray "]" fails. With GLAVA "075", "№[GLAVA]" gives "№075".
  for (size_t i = 0; i < format.size();) {
    const char c = format[i];
    if (IsQuote(c)) {
      const size_t end = QuotedEnd(format, i);
      out += format.substr(i, end - i);
      i = end;
    } else if (c == '[') {
      const size_t end = ExpressionEnd(format, i);
      out += EvaluateText(format.substr(i + 1, end - i - 1), context);
      i = end + 1;
    } else if (c == ']') {
      Fail("] not a bracket");
    } else {
      out += c;
      ++i;
    }
  }
  // The limit applies to the whole built text, counted in characters.
  if (CharCount(out) > kBudgetFormedWidth)
    Fail("текст строки длиннее " + std::to_string(kBudgetFormedWidth) + " символов");
  return out;
}

std::string RebuildBudgetLine(std::string_view format, BudgetLine& line, std::string_view p_ofk_dep) {
  // A field problem is found first and takes precedence over a build error, but the build is still
  // attempted, and a failed build leaves FORMED empty.
  std::string problem = FieldProblem(line);
  try {
    line.formed = FormBudgetLineText(format, line, p_ofk_dep);
  } catch (const std::exception& e) {
    line.formed.clear();
    if (problem.empty()) problem = e.what();
  }
  return problem;
}

std::string BudgetLineProblem(std::string_view format, const BudgetLine& line, std::string_view p_ofk_dep) {
  // The check works on a copy, so the caller's FORMED is left unchanged.
  BudgetLine copy = line;
  return RebuildBudgetLine(format, copy, p_ofk_dep);
}

}  // namespace ks
