// The main window against its settings: tab order and captions, active
// tabs, the window's place, the program setup dialog.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include "base/settingkeys.h"
#include "base/settings.h"
#include "base/userinterface.h"
#include "dictionaries/dictevents.h"
#include "documents/kinds.h"
#include "forms/main/frmmain.h"
#include "forms/main/frmprogramsetup.h"
#include "shell/appstate.h"
#include "support/tempdir.h"

namespace ks {

// Checks how TfrmMain and TfrmProgramSetup read and write their settings: kinds_ is filled once
// for all windows, and init() clears Settings before each check so keys written by one never reach
// the next.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { RegisterDocumentKinds(kinds_); }
  void init() { Settings().Clear(); }

  void aFirstStartShowsTheFirmsWithAHint() {
    // The shared application state is replaced by a default AppState before the program folder is
    // set, so this check does not depend on what earlier ones left in it.
    App() = AppState{};
    App().program_folder = "/opt/ks";
    Settings().WriteString("PATH", "DATABASE", "/srv/данные");
    TfrmMain window(kinds_, {});
    // The caption ends with the database path in the platform's separators, so on Windows
    // "/srv/данные" is expected with backslashes.
    QVERIFY(window.windowTitle().endsWith(QDir::toNativeSeparators("/srv/данные")));
    auto* hint = window.findChild<QLabel*>("lblFirstSteps");
    // The hint stays hidden until ShowFirstSteps is called; making the window alone does not show
    // it.
    QVERIFY(hint->isHidden());
    window.ShowFirstSteps();
    QCOMPARE(window.DocumentTabs()->currentWidget()->objectName(), QString("shtDict"));
    QCOMPARE(window.DictionaryTabs()->currentWidget()->objectName(), QString("shtFirm"));
    QVERIFY(!hint->isHidden());
    DictionaryEvents().Notify("MODEL");  // another dictionary: the hint stays
    // processEvents lets any queued delivery of the notification run before the hint is checked.
    QCoreApplication::processEvents();
    QVERIFY(!hint->isHidden());
    DictionaryEvents().Notify("FIRM");  // the first firm is stored
    QCoreApplication::processEvents();
    QVERIFY(hint->isHidden());
  }

  void docSheetOrderPutsNamedTabsFirst() {
    // Kinds 20, 0 (the dictionaries) and 10 are named, so they take tabs 0 to 2 in that order; the
    // other registered kinds follow, giving 17 tabs.
    Settings().WriteString("VIEW", "DOCSHEETORDER", "20;0;10");
    TfrmMain window(kinds_, {});
    QTabWidget* tabs = window.DocumentTabs();
    QCOMPARE(tabs->count(), 17);
    QCOMPARE(tabs->tabText(0), QString("Приходный ордер"));
    QCOMPARE(tabs->tabText(1), QString("Справочники"));
    QCOMPARE(tabs->tabText(2), QString("Платежное поручение"));
    QCOMPARE(tabs->tabText(3), QString("Расходный ордер"));  // then the rest in registry order
    QCOMPARE(tabs->tabText(16), QString("Договор"));
  }

  void captionsAndActiveTabsAreKeptAtClose() {
    // An entry may carry its caption after a colon; "0010" is read as kind 10 and written back as
    // "10:Платёжка", and "shtFirm" without a caption gets its default "Фирмы" written with it.
    Settings().WriteString("VIEW", "DOCSHEETORDER", "0010:Платёжка;0");
    Settings().WriteString("VIEW", "DICTSHEETORDER", "shtDuties:Посты;shtFirm");
    // The active document tab is read as an index, so 1 makes the second tab current.
    Settings().WriteInteger("DEFAULTS", "DEFDOCSHEET", 1);
    bool shut_down = false;
    {
      // The window lives in this block so that everything close and destruction write is stored
      // before the keys are read below.
      MainWindowHost host;
      host.shutdown = [&] { shut_down = true; };
      TfrmMain window(kinds_, host);
      QCOMPARE(window.DocumentTabs()->tabText(0), QString("Платёжка"));
      QCOMPARE(window.DocumentTabs()->currentIndex(), 1);
      QCOMPARE(window.DictionaryTabs()->tabText(0), QString("Посты"));
      QCOMPARE(window.DictionaryTabs()->tabText(1), QString("Фирмы"));
      window.DictionaryTabs()->setCurrentIndex(2);
      // Tab 2 (kind 30) moves to the front, so the active "Справочники" tab shifts from index 1 to
      // 2 and the stored index must follow it.
      window.DocumentTabs()->tabBar()->moveTab(2, 0);  // a dragged tab
      window.close();
    }
    QVERIFY(shut_down);
    const std::string order = Get(keys::kDocSheetOrder);
    // rfind at position 0 is a prefix check; the kinds after the first three are not compared.
    QVERIFY2(order.rfind("30:Расходный ордер;10:Платёжка;0:Справочники;", 0) == 0, order.c_str());
    // section(';', 0, 1) keeps only the first two entries of the stored dictionary order.
    QCOMPARE(QString::fromStdString(Get(keys::kDictSheetOrder)).section(';', 0, 1),
             QString("shtDuties:Посты;shtFirm:Фирмы"));
    QCOMPARE(Get(keys::kDefDictSheet), int64_t{2});
    QCOMPARE(Get(keys::kDefDocSheet), int64_t{2});  // the active tab moved with the drag
    // Some section whose name starts with "VIEW" but is not "VIEW" itself must exist after the
    // close; its contents are not checked.
    bool placed = false;
    for (const std::string& s : Settings().Sections())
      placed = placed || (s.rfind("VIEW", 0) == 0 && s != "VIEW");
    QVERIFY(placed);
  }

  // F1 without the user guide says so in plain words, with no file path.
  void helpWithoutTheGuideSaysItIsNotInstalled() {
    ScriptedUI ui;
    ScopedUI scoped(ui);
    // The help folder is restored before any check runs, so a failing comparison cannot leave the
    // empty folder in place for later checks.
    const std::filesystem::path saved = App().help_folder;
    test::TempDir empty;
    App().help_folder = empty.path();
    TfrmMain window(kinds_, {});
    window.findChild<QAction*>("mitHelp")->trigger();
    App().help_folder = saved;
    // Exactly one message must appear, and its text must not name a file.
    QCOMPARE(ui.shown.size(), size_t(1));
    QCOMPARE(QString::fromStdString(ui.shown[0].text), QStringLiteral("Справка не установлена."));
  }

  void programSetupStoresItsKeys() {
    test::TempDir dir;
    Settings().WriteString("PATH", "DATABASE", "DATABASE");
    int reopened = 0;
    // The callback counts how often the dialog asks for the database to be reopened.
    TfrmProgramSetup dialog(dir.path(), [&] { ++reopened; });
    auto* interval = dialog.findChild<QSpinBox*>("spnInterval");
    auto* zero = dialog.findChild<QLabel*>("lblIntervalZero");
    auto* autosave = dialog.findChild<QCheckBox*>("chkAutoSave");
    interval->setValue(0);
    // The zero-interval label is shown only while the interval is 0.
    QVERIFY(!zero->isHidden());
    interval->setValue(3);
    QVERIFY(zero->isHidden());
    autosave->setChecked(false);
    // Unchecking autosave disables the interval field, yet the interval of 3 is still stored
    // below.
    QVERIFY(!interval->isEnabled());
    // The new folder lies inside the folder given to the dialog, so the setting holds just
    // "Other".
    dialog.findChild<QLineEdit*>("edtDatabaseDir")->setText(QString::fromStdString((dir / "Other").string()));
    dialog.findChild<QSpinBox*>("spnDepDigits")->setValue(22);
    dialog.accept();
    QCOMPARE(reopened, 1);
    QCOMPARE(QString::fromStdString(Get(keys::kDatabasePath)), QString("Other"));
    QCOMPARE(Get(keys::kDepDigits), int64_t{22});
    QCOMPARE(Get(keys::kAutoSaveEnabled), false);
    QCOMPARE(Get(keys::kAutoSaveInterval), int64_t{3});

    // The same folder in another letter case does not reopen the database.
    TfrmProgramSetup again(dir.path(), [&] { ++reopened; });
    // "OTHER" differs from the stored "Other" only in letter case, so the reopen count stays at 1.
    again.findChild<QLineEdit*>("edtDatabaseDir")->setText("OTHER");
    again.accept();
    QCOMPARE(reopened, 1);
  }

 private:
  // Filled once in initTestCase and passed to every main window made here.
  KindRegistry kinds_;
};

}  // namespace ks

QTEST_MAIN(ks::MainWindowTest)
#include "mainwindow_test.moc"
