#include "shell/cli_kinddocs.h"

#include <fstream>

#include "base/date.h"
#include "base/errors.h"
#include "base/numtext.h"
#include "payments/advpay.h"
#include "payments/advpayitems.h"
#include "payments/inwarrant.h"
#include "shell/cli_paydocs.h"

namespace ks {
namespace {

constexpr const char* kFillOptions[] = {"--start-number", "--date", "--basis", "--split"};

bool HasAny(const CliArgs& args, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (args.Option(n)) return true;
  return false;
}

// The dialog's answers the options give over its proposals.
void AnswerFill(const CliArgs& args, WarrantFillAnswers& answers) {
  if (const auto n = args.Option("--start-number")) answers.start_number = *n;
  if (const auto d = args.Option("--date")) {
    const auto date = d->size() == 10 ? ParseDMY(*d) : std::nullopt;
    if (!date) throw CliUsageError("Параметр --date: дата в виде ДД.ММ.ГГГГ");
    answers.date = *date;
  }
  if (const auto b = args.Option("--basis")) answers.basis = *b;
  if (const auto s = args.Option("--split")) {
    const auto amount = ParseFloat(*s);
    if (!amount) throw CliUsageError("Параметр --split: сумма");
    answers.split = true;
    answers.split_amount = *amount;
  }
}

}  // namespace

const std::vector<std::string>& KindDocNewOptions() {
  static const std::vector<std::string> kOptions = {"--start-number", "--date", "--basis", "--split",
                                                    "--items"};
  return kOptions;
}

bool KindFillFrom(CliContext& ctx, const CliArgs& args, TfmeDoc& frame, int64_t source) {
  auto* order = dynamic_cast<TfmeInWarrant*>(&frame);
  if (!order) return false;
  if (args.Option("--set")) throw CliUsageError("Приходные ордера по документу заполняются без --set");
  order->fill_dialog = [&args](WarrantFillAnswers& answers) {
    AnswerFill(args, answers);
    return true;
  };
  order->FillFrom(source);
  for (int64_t uid : order->FilledDocuments()) *ctx.out << uid << "\n";
  return true;
}

void ApplyKindOptions(const CliArgs& args, TfmeDoc& frame) {
  if (HasAny(args, {kFillOptions[0], kFillOptions[1], kFillOptions[2], kFillOptions[3]}))
    throw CliUsageError("Параметры заполнения только для: doc new INWARRANT --fill-from UID");
  ApplyBudgetLineOptions(args, frame);
  const auto items = args.Option("--items");
  if (!items) return;
  auto* report = dynamic_cast<TfmeAdvPay*>(&frame);
  if (!report) throw CliUsageError("Параметр --items только для авансового отчета (ADVPAY)");
  std::ifstream in(*items, std::ios::binary);
  if (!in) throw Exception("Не могу открыть файл документов " + *items);
  for (const AdvPayItem& item : ReadAdvPayItems(in, *report)) report->AppendItem(item);
}

}  // namespace ks
