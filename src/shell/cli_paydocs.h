// What the command line adds for the payment order and request:
//   doc new PAYORDER|PAYREQ ... [--line "FIELD=VALUE;..."]... [--yes]
//     each --line one budget line (payment order only) by its PAYCODE field
//     names, checked as the lines window checks it (a value longer than its
//     column, a sum that is no number or a text that cannot be built is
//     refused with "Строка N: ..." before anything is written) and its text
//     built from the settings' format; the question about the lines' sum
//     is answered No (nothing saved) unless --yes is given;
//   doc check UID
//     what a bank refuses in a stored order or request, one Russian line
//     each; exit 1 when there is one, nothing and exit 0 when none.
#pragma once

#include "frames/docframe.h"
#include "shell/cli.h"

namespace ks {

struct DocKind;

// Answers the frame's questions during "doc new" of a payment document:
// Yes with --yes, else No, each question echoed on standard error. Other
// kinds keep the tool's own answers; --yes is refused for them.
class PayDocQuestions {
 public:
  PayDocQuestions(const DocKind& kind, const CliArgs& args);
  ~PayDocQuestions();
  PayDocQuestions(const PayDocQuestions&) = delete;
  PayDocQuestions& operator=(const PayDocQuestions&) = delete;

 private:
  class Answers;
  std::unique_ptr<Answers> answers_;
};

// The budget lines of --line (payment order only; a usage error for other
// kinds). Run after the values, so the firms are known.
void ApplyBudgetLineOptions(const CliArgs& args, TfmeDoc& frame);

// "doc check UID".
int DocCheckCommand(CliContext& ctx, const CliArgs& args);

}  // namespace ks
