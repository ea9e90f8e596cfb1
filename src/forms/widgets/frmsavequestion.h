// The save question "Информация": an information picture, the message and
// the offered answers as buttons from top to bottom in the fixed order
// (rewrite the stored document, create a new one, do not save, cancel).
// Escape and closing the window answer "Отмена". Enter takes the answer
// that loses nothing: "Создать новый документ" when offered, else "Отмена".
#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "frames/savedialog.h"

class QPushButton;

namespace Ui {
class TfrmSaveQuestion;
}

namespace ks {

class TfrmSaveQuestion : public QDialog {
  Q_OBJECT

 public:
  TfrmSaveQuestion(const std::string& message, SaveButtons buttons, QWidget* parent = nullptr);
  ~TfrmSaveQuestion() override;

  SaveAnswer Answer() const { return answer_; }
  // The button of an answer (for tests and the layout).
  QPushButton* ButtonOf(SaveAnswer answer) const;

  void reject() override;

 private:
  std::unique_ptr<Ui::TfrmSaveQuestion> ui_;
  SaveAnswer answer_ = SaveAnswer::Cancel;
};

// The frames' save dialog in the Qt program.
class QtSaveDialog : public ISaveDialog {
 public:
  SaveAnswer Ask(const std::string& message, SaveButtons buttons) override;
  // The window the dialog belongs to (the active window when null).
  void SetParentWindow(QWidget* parent) { parent_ = parent; }

 private:
  QWidget* parent_ = nullptr;
};

}  // namespace ks
