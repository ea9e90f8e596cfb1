// Questions to the user, behind an interface.
//
// Core logic that asks ("Сохранить изменения?", overwrite, delete), warns or
// shows progress calls the process-wide IUserInterface. The Qt program puts
// message boxes and progress dialogs behind it; tests and the command-line
// tool put scripted answers.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ks {

enum class MessageKind { Information, Warning, Error, Confirmation };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };
// The button a question starts on: the one that goes ahead, or the one that
// leaves everything as it is (every destructive question: a delete, a
// restore over the data).
enum class Preset { Proceed, Safe };

class IProgress {
 public:
  virtual ~IProgress() = default;
  virtual void SetMaximum(int64_t maximum) = 0;
  virtual void SetPosition(int64_t position) = 0;
  virtual void SetText(const std::string& text) = 0;
  // True once the user asked to stop (where the operation allows it).
  virtual bool Cancelled() const { return false; }
};

struct FileQuestion {
  bool save = false;  // a save dialog rather than an open dialog
  std::string title;
  std::string filter;     // "Описание (*.ext)|*.ext|..." pairs
  std::string folder;     // where the dialog starts
  std::string file_name;  // proposed name (save dialogs)
};

class IUserInterface {
 public:
  virtual ~IUserInterface() = default;
  virtual Answer Ask(const std::string& text, MessageKind kind, Buttons buttons, Preset preset) = 0;
  Answer Ask(const std::string& text, MessageKind kind, Buttons buttons) {
    return Ask(text, kind, buttons, Preset::Proceed);
  }
  virtual void Show(const std::string& text, MessageKind kind) = 0;
  // The index of the chosen option, or -1 when cancelled.
  virtual int Choose(const std::string& title, const std::vector<std::string>& options, int preselected) = 0;
  virtual std::optional<std::string> AskFile(const FileQuestion& question) = 0;
  virtual std::unique_ptr<IProgress> StartProgress(const std::string& title, int64_t maximum) = 0;

  void ShowError(const std::string& text) { Show(text, MessageKind::Error); }
  void ShowInfo(const std::string& text) { Show(text, MessageKind::Information); }
  bool Confirm(const std::string& text, MessageKind kind = MessageKind::Confirmation) {
    return Ask(text, kind, Buttons::YesNo) == Answer::Yes;
  }
  // A destructive question: Yes / No, starting on No.
  bool ConfirmDestructive(const std::string& text) {
    return Ask(text, MessageKind::Warning, Buttons::YesNo, Preset::Safe) == Answer::Yes;
  }
};

// The process-wide interface; SetUI(nullptr) restores the default (a
// ScriptedUI that answers every question with its default answer).
IUserInterface& UI();
void SetUI(IUserInterface* ui);

// Answers from a script, records what it was shown. Used by tests and by
// the command-line tool.
class ScriptedUI : public IUserInterface {
 public:
  struct Message {
    std::string text;
    MessageKind kind;
    Preset preset = Preset::Proceed;  // of a question
  };

  // Answers used in order; when they run out, `default_answer` (Yes/Ok for
  // a question with those buttons, else the first button).
  std::deque<Answer> answers;
  std::deque<int> choices;                       // -1 = cancel
  std::deque<std::optional<std::string>> files;  // nullopt = cancel
  Answer default_answer = Answer::Yes;
  std::vector<Message> shown;             // Show() and Ask() texts
  std::vector<std::string> progress_log;  // progress titles and texts
  bool echo_to_stderr = false;            // the command-line tool's mode

  using IUserInterface::Ask;
  Answer Ask(const std::string& text, MessageKind kind, Buttons buttons, Preset preset) override;
  void Show(const std::string& text, MessageKind kind) override;
  int Choose(const std::string& title, const std::vector<std::string>& options, int preselected) override;
  std::optional<std::string> AskFile(const FileQuestion& question) override;
  std::unique_ptr<IProgress> StartProgress(const std::string& title, int64_t maximum) override;

  bool WasShown(const std::string& text) const;
};

// Installs a UI for the lifetime of the object.
class ScopedUI {
 public:
  explicit ScopedUI(IUserInterface& ui) { SetUI(&ui); }
  ~ScopedUI() { SetUI(nullptr); }
  ScopedUI(const ScopedUI&) = delete;
  ScopedUI& operator=(const ScopedUI&) = delete;
};

}  // namespace ks
