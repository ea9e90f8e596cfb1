/*
 * Answers save questions from a queue of scripted answers, recording every question.
 */
#include "frames/savedialog.h"

namespace ks {

SaveAnswer ScriptedSaveDialog::Ask(const std::string& message, SaveButtons buttons) {
  asked.push_back({message, buttons});
  if (answers.empty()) return SaveAnswer::Cancel;
  const SaveAnswer answer = answers.front();
  answers.pop_front();
  // An answer whose bit is not among the offered buttons gives Cancel.
  return buttons & ButtonOf(answer) ? answer : SaveAnswer::Cancel;
}

}  // namespace ks
