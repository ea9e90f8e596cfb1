// The payment order's and request's views: the widgets of the .ui files
// stand for the frame's values, the VAT drop-down offers the rule set's
// rates and drives the contained VAT, the displays show the firms and the
// amount in words, the tax fields turn red at a wrong length, the tax-codes
// button fills the seven edits from the wizard, the budget-lines button
// marks the order, and "Настройка документа" gives back what was chosen.
// KS_SHOTS_DIR set: the views are saved there as pictures.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

#include "base/clock.h"
#include "base/date.h"
#include "base/settings.h"
#include "base/userinterface.h"
#include "forms/kinds/docviews.h"
#include "forms/kinds/payorder/frmpaysetup.h"
#include "forms/kinds/payorder/paydocbody.h"
#include "forms/widgets/fmedocview.h"
#include "frames/frameregistry.h"
#include "frames/savedialog.h"
#include "payments/paymentkinds.h"
#include "payments/payorder.h"
#include "payments/payreq.h"
#include "storage/cbdataset.h"
#include "storage/datamodules.h"
#include "support/data/datafolder.h"

namespace ks {

// Each slot builds its own Shown; the slots that set PayOrderWindowHooks clear them again
// afterwards, so the next slot starts without them.
class PayOrderViewTest : public QObject {
  Q_OBJECT

  struct Shown {
    // `before` runs on the data folder before the frame and its view exist.
    explicit Shown(int type, const std::function<void(Shown&)>& before = {}) {
      // The settings are cleared and the data modules set before `before` runs, so the rows it
      // adds are there when the frame's new document and the view are built.
      Settings().Clear();
      SetDataModules(&data.modules());
      if (before) before(*this);
      RegisterDocumentKinds(kinds);
      RegisterFrameClasses(frames);
      RegisterPaymentKinds(kinds, frames);
      RegisterDocViews(views);
      frame = frames.Create(type, {data.modules(), Settings(), ui, kinds, dialog, nullptr});
      frame->NewDocument();
      // The view wraps the widget made by the view factory registered for this type, so its widget
      // names are those of that kind's .ui file.
      view = std::make_unique<TfmeDocView>(*frame, data.modules(), views.Find(type)->create(nullptr));
      view->resize(900, 640);
      QCoreApplication::processEvents();  // the kind's widget wires itself once the view is complete
    }
    ~Shown() {
      // The view goes first because it refers to the frame, and the data modules are unset only
      // after both are gone.
      view.reset();
      frame.reset();
      SetDataModules(nullptr);
    }
    template <class W>
    W* Widget(const char* name) {
      auto* w = view->findChild<W*>(name);
      if (!w) qFatal("no widget %s", name);
      return w;
    }
    // Every firm added here is an own firm with the same bank and BIK, and its full name is the
    // short name with "ООО " in front.
    int64_t AddFirm(const char* name, const char* inn) {
      TCBDataSet& firms = *data.modules().dict.lists.ByTable("FIRM");
      test::DataFolder::AddRow(firms, {{"SHRTNAME", Value(name)},
                                       {"FULLNAME", Value(std::string("ООО ") + name)},
                                       {"INN", Value(inn)},
                                       {"FSELF", Value(true)},
                                       {"BANK", Value("ПАО Банк")},
                                       {"BIK", Value("044525225")}});
      return firms.FieldByName("UID").AsInteger();
    }
    void Shot(const char* name) {
      const QByteArray dir = qgetenv("KS_SHOTS_DIR");
      if (dir.isEmpty()) return;
      view->show();
      QCoreApplication::processEvents();
      view->grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
    }
    bool Red(const char* name) {
      auto* edit = Widget<QLineEdit>(name);
      // A field counts as red only when the text colour of its palette is exactly Qt::red.
      return edit->palette().color(QPalette::Text) == QColor(Qt::red);
    }

    test::DataFolder data;
    ScriptedUI ui;
    ScriptedSaveDialog dialog;
    KindRegistry kinds;
    FrameRegistry frames;
    DocViewRegistry views;
    std::unique_ptr<TfmeDoc> frame;
    std::unique_ptr<TfmeDocView> view;
    FixedClock clock{static_cast<double>(EncodeDate(2026, 9, 5))};
    ScopedClock scoped{clock};
  };

 private slots:
  void theAmountAndTheRateDriveTheSentenceAndTheWords() {
    Shown s(kPayOrderType);
    auto& order = static_cast<TfmePayOrder&>(*s.frame);
    auto* nds = s.Widget<QComboBox>("cbxNDS");
    QStringList rates;
    for (int i = 0; i < nds->count(); ++i) rates << nds->itemText(i);
    // The drop-down lists the rule set's rates in this order.
    QCOMPARE(rates, (QStringList{"22", "10", "7", "5", "0"}));
    s.Widget<QDoubleSpinBox>("edtPrice")->setValue(12200);
    // 22% contained in 12200 is 12200 × 22 / 122 = 2200; the rate is kept negative (-0.22) because
    // the VAT is inside the amount, and the sentence and the words are built from these numbers.
    nds->setEditText("22");
    QCOMPARE(order.Cost().Rate(), -0.22);
    QCOMPARE(s.Widget<QLineEdit>("edtNDSStr")->text(), QString("в т. ч. НДС 22% - 2200-00"));
    QCOMPARE(s.Widget<QPlainTextEdit>("memSumStr")->toPlainText(),
             QString("Двенадцать тысяч двести рублей 00 копеек"));
    // The rate given to the frame shows in the drop-down.
    order.SetValue("NDS", Value(10.0));
    // Setting NDS on the frame moves the drop-down and marks the order modified.
    QCOMPARE(nds->currentText(), QString("10"));
    QVERIFY(order.Modified());
  }

  void theFirmDisplaysFollowTheChosenFirms() {
    int64_t payer = 0;
    // The payer is added through `before`, so it exists before the frame and the view.
    Shown s(kPayOrderType, [&](Shown& shown) { payer = shown.AddFirm("Альфа", "7727406020"); });
    s.frame->SetFirm(payer);
    QCOMPARE(s.frame->Firm(), payer);
    // The payer display joins "ИНН " and the INN with the full name; with no partner chosen, the
    // partner display is empty.
    QCOMPARE(s.Widget<QPlainTextEdit>("memFirmReq")->toPlainText(), QString("ИНН 7727406020\nООО Альфа"));
    QCOMPARE(s.Widget<QLineEdit>("edtFirmBank")->text(), QString("ПАО Банк"));
    QCOMPARE(s.Widget<QLineEdit>("edtFirmBik")->text(), QString("044525225"));
    QCOMPARE(s.Widget<QPlainTextEdit>("memPartnerReq")->toPlainText(), QString());
    s.Shot("payorder");
  }

  void aTaxFieldOfTheWrongLengthTurnsRed() {
    Shown s(kPayOrderType);
    auto* edit = s.Widget<QLineEdit>("edtPClass");
    // The budget code needs 20 digits: 19 are red, and the 20th clears the colour. For the base
    // field, "0" is accepted, but "Т" alone is red.
    QTest::keyClicks(edit, QString(19, '1'));
    QVERIFY(s.Red("edtPClass"));
    QTest::keyClicks(edit, "1");
    QVERIFY(!s.Red("edtPClass"));
    s.Widget<QLineEdit>("edtPBase")->setText("0");  // the wizard's unused field
    QVERIFY(!s.Red("edtPBase"));
    s.Widget<QLineEdit>("edtPBase")->setText("Т");
    QVERIFY(s.Red("edtPBase"));
  }

  void theTaxCodesButtonFillsTheSevenEdits() {
    // Replaces the tax wizard with one that fills fixed values and reports success; each named
    // value goes to the edit paired with it in kFilled.
    PayOrderWindowHooks().tax_wizard = [](TfmePayOrder&, TfmePayOrder::NamedValues& v, QWidget*) {
      v = {{"ClassCode", "18210102010011000110"},
           {"OKATCode", "45381000"},
           {"Base", "ТП"},
           {"Period", "МС.02.2026"},
           {"Num", "0"},
           {"DocDate", "0"},
           {"PayKind", ""}};
      return true;
    };
    {
      // The block ends the Shown before the hooks are cleared, so the hooks set for this slot do
      // not reach the next one.
      Shown s(kPayOrderType);
      auto* button = s.Widget<QToolButton>("btnTaxCodes");
      QVERIFY(button->isEnabled());
      QCOMPARE(button->toolTip(), QString("Формирование налоговых кодов"));
      button->click();
      const std::pair<const char*, const char*> kFilled[] = {{"edtPClass", "18210102010011000110"},
                                                             {"edtPOkat", "45381000"},
                                                             {"edtPBase", "ТП"},
                                                             {"edtPPeriod", "МС.02.2026"},
                                                             {"edtPNum", "0"},
                                                             {"edtPDocDt", "0"},
                                                             {"edtPKind", ""}};
      for (const auto& [name, text] : kFilled) QCOMPARE(s.Widget<QLineEdit>(name)->text(), QString(text));
      QVERIFY(s.frame->Modified());
      QVERIFY(!s.Widget<QToolButton>("btnPayCodes")->isEnabled());  // no lines window registered
    }
    PayOrderWindowHooks() = {};
  }

  void theBudgetLinesButtonMarksTheOrderOnOk() {
    // A window that adds a line of chapter 075 and presses OK.
    struct AddingDialog : IBudgetLinesDialog {
      bool Run(BudgetLinesEditor& editor) override {
        editor.EditField(0, "075");
        return editor.Accept().empty();
      }
    };
    PayOrderWindowHooks().lines_dialog = [](QWidget*) { return std::make_unique<AddingDialog>(); };
    {
      Shown s(kPayOrderType);
      auto* button = s.Widget<QToolButton>("btnPayCodes");
      QVERIFY(button->isEnabled());
      button->click();
      QVERIFY(s.frame->Modified());
      QCOMPARE(s.frame->BudgetLines().size(), size_t{1});
      QCOMPARE(s.frame->BudgetLines()[0].glava, std::string("075"));
    }
    PayOrderWindowHooks() = {};
  }

  void theProgramRegistersTheOrdersWindows() {
    // Once the program's windows are registered, both buttons are enabled without any test hooks.
    RegisterKindWindows();
    {
      Shown s(kPayOrderType);
      QVERIFY(s.Widget<QToolButton>("btnTaxCodes")->isEnabled());
      QVERIFY(s.Widget<QToolButton>("btnPayCodes")->isEnabled());
      // The budget code's 20 digits fit their edit.
      auto* code = s.Widget<QLineEdit>("edtPClass");
      // The edit must be wider than the text width of 20 zeros in its font.
      QVERIFY(code->width() > code->fontMetrics().horizontalAdvance(QString(20, QLatin1Char('0'))));
    }
    PayOrderWindowHooks() = {};
  }

  void theRequestShowsItsOwnValuesAndNoTaxFields() {
    Shown s(kPayReqType);
    // findChild is used directly because Widget would stop the run when the request has no such
    // field.
    QVERIFY(!s.view->findChild<QLineEdit*>("edtPClass"));
    s.Widget<QDoubleSpinBox>("edtAcceptDays")->setValue(5);
    s.Widget<QPlainTextEdit>("memPayCond")->setPlainText("С акцептом");
    QCOMPARE(s.frame->GetValue("ACCEPTDAYS"), Value(5.0));
    // The condition is stored with "\r\n" after the text; a new request shows "02" as its payment
    // kind.
    QCOMPARE(s.frame->GetValue("PAYCOND").AsString(), std::string("С акцептом\r\n"));
    QCOMPARE(s.Widget<QLineEdit>("edtPayKind")->text(), QString("02"));
    s.Shot("payreq");
  }

  void theSetupDialogGivesBackWhatWasChosen() {
    // No Shown here, so the dialog gets its own fixed clock; the date formats are listed using
    // that day, 05.09.2026.
    FixedClock clock{static_cast<double>(EncodeDate(2026, 9, 5))};
    ScopedClock scoped{clock};
    // Starts from default settings and the 2026 rules; Settings() and Rules() give back what the
    // widgets now hold.
    TfrmPaySetup dialog(PayDocSettings{}, PayRuleSet::Y2026);
    auto* dates = dialog.findChild<QComboBox*>("cbxDateFormat");
    QStringList shown;
    for (int i = 0; i < dates->count(); ++i) shown << dates->itemText(i);
    QCOMPARE(shown, (QStringList{"05.09.2026", "05.09.2026 г.", "05 сентября 2026", "05 сентября 2026 г."}));
    dates->setCurrentIndex(2);
    dialog.findChild<QComboBox*>("cbxWholeFormat")->setCurrentIndex(1);
    dialog.findChild<QLineEdit*>("edtNoVat")->setText("НДС не облагается");
    dialog.findChild<QCheckBox*>("chkEndDot")->setChecked(true);
    dialog.findChild<QComboBox*>("cbxPayRules")->setCurrentText("2008");
    PayDocSettings expected;
    expected.date_format = 2;
    expected.whole_format = 1;
    expected.no_vat_text = "НДС не облагается";
    expected.end_dot = true;
    // The expected value leaves every other field at its default, so any other change made by the
    // dialog would break the equality.
    QVERIFY(dialog.Settings() == expected);
    QVERIFY(dialog.Rules() == PayRuleSet::Y2008);
  }
};

}  // namespace ks

QTEST_MAIN(ks::PayOrderViewTest)
#include "payorderview_test.moc"
