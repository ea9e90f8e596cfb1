#include "shell/cli_taxfields.h"

#include <ostream>

#include "base/date.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/numtext.h"
#include "base/settings.h"
#include "payments/taxwizard.h"

namespace ks {
namespace {

template <class List>
size_t IndexOf(const List& list, const std::string& code, const std::string& what) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].code == code) return i;
  throw CliUsageError(what + ": " + code);
}

double DateArg(const std::string& text, const char* option) {
  if (Trim(text) == "0") return 0;
  const auto serial = ParseDMY(Trim(text));
  if (!serial) throw CliUsageError(std::string("Неверная дата ") + option + ": " + text);
  return *serial;
}

// --period CODE.NN.YYYY into the answers.
void PeriodArg(const PayRuleData& rules, const std::string& text, TaxAnswers& a) {
  const std::vector<std::string> parts = SplitText(Trim(text), ".");
  if (parts.size() != 3) throw CliUsageError("Налоговый период задается как МС.02.2003: " + text);
  a.phase = IndexOf(rules.periods, parts[0], "Неизвестный код периода");
  const auto number = ParseInt(parts[1]);
  if (!number || parts[1].size() != 2) throw CliUsageError("Неверно указан номер периода: " + parts[1]);
  a.number = static_cast<int>(*number);
  a.year = ParseTaxYear(parts[2]);
}

TaxAnswers Answers(const CliArgs& args, PayRuleSet set) {
  const PayRuleData& rules = PayRules(set);
  // Answers not given are the wizard's first-run ones.
  TaxAnswers a = TksTaxWizard(TaxWizardContext{set, nullptr, nullptr, nullptr}).Answers();
  a.enp = args.Flag("--enp");
  if (auto v = args.Option("--state")) a.state = Trim(*v);
  if (auto v = args.Option("--uin")) a.code = Trim(*v);
  if (auto v = args.Option("--kbk")) a.class_code = Trim(*v);
  if (auto v = args.Option("--okato")) a.okat_code = Trim(*v);
  if (auto v = args.Option("--base"))
    a.base = IndexOf(rules.bases, Trim(*v), "Неизвестное основание платежа");
  const auto period = args.Option("--period"), date = args.Option("--date");
  if (period && date) throw CliUsageError("Укажите либо --period, либо --date");
  if (period) PeriodArg(rules, *period, a);
  if (date) a.period_date = DateArg(*date, "--date");
  if (auto v = args.Option("--num")) a.num = *v;
  if (auto v = args.Option("--docdate")) a.doc_date = DateArg(*v, "--docdate");
  if (auto v = args.Option("--kind")) {
    if (rules.pay_kinds.empty())
      throw CliUsageError("Поле 110 не заполняется по правилам " + std::string(PayRuleSetName(set)) +
                          " года");
    a.pay_kind = IndexOf(rules.pay_kinds, Trim(*v), "Неизвестный тип платежа");
  }
  return a;
}

int TaxFieldsCommand(CliContext& ctx) {
  const CliArgs args = ParseCliArgs(ctx.args,
                                    {"--rules", "--kbk", "--okato", "--base", "--period", "--date", "--num",
                                     "--docdate", "--kind", "--state", "--uin"},
                                    {"--enp"});
  if (!args.positional.empty()) throw CliUsageError("Лишний аргумент: " + args.positional[0]);
  PayRuleSet set = DefaultPayRuleSet(Settings());
  if (auto v = args.Option("--rules")) {
    const auto parsed = ParsePayRuleSet(*v);
    if (!parsed) throw CliUsageError("Правила заполнения: 2008 или 2026");
    set = *parsed;
  }
  TaxValues values;
  try {
    values = BuildTaxValues(set, Answers(args, set));
  } catch (const Exception& e) {
    throw CliUsageError(e.what());  // every refusal here is about an answer given
  }
  for (const auto& [name, value] : values) *ctx.out << name << "=" << OneLine(value) << "\n";
  return 0;
}

}  // namespace

void RegisterTaxFieldsCommands(CliRegistry& registry) {
  registry.Register({"tax-fields",
                     "tax-fields [--rules 2008|2026] [--enp] [--kbk K] [--okato O] [--base B] [--period "
                     "МС.02.2003 | --date "
                     "DD.MM.YYYY] [--num N] [--docdate DD.MM.YYYY] [--kind P] [--state S] [--uin U]",
                     "the tax fields the tax wizard builds from these answers, one NAME=VALUE per line",
                     TaxFieldsCommand});
}

}  // namespace ks
