// The message boxes behind the core's questions: Russian buttons, and the
// button a question starts on: the safe one for a destructive question,
// which Enter and Escape both answer.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "forms/widgets/qtui.h"

namespace ks {

class QtUiTest : public QObject {
  Q_OBJECT

 private:
  // Runs `act` on the message box once it shows; returns the question's answer.
  Answer AskAnd(Buttons buttons, Preset preset, std::function<void(QMessageBox*)> act) {
    QTimer::singleShot(0, [act] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) act(box);
    });
    return ui_.Ask("Удалить все записи справочника?", MessageKind::Warning, buttons, preset);
  }

  QtUserInterface ui_;

 private slots:
  void destructiveQuestionsStartOnTheSafeButton() {
    const struct {
      Buttons buttons;
      Preset preset;
      QMessageBox::StandardButton preset_button;
      Answer on_enter;
    } kCases[] = {
        {Buttons::YesNo, Preset::Safe, QMessageBox::No, Answer::No},
        {Buttons::OkCancel, Preset::Safe, QMessageBox::Cancel, Answer::Cancel},
        {Buttons::YesNoCancel, Preset::Safe, QMessageBox::Cancel, Answer::Cancel},
        {Buttons::YesNo, Preset::Proceed, QMessageBox::Yes, Answer::Yes},
        {Buttons::OkCancel, Preset::Proceed, QMessageBox::Ok, Answer::Ok},
    };
    for (const auto& c : kCases) {
      QMessageBox::StandardButton preset_button = QMessageBox::NoButton;
      const Answer answer = AskAnd(c.buttons, c.preset, [&preset_button](QMessageBox* box) {
        preset_button = box->standardButton(box->defaultButton());
        QTest::keyClick(box, Qt::Key_Return);
      });
      QCOMPARE(preset_button, c.preset_button);
      QCOMPARE(answer, c.on_enter);
    }
  }

  void escapeAnswersWithTheSafeButtonAndButtonsSpeakRussian() {
    QString yes;
    const Answer answer = AskAnd(Buttons::YesNo, Preset::Proceed, [&yes](QMessageBox* box) {
      yes = box->button(QMessageBox::Yes)->text();
      QTest::keyClick(box, Qt::Key_Escape);
    });
    QCOMPARE(answer, Answer::No);
    QCOMPARE(yes, QStringLiteral("Да"));
  }
};

}  // namespace ks

QTEST_MAIN(ks::QtUiTest)
#include "qtui_test.moc"
