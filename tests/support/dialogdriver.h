// Driving modal dialogs in Qt tests as a user would: act on a dialog once it
// shows, type into its edits, press its OK.
#pragma once

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace ks::test {

// Runs `act` on the modal dialog of that object name (any message box for an
// empty name) as soon as it shows.
inline void WhenShown(const QString& name, std::function<void(QWidget*)> act, int tries = 300) {
  QTimer::singleShot(10, [=] {
    QWidget* w = QApplication::activeModalWidget();
    if (w && (name.isEmpty() ? qobject_cast<QMessageBox*>(w) != nullptr : w->objectName() == name)) {
      act(w);
      return;
    }
    if (tries > 0)
      WhenShown(name, act, tries - 1);
    else
      qWarning("dialog %s never came", qPrintable(name));
  });
}

inline void Type(QWidget* dialog, const char* edit, const QString& text) {
  auto* e = dialog->findChild<QLineEdit*>(edit);
  QVERIFY2(e, edit);
  e->setText(text);
}

// OK of the dialog's button box, or its "btnOK".
inline void Ok(QWidget* dialog) {
  if (auto* box = dialog->findChild<QDialogButtonBox*>("btnBox"))
    box->button(QDialogButtonBox::Ok)->click();
  else
    dialog->findChild<QPushButton*>("btnOK")->click();
}

}  // namespace ks::test
