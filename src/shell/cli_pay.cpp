#include "shell/cli_pay.h"

#include <ostream>

#include "archive/payments.h"
#include "archive/tablecursor.h"
#include "base/clock.h"
#include "base/date.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/numtext.h"
#include "money/roundmoney.h"
#include "shell/cli_docs.h"
#include "shell/cli_storage.h"

namespace ks {

std::string CliMoneyText(double amount) {
  const int64_t kop = ToKopecks(amount);
  const int64_t whole = (kop < 0 ? -kop : kop);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%s%lld.%02lld", kop < 0 ? "-" : "", static_cast<long long>(whole / 100),
                static_cast<long long>(whole % 100));
  return buf;
}

std::string CliDateText(const Value& date) { return date.IsNull() ? "" : DateToDMY(date.AsDate()); }

double CliDateOption(const CliArgs& args, const char* name) {
  const auto text = args.Option(name);
  if (!text) return 0;
  const auto date = ParseDMY(*text);
  if (!date) throw CliUsageError(std::string("Параметр ") + name + ": дата в виде ДД.ММ.ГГГГ, а не " + *text);
  return *date;
}

int64_t CliRowOption(TDataModules& m, const CliArgs& args, const char* name, const std::string& table,
                     const char* what) {
  const auto text = args.Option(name);
  if (!text) return 0;
  const int64_t uid = CliUid(*text, what);
  auto rows = OpenTableCursor(m, table, "cbtCliLookup", "IPRIMARY");
  if (!rows->FindKey(Key10(uid))) {
    if (table == "FIRM") throw Exception("Фирма " + *text + " не найдена");
    throw Exception(std::string("Не найдена запись ") + *text + " (" + what + ")");
  }
  return uid;
}

namespace {

int PayAdd(CliContext& ctx, const CliArgs& args) {
  if (args.positional.size() < 2 || args.positional.size() > 3)
    throw CliUsageError("Нужно: pay add ДОКУМЕНТ [СУММА]");
  const int64_t doc = CliUid(args.positional[1], "документа");
  std::optional<double> amount;
  if (args.positional.size() == 3) {
    amount = ParseFloat(args.positional[2]);
    if (!amount) throw CliUsageError("Сумма оплаты должна быть числом: " + args.positional[2]);
  }
  const double date = CliDateOption(args, "--date");
  OpenedDatabase db;
  TDataModules& m = db.modules();
  Payment p = ProposedPayment(m, doc, Today());
  if (const auto by = args.Option("--by")) {
    const int64_t paying = CliUid(*by, "документа оплаты");
    if (!FillFromPayingDocument(m, paying, p))
      throw Exception("Оплатить можно по платежному поручению, приходному или расходному ордеру: документ " +
                      *by + " не найден среди них");
  }
  if (amount) p.amount = *amount;
  if (date > 0) p.date = date;
  if (args.Option("--currency")) p.currency = CliRowOption(m, args, "--currency", "CURREXCH", "валюты");
  if (const auto desc = args.Option("--desc")) p.desc = *desc;
  *ctx.out << PostPayment(m, Kinds(), p) << "\n";
  return 0;
}

int PayList(CliContext& ctx, const CliArgs& args) {
  if (args.positional.size() != 2) throw CliUsageError("Нужно: pay list ДОКУМЕНТ");
  const int64_t doc = CliUid(args.positional[1], "документа");
  OpenedDatabase db;
  std::ostream& out = *ctx.out;
  out << "UID\tFDATE\tFCOST\tFCURR\tFDESC\n";
  for (const Payment& p : ListPayments(db.modules(), doc))
    out << p.uid << "\t" << CliDateText(p.date > 0 ? Value::Date(p.date) : Value()) << "\t"
        << CliMoneyText(p.amount) << "\t" << p.currency << "\t" << OneLine(p.desc) << "\n";
  return 0;
}

int PayDelete(CliContext&, const CliArgs& args) {
  if (args.positional.size() != 2) throw CliUsageError("Нужно: pay delete UID");
  const int64_t uid = CliUid(args.positional[1], "оплаты");
  OpenedDatabase db;
  if (!DeletePayment(db.modules(), uid)) Abort();
  return 0;
}

int Pay(CliContext& ctx) {
  const CliArgs args = ParseCliArgs(ctx.args, {"--date", "--currency", "--desc", "--by"});
  if (args.positional.empty()) throw CliUsageError("Нужна операция: add, list или delete");
  static const std::pair<const char*, int (*)(CliContext&, const CliArgs&)> kVerbs[] = {
      {"add", PayAdd}, {"list", PayList}, {"delete", PayDelete}};
  for (const auto& [verb, run] : kVerbs)
    if (args.positional[0] == verb) return run(ctx, args);
  throw CliUsageError("Неизвестная операция: " + args.positional[0]);
}

}  // namespace

void RegisterPaymentCommands(CliRegistry& registry) {
  registry.Register({"pay",
                     "pay add ДОКУМЕНТ [СУММА] [--date ДАТА] [--currency UID] [--desc ТЕКСТ] [--by UID]"
                     " | pay list ДОКУМЕНТ | pay delete UID",
                     "оплаты документов: добавить (печатает UID), список, удалить", Pay});
}

}  // namespace ks
