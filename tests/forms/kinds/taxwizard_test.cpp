// The tax wizard's window: the payment order's tax-codes window gives the
// seven values, the page views follow the pages (going back from the number
// page to the basis and choosing ТР shows the date page), a code added
// through its dialog is chosen and previewed, and today's rules start with
// the single tax payment.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "base/clock.h"
#include "base/date.h"
#include "base/userinterface.h"
#include "forms/kinds/payorder/wizard/fmetaxpage.h"
#include "forms/service/frmwizard.h"
#include "support/data/datafolder.h"

namespace ks {

// Each slot builds its own fixtures, while the two clock members keep "today" at 15 March 2026 for
// every slot, so the year list and the date-based rules see the same day on each run.
class TaxWizardWindowTest : public QObject {
  Q_OBJECT

  struct Window {
    // The data folder comes first so its modules exist when Open reads the CLASCODE and OKATCODE
    // lists from it.
    test::DataFolder data;
    SettingsImage settings;
    // The variable list the wizard window writes its results into; the last slot reads the
    // finished codes from here.
    TksVarList params;
    std::unique_ptr<TksTaxWizard> tax;
    // Declared after tax, so it is destroyed first and never outlives the wizard whose first page
    // it was given.
    std::unique_ptr<TfrmWizard> window;

    // Must run once before Find, Button or Shown, which all go through window.
    void Open(PayRuleSet rules) {
      tax = std::make_unique<TksTaxWizard>(TaxWizardContext{rules, &settings,
                                                            data.modules().dict.lists.ByTable("CLASCODE"),
                                                            data.modules().dict.lists.ByTable("OKATCODE")});
      window = std::make_unique<TfrmWizard>(tax->FirstPage(), params, TaxPageViews());
      window->show();
    }
    // Searches only the view of the current page, so a widget of another page is not found, and
    // null comes back when there is no view.
    template <class W>
    W* Find(const char* name) {
      auto* view = window->CurrentView();
      return view ? view->findChild<W*>(name) : nullptr;
    }
    // Searched in the whole window, because the navigation buttons sit outside the page views.
    QPushButton* Button(const char* name) { return window->findChild<QPushButton*>(name); }
    void Next() { Button("btnNext")->click(); }
    void Back() { Button("btnBack")->click(); }
    // True only if the widget exists in the current view and is not hidden within it, which lets a
    // page be told by a widget only it shows.
    bool Shown(const char* name) {
      auto* w = Find<QWidget>(name);
      return w && w->isVisibleTo(window->CurrentView());
    }
  };

  FixedClock clock_{static_cast<double>(EncodeDate(2026, 3, 15))};
  // Built after clock_ and destroyed before it, so the installed clock is always alive while in
  // use.
  ScopedClock scoped_clock_{clock_};

 private slots:
  // RunTaxWizardWindow runs the window modally and blocks, so the clicks are scripted in a
  // zero-delay timer that fires inside the window's own event loop.
  void taxCodesWindowGivesTheSevenValues() {
    test::DataFolder data;
    // The only class code in the list, so it is the one the first page ends up with.
    test::DataFolder::AddRow(*data.modules().dict.lists.ByTable("CLASCODE"),
                       {{"FNAME", Value("18210102010011000110")}, {"FNOTE", Value("НДФЛ")}});
    SettingsImage settings;
    // The PAYWIZARD defaults preselect the later pages, so clicking Next through them is enough to
    // fill every value.
    settings.WriteInteger("PAYWIZARD", "DefPayBase", 1);         // ТП
    settings.WriteInteger("PAYWIZARD", "DefPayPeriodPhase", 3);  // МС
    settings.WriteInteger("PAYWIZARD", "DefPayPeriodMonth", 2);
    settings.WriteInteger("PAYWIZARD", "DefPayPeriodYear", 2003);
    settings.WriteDate("PAYWIZARD", "DefPayDocDate", EncodeDate(2003, 3, 5));
    settings.WriteInteger("PAYWIZARD", "DefPayPayKind", 1);
    QStringList preview;
    QTimer::singleShot(0, [&] {
      auto* window = qobject_cast<TfrmWizard*>(QApplication::activeModalWidget());
      if (!window) return;
      auto* next = window->findChild<QPushButton*>("btnNext");
      // Six clicks from the first page reach the last page, where the seven preview edits are read
      // in the order of the expected list below.
      for (int page = 0; page < 6; ++page) next->click();
      for (const char* name : {"edt104", "edt105", "edt106", "edt107", "edt108", "edt109", "edt110"})
        preview << window->CurrentView()->findChild<QLineEdit*>(name)->text();
      next->click();  // "Готово"
    });
    // The map is both input and output: Rules goes in, and on success the seven codes are added
    // beside it.
    std::map<std::string, std::string> values{{"Rules", "2008"}};
    QVERIFY(RunTaxWizardWindow(values, data.modules(), settings, nullptr));
    // Period joins phase МС, month 2 and year 2003 from the settings into "МС.02.2003", DocDate
    // comes from DefPayDocDate, PayKind 1 shows as НС, and OKATCode and Num come out as "0" with
    // no setting for them.
    const std::map<std::string, std::string> expected = {
        {"Rules", "2008"},         {"ClassCode", "18210102010011000110"},
        {"OKATCode", "0"},         {"Base", "ТП"},
        {"Period", "МС.02.2003"},  {"Num", "0"},
        {"DocDate", "05.03.2003"}, {"PayKind", "НС"}};
    QCOMPARE(values, expected);
    QCOMPARE(preview,
             (QStringList{"18210102010011000110", "0", "ТП", "МС.02.2003", "0", "05.03.2003", "НС"}));
  }

  // Close ends the run with false and the map keeps only the Rules entry it was given.
  void closingGivesNothing() {
    test::DataFolder data;
    SettingsImage settings;
    QTimer::singleShot(0, [&] {
      if (auto* window = QApplication::activeModalWidget())
        window->findChild<QPushButton*>("btnClose")->click();
    });
    std::map<std::string, std::string> values{{"Rules", "2026"}};
    QVERIFY(!RunTaxWizardWindow(values, data.modules(), settings, nullptr));
    QCOMPARE(values.size(), size_t(1));
  }

  void backFromNumberToBasisAndTrShowsTheDatePage() {
    Window w;
    w.Open(PayRuleSet::Y2008);
    QVERIFY(!w.Button("btnBack")->isEnabled());
    QCOMPARE(w.window->windowTitle(), QString("Формирование налоговых кодов"));
    // Two clicks from the first page reach the basis page.
    w.Next();
    w.Next();
    QVERIFY(w.Shown("cmbList"));
    w.Find<QComboBox>("cmbList")->setCurrentIndex(1);  // ТП
    w.Next();
    QVERIFY(w.Shown("cmbPhase"));
    w.Next();
    QVERIFY(w.Shown("edtText"));  // page 5, the number: "0", disabled for ТП
    QCOMPARE(w.Find<QLineEdit>("edtText")->text(), QString("0"));
    QVERIFY(!w.Find<QLineEdit>("edtText")->isEnabled());
    // Two clicks go back from the number page, past the period page, to the basis.
    w.Back();
    w.Back();
    QVERIFY(w.Shown("cmbList"));
    w.Find<QComboBox>("cmbList")->setCurrentIndex(3);  // ТР
    // The preview edit follows the combo at once, before any Next.
    QCOMPARE(w.Find<QLineEdit>("edt106")->text(), QString("ТР"));
    w.Next();
    // With ТР the page after the basis shows a date edit and hides the phase combo, so the page is
    // told by which widgets are visible.
    QVERIFY(w.Shown("edtDate"));
    QVERIFY(!w.Shown("cmbPhase"));
    QVERIFY(w.Find<QWidget>("edtDate")->isEnabled());
    w.Next();
    // Unlike with ТП, the number can be typed.
    QVERIFY(w.Find<QLineEdit>("edtText")->isEnabled());
  }

  void codeAddedThroughItsDialogIsChosen() {
    Window w;
    w.Open(PayRuleSet::Y2008);
    // The code dialog is modal, so it is filled from a timer while the click below blocks until OK
    // is pressed.
    QTimer::singleShot(0, [&] {
      auto* dialog = QApplication::activeModalWidget();
      if (!dialog) return;
      QCOMPARE(dialog->windowTitle(), QString("Ввод кода классификации"));
      dialog->findChild<QLineEdit*>("edtCode")->setText("18210102010011000110");
      dialog->findChild<QLineEdit*>("edtNote")->setText("НДФЛ");
      dialog->findChild<QDialogButtonBox*>("btnBox")->button(QDialogButtonBox::Ok)->click();
    });
    w.Find<QToolButton>("btnAddCode")->click();
    QCOMPARE(w.Find<QComboBox>("cmbCode")->currentText(), QString("18210102010011000110"));
    QCOMPARE(w.Find<QLabel>("lblNote")->text(), QString("НДФЛ"));
    QCOMPARE(w.Find<QLineEdit>("edt104")->text(), QString("18210102010011000110"));
    // The stored default is compared with the UID of the CLASCODE list's current row, which is the
    // code just added.
    QCOMPARE(w.settings.ReadInteger("PAYWIZARD", "DefPayClassCode", 0),
             w.data.modules().dict.lists.ByTable("CLASCODE")->FieldByName("UID").AsInteger());
  }

  void yearThatIsNoNumberKeepsThePage() {
    // Messages are recorded instead of shown, and ScopedUI installs the recorder for this slot.
    ScriptedUI ui;
    ScopedUI scoped(ui);
    Window w;
    w.Open(PayRuleSet::Y2008);
    w.Next();
    w.Next();
    w.Find<QComboBox>("cmbList")->setCurrentIndex(1);
    w.Next();
    QVERIFY(w.Shown("cmbYear"));
    // The letter o makes the year unreadable as a number.
    w.Find<QComboBox>("cmbYear")->setEditText("20o3");
    w.Next();
    QVERIFY(ui.WasShown("Неверно указан год"));
    QVERIFY(w.Shown("cmbYear"));
    // The year list ends at 2027, one past the clock's year 2026.
    QCOMPARE(w.Find<QComboBox>("cmbYear")->itemText(w.Find<QComboBox>("cmbYear")->count() - 1),
             QString("2027"));
  }

  void todayStartsWithTheSingleTaxPayment() {
    Window w;
    w.Open(PayRuleSet::Y2026);
    // Under the 2026 rules the first page starts with the single payment chosen, and with it Next
    // reads Готово because that choice ends the wizard.
    QVERIFY(w.Find<QRadioButton>("rbEnp")->isChecked());
    QVERIFY(w.Find<QLabel>("lblPayee")->text().contains("7727406020"));
    QCOMPARE(w.Button("btnNext")->text(), QString("Готово"));
    w.Find<QRadioButton>("rbOther")->setChecked(true);
    QCOMPARE(w.Button("btnNext")->text(), QString("Далее >"));
    w.Find<QRadioButton>("rbEnp")->setChecked(true);
    // With the single payment chosen, one click finishes and fills params without any further
    // page.
    w.Next();
    QVERIFY(w.window->Model().IsFinished());
    QCOMPARE(w.params.Get("ClassCode").AsString(), std::string("18201061201010000510"));
    QCOMPARE(w.params.Get("PayCode").AsString(), std::string("0"));
    QCOMPARE(w.params.Get("State").AsString(), std::string("01"));
  }
};

}  // namespace ks

QTEST_MAIN(ks::TaxWizardWindowTest)
#include "taxwizard_test.moc"
