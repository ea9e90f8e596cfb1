// The message boxes behind the core's questions: Russian buttons, and the
// button a question starts on: the safe one for a destructive question,
// which Enter and Escape both answer. File dialogs without a folder of
// their own start in the user's documents, then where the last file went.
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "base/settings.h"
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

  void fileDialogsStartInTheDocumentsThenWhereTheLastFileWent() {
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("XDG_DOCUMENTS_DIR");
    Settings().Clear();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY(QDir().mkpath(documents));
    QVERIFY(QDir().mkpath(home.filePath("Отчеты")));

    // Answers the file dialog with `file` and tells the folder it started in.
    auto ask = [this](const QString& file) {
      QString started;
      QTimer::singleShot(0, [&started, file] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        started = dialog->directory().absolutePath();
        dialog->selectFile(file);
        QMetaObject::invokeMethod(dialog, "accept");
      });
      FileQuestion question;
      question.save = true;
      question.title = "Сохранить как PDF";
      question.file_name = "Счет.pdf";
      ui_.AskFile(question);
      return started;
    };
    QCOMPARE(ask(home.filePath("Отчеты/Счет.pdf")), QDir(documents).absolutePath());
    QCOMPARE(ask(home.filePath("Отчеты/Акт.pdf")), QDir(home.filePath("Отчеты")).absolutePath());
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
