// The save question "Информация": the offered answers as buttons from top
// to bottom in their fixed order, each giving its answer; Escape and
// closing answer "Отмена"; Enter takes the answer that loses nothing.
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "forms/widgets/frmsavequestion.h"

namespace ks {
namespace {

// The answers in the order their buttons stand from top to bottom; index i here also picks the
// caption kSaveAnswerCaptions[i], so the two lists must keep the same order.
constexpr SaveAnswer kOrder[] = {SaveAnswer::RewriteExisting, SaveAnswer::CreateNew, SaveAnswer::DoNotSave,
                                 SaveAnswer::Cancel};
// Every button offered at once, for the tests that need all four answers at hand.
constexpr SaveButtons kAll = kSaveRewrite | kSaveNew | kSaveSkip | kSaveCancel;

// Runs the dialog and lets `act` work on it once it is shown.
SaveAnswer Run(TfrmSaveQuestion& dialog, std::function<void()> act) {
  // The timer fires only once exec below runs its event loop; waiting until the window is exposed
  // keeps clicks and keys from landing on a dialog not yet shown.
  QTimer::singleShot(0, &dialog, [&] {
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    act();
  });
  // exec blocks until act closes the dialog, so Answer is read only after the question has been
  // answered.
  dialog.exec();
  return dialog.Answer();
}

}  // namespace

class SaveQuestionTest : public QObject {
  Q_OBJECT

 private slots:
  void theOfferedButtonsStandInTheirOrder() {
    const struct {
      const char* message;
      SaveButtons buttons;
    } kCases[] = {
        {kDocumentExists, kAll},
        {kDocumentChanged, kSaveNew | kSaveSkip | kSaveCancel},
        {kDocumentExists, kSaveRewrite | kSaveNew | kSaveCancel},
    };
    for (const auto& c : kCases) {
      TfrmSaveQuestion dialog(c.message, c.buttons);
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      QCOMPARE(dialog.windowTitle(), QString("Информация"));
      // Starts above any real position, so the first visible button always passes the
      // top-to-bottom check.
      int last_y = -1;
      for (int i = 0; i < 4; ++i) {
        QPushButton* button = dialog.ButtonOf(kOrder[i]);
        QCOMPARE(button->text().remove('&'), QString::fromUtf8(kSaveAnswerCaptions[i]));
        // The free ButtonOf maps an answer to its flag, so a button is visible exactly when its
        // flag is among those offered.
        QCOMPARE(button->isVisible(), bool(c.buttons & ButtonOf(kOrder[i])));
        if (!button->isVisible()) continue;
        QVERIFY(button->y() > last_y);
        last_y = button->y();
        QVERIFY(button->width() >= button->sizeHint().width());  // no clipped caption
      }
      QVERIFY(dialog.findChild<QLabel*>("lblMessage")->text() == QString::fromUtf8(c.message));
    }
  }

  void eachButtonGivesItsAnswer() {
    for (SaveAnswer answer : kOrder) {
      TfrmSaveQuestion dialog(kDocumentExists, kAll);
      QCOMPARE(Run(dialog, [&] { dialog.ButtonOf(answer)->click(); }), answer);
    }
  }

  void escapeAndClosingAnswerCancel() {
    TfrmSaveQuestion escape(kDocumentChanged, kSaveNew | kSaveSkip | kSaveCancel);
    // Escape and closing each need a fresh dialog, since one Run takes a dialog through exec to
    // its end.
    QCOMPARE(Run(escape, [&] { QTest::keyClick(&escape, Qt::Key_Escape); }), SaveAnswer::Cancel);
    TfrmSaveQuestion closed(kDocumentChanged, kSaveNew | kSaveSkip | kSaveCancel);
    QCOMPARE(Run(closed, [&] { closed.close(); }), SaveAnswer::Cancel);
  }

  // With CreateNew offered, Enter gives it; with only skip and cancel offered, Enter gives Cancel
  // rather than DoNotSave.
  void enterTakesTheAnswerThatLosesNothing() {
    TfrmSaveQuestion changed(kDocumentChanged, kSaveNew | kSaveSkip | kSaveCancel);
    QCOMPARE(Run(changed, [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }),
             SaveAnswer::CreateNew);
    TfrmSaveQuestion skip_only(kDocumentChanged, kSaveSkip | kSaveCancel);
    QCOMPARE(Run(skip_only, [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }),
             SaveAnswer::Cancel);
  }
};

}  // namespace ks

QTEST_MAIN(ks::SaveQuestionTest)
#include "savequestion_test.moc"
