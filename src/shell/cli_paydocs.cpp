#include "shell/cli_paydocs.h"

#include "base/errors.h"
#include "base/keytext.h"
#include "base/numtext.h"
#include "base/rucase.h"
#include "base/settings.h"
#include "base/userinterface.h"
#include "documents/kinds.h"
#include "payments/paycode.h"
#include "payments/payorder.h"
#include "payments/payreq.h"
#include "shell/cli_docs.h"
#include "shell/cli_storage.h"

namespace ks {
namespace {

bool IsPayDocKind(int type) { return type == kPayOrderType || type == kPayReqType; }

Exception LineError(size_t n, const std::string& why) {
  return Exception("Строка " + std::to_string(n) + ": " + why);
}

const PayCodeField* FieldNamed(std::string_view name) {
  for (const PayCodeField& f : PayCodeFields())
    if (SameText(f.name, name)) return &f;
  return nullptr;
}

// One --line: FIELD=VALUE pairs separated by ";", each value within its
// column; the payer's treasury account is the window's, never typed.
BudgetLine ParseBudgetLine(size_t n, const std::string& text) {
  BudgetLine line;
  for (const std::string& part : SplitText(text, ";")) {
    if (part.empty()) continue;
    const size_t eq = part.find('=');
    if (eq == std::string::npos || eq == 0)
      throw CliUsageError("Строка " + std::to_string(n) + ": ожидалось ПОЛЕ=ЗНАЧЕНИЕ: " + part);
    const std::string name = part.substr(0, eq), value = part.substr(eq + 1);
    const PayCodeField* field = FieldNamed(name);
    if (!field) throw LineError(n, "нет поля " + name);
    if (SameText(field->name, "OFK_DEP")) throw LineError(n, "поле OFK_DEP берется из карточки плательщика");
    if (CharCount(value) > field->width)
      throw LineError(n, std::string("значение ") + field->name + " длиннее " + std::to_string(field->width) +
                             " символов");
    if (field->text) {
      line.*field->text = value;
      continue;
    }
    const auto sum = ParseFloat(value);
    if (!sum) throw LineError(n, kBadBudgetFormat);
    line.sum_str = *sum;
  }
  return line;
}

}  // namespace

// --- Questions ----------------------------------------------------------------------------

class PayDocQuestions::Answers : public IUserInterface {
 public:
  Answers(IUserInterface& base, bool yes) : base_(base), yes_(yes) {}
  ~Answers() override { SetUI(&base_); }

  using IUserInterface::Ask;
  Answer Ask(const std::string& text, MessageKind kind, Buttons buttons, Preset preset) override {
    base_.Show(text, kind);
    if (buttons == Buttons::Ok) return Answer::Ok;
    if (buttons == Buttons::OkCancel) return yes_ ? Answer::Ok : Answer::Cancel;
    (void)preset;
    return yes_ ? Answer::Yes : Answer::No;
  }
  void Show(const std::string& text, MessageKind kind) override { base_.Show(text, kind); }
  int Choose(const std::string& title, const std::vector<std::string>& options, int preselected) override {
    return base_.Choose(title, options, preselected);
  }
  std::optional<std::string> AskFile(const FileQuestion& question) override {
    return base_.AskFile(question);
  }
  std::unique_ptr<IProgress> StartProgress(const std::string& title, int64_t maximum) override {
    return base_.StartProgress(title, maximum);
  }

 private:
  IUserInterface& base_;
  bool yes_;
};

PayDocQuestions::PayDocQuestions(const DocKind& kind, const CliArgs& args) {
  const bool yes = args.Flag("--yes");
  if (!IsPayDocKind(kind.type)) {
    if (yes) throw CliUsageError("Параметр --yes только для PAYORDER и PAYREQ");
    return;
  }
  answers_ = std::make_unique<Answers>(UI(), yes);
  SetUI(answers_.get());
}

PayDocQuestions::~PayDocQuestions() = default;

// --- Budget lines ----------------------------------------------------------------------------

void ApplyBudgetLineOptions(const CliArgs& args, TfmeDoc& frame) {
  std::vector<std::string> texts;
  for (const auto& [option, text] : args.options)
    if (option == "--line") texts.push_back(text);
  if (texts.empty()) return;
  auto* order = dynamic_cast<TfmePayOrder*>(&frame);
  if (!order) throw CliUsageError("Параметр --line только для платежного поручения (PAYORDER)");
  const std::string format = BudgetLineFormat(frame.Context().settings);
  const std::string payee_code = order->PayeeTreasuryCode();
  std::vector<BudgetLine> lines;
  for (const std::string& text : texts) {
    const size_t n = lines.size() + 1;
    BudgetLine line = ParseBudgetLine(n, text);
    line.ofk_dep = order->PayerTreasuryAccount();
    if (const std::string problem = RebuildBudgetLine(format, line, payee_code); !problem.empty())
      throw LineError(n, problem);
    lines.push_back(std::move(line));
  }
  order->BudgetLines() = std::move(lines);
}

// --- doc check ---------------------------------------------------------------------------------

int DocCheckCommand(CliContext& ctx, const CliArgs& args) {
  if (args.positional.size() != 2) throw CliUsageError("Нужно: doc check UID");
  const int64_t uid = CliUid(args.positional[1], "документа");
  OpenedDatabase db;
  CliFrames frames(db);
  const int type = frames.TypeOfDocument(uid);
  if (!IsPayDocKind(type)) throw Exception("Проверка есть только у платежного поручения и требования");
  std::unique_ptr<TfmeDoc> frame = frames.Create(type);
  frame->ViewDocument(uid);
  const std::vector<std::string> findings = static_cast<TfmeQuarta&>(*frame).Findings();
  for (const std::string& line : findings) *ctx.out << line << "\n";
  return findings.empty() ? 0 : 1;
}

}  // namespace ks
