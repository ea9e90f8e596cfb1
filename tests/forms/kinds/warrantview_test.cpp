// The cash orders' views: the widgets of the .ui files stand for the
// frame's values, the VAT edit and its buttons drive the frame's sign rule,
// the person drop-down follows the partner, a filled order's amount edits
// turn from grey to white when the amount is typed, and the displays show
// the amount in words and the four-decimal rows. KS_SHOTS_DIR set: the
// views are saved there as pictures.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include "base/clock.h"
#include "base/date.h"
#include "base/settings.h"
#include "base/userinterface.h"
#include "forms/kinds/docviews.h"
#include "forms/kinds/inwarrant/frmwarrantfill.h"
#include "forms/widgets/dictcombo.h"
#include "forms/widgets/fmedocview.h"
#include "frames/frameregistry.h"
#include "frames/savedialog.h"
#include "payments/inwarrant.h"
#include "payments/outwarrant.h"
#include "payments/paymentkinds.h"
#include "support/data/datafolder.h"

namespace ks {

class WarrantViewTest : public QObject {
  Q_OBJECT

  struct Shown {
    explicit Shown(int type) {
      Settings().Clear();
      SetDataModules(&data.modules());
      RegisterDocumentKinds(kinds);
      RegisterFrameClasses(frames);
      RegisterPaymentKinds(kinds, frames);
      RegisterDocViews(views);
      frame = frames.Create(type, {data.modules(), Settings(), ui, kinds, dialog, nullptr});
      frame->NewDocument();
      view = std::make_unique<TfmeDocView>(*frame, data.modules(), views.Find(type)->create(nullptr));
      view->resize(760, 560);
      QCoreApplication::processEvents();  // the kind's widget wires itself once the view is complete
    }
    ~Shown() {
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
    int64_t AddFirm(const char* name) {
      TCBDataSet& firms = *data.modules().dict.lists.ByTable("FIRM");
      test::DataFolder::AddRow(firms, {{"SHRTNAME", Value(name)}, {"FSELF", Value(false)}});
      return firms.FieldByName("UID").AsInteger();
    }
    void Shot(const char* name) {
      const QByteArray dir = qgetenv("KS_SHOTS_DIR");
      if (dir.isEmpty()) return;
      view->show();
      QCoreApplication::processEvents();
      view->grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
    }

    test::DataFolder data;
    ScriptedUI ui;
    ScriptedSaveDialog dialog;
    KindRegistry kinds;
    FrameRegistry frames;
    DocViewRegistry views;
    std::unique_ptr<TfmeDoc> frame;
    std::unique_ptr<TfmeDocView> view;
    FixedClock clock{static_cast<double>(EncodeDate(2024, 3, 15))};
    ScopedClock scoped{clock};
  };

 private slots:
  void theVatControlsDriveTheSignRule() {
    Shown s(kInWarrantType);
    auto& order = static_cast<TfmeInWarrant&>(*s.frame);
    QVERIFY(s.Widget<QRadioButton>("rbtAddNDS")->isChecked());
    s.Widget<QDoubleSpinBox>("edtPrice")->setValue(100);
    s.Widget<QDoubleSpinBox>("edtNDS")->setValue(18);
    QCOMPARE(order.Cost().Rate(), 0.18);
    s.Widget<QRadioButton>("rbtAllocNDS")->click();
    QCOMPARE(order.Cost().Rate(), -0.18);
    QCOMPARE(s.Widget<QLineEdit>("edtTaxPart")->text(), QString("НДС 18% - 15 руб. 25 коп."));
    QCOMPARE(s.Widget<QLabel>("lblPriceStr")->text(), QString("Сто рублей 00 копеек"));
    QVERIFY(s.Widget<QLabel>("lblNDSSum")->text().endsWith("~ 15,25"));
    // The rate set by the frame shows in the widgets.
    order.SetValue("NDS", Value(10.0));
    QCOMPARE(s.Widget<QDoubleSpinBox>("edtNDS")->value(), 10.0);
    QVERIFY(s.Widget<QRadioButton>("rbtAddNDS")->isChecked());
    s.Shot("inwarrant");
  }

  void theAmountEditsOfAFilledOrderTurnWhiteWhenTheAmountIsTyped() {
    Shown s(kInWarrantType);
    TCBDataSet& doc = s.data.modules().main.cbtDoc();
    test::DataFolder::AddRow(doc, {{"FTYPE", Value(40)}, {"STRNUM", Value("12")}});
    const int64_t invoice = doc.FieldByName("UID").AsInteger();
    test::DataFolder::AddRow(*s.data.modules().main.tables.ByName("cbtGoods"),
                             {{"DOCID", Value(invoice)}, {"FCOUNT", Value(1.0)}, {"PRICE", Value(50.0)}});
    static_cast<TfmeInWarrant&>(*s.frame).fill_dialog = nullptr;  // the proposals stand
    s.frame->FillFrom(invoice);
    auto* price = s.Widget<QDoubleSpinBox>("edtPrice");
    const QColor window = s.view->palette().color(QPalette::Base);
    const QColor face = s.view->palette().color(QPalette::Button);
    QCOMPARE(price->palette().color(QPalette::Base), face);
    QCOMPARE(s.Widget<QDoubleSpinBox>("edtNDS")->palette().color(QPalette::Base), face);
    price->setValue(75);
    QCOMPARE(price->palette().color(QPalette::Base), window);
    QVERIFY(static_cast<TfmeInWarrant&>(*s.frame).Solid());
  }

  void theFillDialogRefusesASplitOfZeroAndStaysOpen() {
    ScriptedUI ui;
    SetUI(&ui);
    WarrantFillAnswers proposals{"К-5", EncodeDate(2005, 2, 1), "По счету № 12 от 01.02.2005", false, 10000};
    TfrmWarrantFill dialog(proposals);
    QCOMPARE(dialog.windowTitle(), QString("Заполнение приходного кассового ордера"));
    QCOMPARE(dialog.findChild<QLineEdit*>("edtNumber")->text(), QString("К-5"));
    dialog.findChild<QCheckBox*>("chkSplit")->setChecked(true);
    dialog.findChild<QDoubleSpinBox*>("edtSplit")->setValue(0);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));  // still open
    QCOMPARE(ui.shown.size(), size_t{1});
    QCOMPARE(QString::fromStdString(ui.shown[0].text), QString(kSplitNotPositive));
    dialog.findChild<QDoubleSpinBox*>("edtSplit")->setValue(2500.5);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const WarrantFillAnswers answers = dialog.Answers();
    QVERIFY(answers.split);
    QCOMPARE(answers.split_amount, 2500.5);
    QCOMPARE(answers.date, std::optional<double>(EncodeDate(2005, 2, 1)));
    QCOMPARE(QString::fromStdString(answers.basis), QString("По счету № 12 от 01.02.2005"));
    SetUI(nullptr);
  }

  void thePersonDropDownListsThePartnersPeopleOnly() {
    for (int type : {kInWarrantType, kOutWarrantType}) {
      Shown s(type);
      auto* people = s.Widget<TDictComboBox>("lcbPeople");
      QVERIFY(!people->isEnabled());
      const int64_t partner = s.AddFirm("Покупатель");
      const int64_t other = s.AddFirm("Другая");
      TCBDataSet& table = *s.data.modules().dict.lists.ByTable("PEOPLE");
      test::DataFolder::AddRow(table, {{"FIRMID", Value(partner)}, {"SCNDNAME", Value("Петров")}});
      test::DataFolder::AddRow(table, {{"FIRMID", Value(other)}, {"SCNDNAME", Value("Сидоров")}});
      s.Widget<TDictComboBox>("lcbPartner")->Reload();
      s.frame->SetPartner(partner);
      QVERIFY(people->isEnabled());
      people->Reload();
      QStringList names;
      for (int i = 0; i < people->count(); ++i) names << people->itemText(i);
      QVERIFY2(names.contains("Петров") && !names.contains("Сидоров"), qPrintable(names.join(",")));
      s.frame->SetPartner(0);
      QVERIFY(!people->isEnabled());
      if (type == kOutWarrantType) s.Shot("outwarrant");
    }
  }
};

}  // namespace ks

QTEST_MAIN(ks::WarrantViewTest)
#include "warrantview_test.moc"
