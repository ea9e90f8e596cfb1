// The document tabs over the test-only kind: the frame made at the first
// activation with the tab's first document, the mark and "Сохранить" of a
// modified document, the save question before the window closes and before
// the database closes, opening a document by its identifier, and the tabs
// of kinds that have no frame yet.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include "base/errors.h"
#include "base/settingkeys.h"
#include "forms/main/frmmain.h"
#include "forms/widgets/fmedocview.h"
#include "testdoc/docfixture.h"

namespace ks {
namespace {

struct Window {
  explicit Window(test::DocFixture& fx, std::function<void()> shutdown = {}) {
    MainWindowHost host;
    host.documents = fx.host;
    host.shutdown = std::move(shutdown);
    main = std::make_unique<TfrmMain>(fx.kinds, host);
  }
  TDocSheet* Sheet() const { return main->SheetOfKind(test::kTestDocType); }
  void Activate() const { main->DocumentTabs()->setCurrentWidget(Sheet()); }
  template <class W>
  W* Find(const char* name) const {
    return main->findChild<W*>(name);
  }
  bool Enabled(const char* button) const { return Find<QAbstractButton>(button)->isEnabled(); }
  std::unique_ptr<TfrmMain> main;
};

}  // namespace

class DocSheetsTest : public QObject {
  Q_OBJECT

 private slots:
  void firstActivationOpensTheNewestFreeDocument() {
    test::DocFixture fx;
    fx.Store("1");
    const int64_t third = fx.Store("3");
    fx.Store("2");
    auto holder = fx.NewFrame();  // another frame shows number 3
    holder->OpenDocument(third);

    Window w(fx);
    QVERIFY(w.Sheet()->frame() == nullptr);  // made at the first activation only
    w.Activate();
    TfmeDoc* frame = w.Sheet()->frame();
    QVERIFY(frame);
    QCOMPARE(frame->Number(), std::string("2"));
    QVERIFY(w.Sheet()->findChild<TfmeDocView*>("DocumentFrame_TfmeTestDoc"));
    QCOMPARE(w.Sheet()->findChild<QLineEdit*>("edtNumber")->text(), QString("2"));
    QVERIFY(w.Enabled("btnOKPrint"));
    QVERIFY(w.Enabled("btnAssignDoc"));  // the test kind accepts filling
    QVERIFY(!w.Enabled("btnArchive"));   // no archive window yet
    QVERIFY(!w.Enabled("btnApply"));
  }

  void anEditMarksTheTabAndEnablesSave() {
    test::DocFixture fx;
    fx.Store("5");
    Window w(fx);
    w.Activate();
    QTabWidget* tabs = w.main->DocumentTabs();
    const int index = tabs->indexOf(w.Sheet());
    const QString caption = tabs->tabText(index);
    const std::string order = w.main->DocSheetOrder();
    QVERIFY(tabs->tabIcon(index).isNull());

    QTest::keyClicks(w.Sheet()->findChild<QLineEdit*>("edtNote"), "note");
    QVERIFY(!tabs->tabIcon(index).isNull());
    QCOMPARE(tabs->tabToolTip(index), QString("Документ изменен"));
    QCOMPARE(tabs->tabText(index), caption);   // the caption stays the kind's
    QCOMPARE(w.main->DocSheetOrder(), order);  // and so does the stored order
    QVERIFY(w.Enabled("btnApply"));

    // "Сохранить" of a number that is stored asks; "Изменить существующий документ" rewrites it.
    fx.dialog.answers = {SaveAnswer::RewriteExisting};
    w.Find<QToolButton>("btnApply")->click();
    QCOMPARE(fx.dialog.asked.size(), size_t{1});
    QCOMPARE(fx.dialog.asked[0].message, std::string(kDocumentExists));
    QVERIFY(!w.Sheet()->frame()->Modified());
    QVERIFY(tabs->tabIcon(index).isNull());
    QVERIFY(!w.Enabled("btnApply"));
  }

  void closingAsksOnTheModifiedTabAndCancelKeepsTheWindow() {
    test::DocFixture fx;
    int shut_down = 0;
    Window w(fx, [&] { ++shut_down; });
    w.main->show();
    w.Activate();
    QTest::keyClicks(w.Sheet()->findChild<QLineEdit*>("edtNote"), "draft");
    w.main->DocumentTabs()->setCurrentWidget(w.Find<QWidget>("shtDict"));

    fx.dialog.answers = {SaveAnswer::Cancel};
    QVERIFY(!w.main->close());
    QVERIFY(w.main->isVisible());
    QCOMPARE(shut_down, 0);
    QCOMPARE(fx.dialog.asked.size(), size_t{1});
    QCOMPARE(fx.dialog.asked[0].message, std::string(kDocumentChanged));
    QCOMPARE(w.main->DocumentTabs()->currentWidget(),
             static_cast<QWidget*>(w.Sheet()));  // made active to ask
    QVERIFY(w.Sheet()->frame()->Modified());

    // A save that fails keeps the window and the changes.
    static_cast<test::TfmeTestDoc*>(w.Sheet()->frame())->fail_details = true;
    fx.dialog.answers = {SaveAnswer::CreateNew};
    QVERIFY(!w.main->close());
    QVERIFY(w.main->isVisible());
    QCOMPARE(shut_down, 0);
    QVERIFY(fx.ui.WasShown("Сбой записи строк документа"));
    QVERIFY(w.Sheet()->frame()->Modified());

    fx.dialog.answers = {SaveAnswer::DoNotSave};
    QVERIFY(w.main->close());
    QCOMPARE(shut_down, 1);
  }

  void theDatabaseCloseAsksThenFreesTheFrames() {
    test::DocFixture fx;
    const int64_t first = fx.Store("1");
    const int64_t second = fx.Store("2");
    Window w(fx);
    w.Activate();
    w.Sheet()->frame()->OpenDocument(first);
    QTest::keyClicks(w.Sheet()->findChild<QLineEdit*>("edtNote"), "x");

    // What a service command does first: "Отмена" stops it.
    fx.dialog.answers = {SaveAnswer::Cancel};
    QVERIFY_THROWS_EXCEPTION(EAbort, w.main->ConcludeDocuments());
    QVERIFY(w.Sheet()->frame()->Modified());

    fx.dialog.answers = {SaveAnswer::DoNotSave};
    w.main->ConcludeDocuments();
    w.main->FreeDocumentFrames();
    QVERIFY(w.Sheet()->frame() == nullptr);
    QCOMPARE(Settings().ReadInteger("TESTDOC", "LASTOPEN", -1), first);
    QVERIFY(!w.Enabled("btnOKPrint"));

    // The next page change makes the frame again, on the last document shown.
    w.main->RefreshCurrentPage();
    QVERIFY(w.Sheet()->frame());
    QCOMPARE(w.Sheet()->frame()->CurrentUid(), first);
    QVERIFY(second != first);
  }

  void openByIdentifierWithTheDictionariesFirst() {
    test::DocFixture fx;
    const int64_t first = fx.Store("1");
    const int64_t second = fx.Store("2");
    Settings().WriteString("VIEW", "DOCSHEETORDER", "0;240;10");
    Window w(fx);
    QCOMPARE(w.main->DocumentTabs()->currentIndex(), 0);  // "Справочники"
    QCOMPARE(w.main->DocumentTabs()->indexOf(w.Sheet()), 1);

    // Without a frame: made, the document opened, the tab made active.
    QVERIFY(w.main->OpenDocumentById(first));
    QCOMPARE(w.main->DocumentTabs()->currentWidget(), static_cast<QWidget*>(w.Sheet()));
    QCOMPARE(w.Sheet()->frame()->CurrentUid(), first);
    QVERIFY(fx.dialog.asked.empty());

    // With a frame: its changes are asked for first.
    w.main->DocumentTabs()->setCurrentIndex(0);
    QTest::keyClicks(w.Sheet()->findChild<QLineEdit*>("edtNote"), "x");
    fx.dialog.answers = {SaveAnswer::DoNotSave};
    QVERIFY(w.main->OpenDocumentById(second));
    QCOMPARE(fx.dialog.asked.size(), size_t{1});
    QCOMPARE(w.main->DocumentTabs()->currentWidget(), static_cast<QWidget*>(w.Sheet()));
    QCOMPARE(w.Sheet()->frame()->CurrentUid(), second);
    QVERIFY(!w.Sheet()->frame()->Modified());

    QVERIFY_THROWS_EXCEPTION(Exception, w.main->OpenDocumentById(999999));
  }

  void aKindWithoutAFrameKeepsItsCaptionPage() {
    test::DocFixture fx;
    Window w(fx);
    TDocSheet* payorder = w.main->SheetOfKind(10);
    w.main->DocumentTabs()->setCurrentWidget(payorder);
    QVERIFY(payorder->frame() == nullptr);
    QVERIFY(!w.Enabled("btnOKPrint"));
    QVERIFY(!w.Enabled("btnApply"));
    QVERIFY(!w.Enabled("btnAssignDoc"));
    QVERIFY(!w.Enabled("btnArchive"));
    QVERIFY(w.Enabled("btnSetup"));  // the program setup stays reachable
    QVERIFY(!w.main->findChild<QAction*>("mitSetupFont")->isEnabled());
    w.Activate();
    QVERIFY(w.main->findChild<QAction*>("mitSetupFont")->isEnabled());
    QVERIFY(!w.main->findChild<QAction*>("mitSetupDoc")->isEnabled());  // the test kind has no setup dialog
  }
};

}  // namespace ks

QTEST_MAIN(ks::DocSheetsTest)
#include "docsheets_test.moc"
