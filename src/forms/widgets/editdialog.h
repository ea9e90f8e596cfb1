// TEditDialog: a dialog that edits values and never drops edits unasked.
// When it has shown its values it notes what a user can change (texts,
// choices, ticks); closed without OK (Esc, "Отмена", the window's close
// button) after a change, it asks "Сохранить изменения?": "Да" runs OK,
// "Нет" drops the edits, "Отмена" keeps it open.
#pragma once

#include <QDialog>
#include <QStringList>

namespace ks {

class TEditDialog : public QDialog {
  Q_OBJECT

 public:
  using QDialog::QDialog;
  void reject() override;
  // True when a value differs from what the dialog showed (false before it
  // is shown).
  bool Edited() const;

 protected:
  void showEvent(QShowEvent* event) override;
  // The edits are dropped: undo what the dialog began (a row in insert).
  virtual void Dropped() {}

 private:
  QStringList shown_;
  bool shown_taken_ = false;
};

}  // namespace ks
