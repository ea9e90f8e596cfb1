// The Qt program's answer to the core's questions: message boxes, choice
// lists, file dialogs and progress dialogs.
#pragma once

#include <QWidget>

#include "base/userinterface.h"

namespace ks {

class QtUserInterface : public IUserInterface {
 public:
  using IUserInterface::Ask;
  Answer Ask(const std::string& text, MessageKind kind, Buttons buttons, Preset preset) override;
  void Show(const std::string& text, MessageKind kind) override;
  int Choose(const std::string& title, const std::vector<std::string>& options, int preselected) override;
  std::optional<std::string> AskFile(const FileQuestion& question) override;
  std::unique_ptr<IProgress> StartProgress(const std::string& title, int64_t maximum) override;

  // The window the boxes belong to (the active window when null).
  void SetParentWindow(QWidget* parent) { parent_ = parent; }

 private:
  QWidget* Parent() const;
  QWidget* parent_ = nullptr;
};

// "Описание (*.a)|*.a|Все (*.*)|*.*" -> "Описание (*.a);;Все (*.*)".
QString QtFileFilter(const std::string& filter);

}  // namespace ks
