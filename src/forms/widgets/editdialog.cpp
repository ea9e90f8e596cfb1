/*
 * Implements the unsaved-edits check. On the first show, each input widget's value is recorded as
 * one string in a list. Edited builds the list again and compares it with the recorded one. reject
 * asks the user before closing when the two differ.
 */
#include "forms/widgets/editdialog.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "base/userinterface.h"

namespace ks {
namespace {

// One line per input widget, in the order of the widget tree.
QStringList StateOf(const QWidget* root) {
  QStringList state;
  // findChildren is recursive and keeps tree order, so the two lists compare position by position.
  // Widgets of other kinds add nothing, and non-checkable buttons are skipped.
  for (const QWidget* w : root->findChildren<QWidget*>()) {
    if (auto* edit = qobject_cast<const QLineEdit*>(w))
      state << edit->text();
    else if (auto* combo = qobject_cast<const QComboBox*>(w))
      state << QString::number(combo->currentIndex()) + QLatin1Char(':') + combo->currentText();
    else if (auto* text = qobject_cast<const QTextEdit*>(w))
      state << text->toPlainText();
    else if (auto* plain = qobject_cast<const QPlainTextEdit*>(w))
      state << plain->toPlainText();
    else if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
      state << spin->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(w); button && button->isCheckable())
      state << QString::number(button->isChecked());
  }
  return state;
}

}  // namespace

void TEditDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show is recorded, so later shows still compare against it.
  if (shown_taken_) return;
  shown_ = StateOf(this);
  shown_taken_ = true;
}

bool TEditDialog::Edited() const { return shown_taken_ && StateOf(this) != shown_; }

void TEditDialog::reject() {
  if (Edited()) {
    switch (UI().Ask("Сохранить изменения?", MessageKind::Confirmation, Buttons::YesNoCancel)) {
      // "Yes" goes through accept, so the dialog's OK handling runs.
      case Answer::Yes: return accept();
      case Answer::No: break;
      // Cancel, or a closed question, keeps the dialog open, and Dropped is not called.
      default: return;
    }
  }
  // Runs on every close without OK, whether or not anything was edited.
  Dropped();
  QDialog::reject();
}

}  // namespace ks
