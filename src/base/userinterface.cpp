/*
 * Holds the process-wide user interface pointer and a scripted implementation of that interface.
 * UI() returns the installed interface, or a function-static ScriptedUI when none is set.
 * ScriptedUI takes answers, choices and file names from the front of its queues and falls back to
 * defaults when a queue is empty. It records every text it is shown. Its progress objects append
 * to the owning ScriptedUI's progress_log by reference, so they must not outlive it.
 */
#include "base/userinterface.h"

#include <iostream>

namespace ks {
namespace {

IUserInterface* g_ui = nullptr;

// Maps a scripted answer onto the buttons offered. With YesNo, Ok counts as Yes and Cancel as No.
// With OkCancel, No counts as Cancel and Yes as Ok. With YesNoCancel, Ok becomes Yes and every
// other answer passes through.
Answer Permitted(Answer wanted, Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::OkCancel:
      return wanted == Answer::Cancel || wanted == Answer::No ? Answer::Cancel : Answer::Ok;
    case Buttons::YesNo: return wanted == Answer::Yes || wanted == Answer::Ok ? Answer::Yes : Answer::No;
    case Buttons::YesNoCancel: return wanted == Answer::Ok ? Answer::Yes : wanted;
  }
  return wanted;
}

class ScriptedProgress : public IProgress {
 public:
  ScriptedProgress(ScriptedUI& ui, bool echo) : ui_(ui), echo_(echo) {}
  void SetMaximum(int64_t maximum) override { maximum_ = maximum; }
  void SetPosition(int64_t position) override {
    if (!echo_ || maximum_ <= 0) return;
    // Prints only when the tens digit changes: with a maximum of 200, position 20 gives 10% and
    // prints once. Because last_ starts at -1, whose tens digit is 0, nothing prints below 10%.
    const int64_t percent = position * 100 / maximum_;
    if (percent / 10 != last_ / 10) std::cerr << "  " << percent << "%\n";
    last_ = percent;
  }
  void SetText(const std::string& text) override {
    ui_.progress_log.push_back(text);
    if (echo_) std::cerr << text << '\n';
  }

 private:
  ScriptedUI& ui_;
  bool echo_;
  int64_t maximum_ = 0;
  int64_t last_ = -1;
};

}  // namespace

IUserInterface& UI() {
  static ScriptedUI fallback;
  return g_ui ? *g_ui : fallback;
}

void SetUI(IUserInterface* ui) { g_ui = ui; }

Answer ScriptedUI::Ask(const std::string& text, MessageKind kind, Buttons buttons, Preset preset) {
  shown.push_back({text, kind, preset});
  Answer a = default_answer;
  if (!answers.empty()) {
    a = answers.front();
    answers.pop_front();
  }
  return Permitted(a, buttons);
}

void ScriptedUI::Show(const std::string& text, MessageKind kind) {
  shown.push_back({text, kind});
  if (echo_to_stderr) std::cerr << text << '\n';
}

int ScriptedUI::Choose(const std::string& title, const std::vector<std::string>&, int preselected) {
  shown.push_back({title, MessageKind::Confirmation});
  if (choices.empty()) return preselected;
  const int c = choices.front();
  choices.pop_front();
  return c;
}

std::optional<std::string> ScriptedUI::AskFile(const FileQuestion& question) {
  shown.push_back({question.title, MessageKind::Confirmation});
  if (files.empty()) return std::nullopt;
  auto f = files.front();
  files.pop_front();
  return f;
}

std::unique_ptr<IProgress> ScriptedUI::StartProgress(const std::string& title, int64_t maximum) {
  progress_log.push_back(title);
  if (echo_to_stderr) std::cerr << title << '\n';
  auto p = std::make_unique<ScriptedProgress>(*this, echo_to_stderr);
  p->SetMaximum(maximum);
  return p;
}

bool ScriptedUI::WasShown(const std::string& text) const {
  for (const Message& m : shown)
    if (m.text == text) return true;
  return false;
}

}  // namespace ks
