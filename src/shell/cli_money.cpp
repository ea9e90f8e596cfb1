#include "shell/cli_money.h"

#include <ostream>

#include "base/errors.h"
#include "base/keytext.h"
#include "base/rucase.h"
#include "money/arguments.h"
#include "money/currencytable.h"
#include "money/declension/fio.h"
#include "money/positions.h"
#include "money/roundmoney.h"
#include "money/words.h"
#include "shell/database.h"
#include "storage/datamodules.h"

namespace ks {
namespace {

// Bad values of arguments are usage errors (exit 2), not failures.
template <class F>
auto Parsed(F&& parse) {
  try {
    return parse();
  } catch (const EConvertError& e) {
    throw CliUsageError(e.what());
  }
}

int Words(CliContext& ctx) {
  const CliArgs args = ParseCliArgs(ctx.args, {"--currency"});
  if (args.positional.size() != 1) throw CliUsageError("Нужна одна сумма");
  const double amount = Parsed([&] { return ParseAmount(args.positional[0]); });
  const auto currency = args.Option("--currency");
  if (!currency) {
    *ctx.out << RoublesInWords(amount, true) << "\n";
    return 0;
  }
  // The currency of the dictionary with that name (without regard to case).
  TDataModules modules;
  SetDataModules(&modules);
  struct Reset {
    ~Reset() {
      CloseDatabase();
      SetDataModules(nullptr);
    }
  } reset;
  if (OpenDatabase() != kOpenOk) throw Exception("Не удалось открыть базу данных");
  TCBDataSet& currexch = *modules.find.FindTable("CURREXCH");
  std::optional<CurrencyWords> words;
  for (currexch.First(); !currexch.Eof() && !words; currexch.Next())
    if (SameText(Trim(currexch.FieldByName("FNAME").AsString()), Trim(*currency)))
      words = CurrencyWordsOf(currexch, static_cast<int>(currexch.FieldByName("UID").AsInteger()));
  if (!words) throw Exception("Валюта \"" + *currency + "\" не найдена в справочнике");
  *ctx.out << AmountText(*words, {}, false, ToTenThousandths(amount)) << "\n";
  return 0;
}

int Decline(CliContext& ctx) {
  const CliArgs args = ParseCliArgs(ctx.args, {"--case", "--sex"});
  if (args.positional.size() != 1) throw CliUsageError("Нужно одно имя: \"ФАМИЛИЯ;ИМЯ;ОТЧЕСТВО\"");
  const auto case_text = args.Option("--case");
  if (!case_text) throw CliUsageError("Нужен параметр --case");
  const int gcase = Parsed([&] { return ParseCaseNumber(*case_text); });
  if (const auto sex_text = args.Option("--sex")) {
    const Sex sex = Parsed([&] { return ParseSex(*sex_text); });
    if (sex == Sex::Unknown) throw CliUsageError("Параметр --sex: m или f");
    *ctx.out << GETFIOPADEG(args.positional[0], gcase, sex == Sex::Male) << "\n";
  } else {
    *ctx.out << GETFIOPADEGAS(args.positional[0], gcase) << "\n";
  }
  return 0;
}

int DeclinePosition(CliContext& ctx) {
  const CliArgs args = ParseCliArgs(ctx.args, {"--case"});
  if (args.positional.size() != 1) throw CliUsageError("Нужна одна должность");
  const auto case_text = args.Option("--case");
  if (!case_text) throw CliUsageError("Нужен параметр --case");
  const int gcase = Parsed([&] { return ParseCaseNumber(*case_text); });
  *ctx.out << GETPADEGPROF(args.positional[0], gcase) << "\n";
  return 0;
}

}  // namespace

void RegisterMoneyCommands(CliRegistry& registry) {
  registry.Register(
      {"words", "words [--currency НАЗВАНИЕ] СУММА", "сумма прописью (разделитель \".\" или \",\")", Words});
  registry.Register({"decline", "decline \"ФАМИЛИЯ;ИМЯ;ОТЧЕСТВО\" --case N [--sex m|f]",
                     "фамилия, имя и отчество в падеже N (1-6)", Decline});
  registry.Register({"decline-position", "decline-position ДОЛЖНОСТЬ --case N", "должность в падеже N (1-6)",
                     DeclinePosition});
}

}  // namespace ks
