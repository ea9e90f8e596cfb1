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
#include <QToolButton>
#include <QtTest>

#include "base/clock.h"
#include "base/date.h"
#include "base/settings.h"
#include "base/errors.h"
#include "base/userinterface.h"
#include "dictionaries/currencyeditor.h"
#include "dictionaries/dicteditors.h"
#include "forms/kinds/docviews.h"
#include "forms/kinds/inwarrant/frmwarrantfill.h"
#include "forms/widgets/dictcombo.h"
#include "forms/widgets/fmedocview.h"
#include "frames/frameregistry.h"
#include "frames/savedialog.h"
#include "payments/inwarrant.h"
#include "payments/outwarrant.h"
#include "payments/paymentkinds.h"
#include "storage/cbdataset.h"
#include "support/data/datafolder.h"

namespace ks {

// Each slot builds a Shown fixture, so every test starts from cleared settings, a fresh data
// folder and a new document of the kind under test.
class WarrantViewTest : public QObject {
  Q_OBJECT

  struct Shown {
    // Registers the document kinds, frame classes, payment kinds and views, creates a frame of the
    // given type holding a new document, and wraps it in a view built by that type's registered
    // factory.
    explicit Shown(int type) {
      // Settings are global, so values written by an earlier slot would otherwise leak into this
      // one.
      Settings().Clear();
      SetDataModules(&data.modules());
      RegisterDocumentKinds(kinds);
      RegisterFrameClasses(frames);
      RegisterPaymentKinds(kinds, frames);
      RegisterDocViews(views);
      // The frame gets this fixture's data, recorder and save dialog; the last member of the
      // context is left null.
      frame = frames.Create(type, {data.modules(), Settings(), ui, kinds, dialog, nullptr});
      frame->NewDocument();
      view = std::make_unique<TfmeDocView>(*frame, data.modules(), views.Find(type)->create(nullptr));
      // A fixed size keeps the saved pictures the same size from run to run.
      view->resize(760, 560);
      QCoreApplication::processEvents();  // the kind's widget wires itself once the view is complete
    }
    // The view is torn down before the frame it was built on, and only then are the global modules
    // unset.
    ~Shown() {
      view.reset();
      frame.reset();
      SetDataModules(nullptr);
    }
    template <class W>
    W* Widget(const char* name) {
      // A missing widget stops the whole run with its name instead of leading to a null pointer
      // later.
      auto* w = view->findChild<W*>(name);
      if (!w) qFatal("no widget %s", name);
      return w;
    }
    // Adds a firm that is not one's own and returns the UID of the added row, read while it is
    // still current.
    int64_t AddFirm(const char* name) {
      TCBDataSet& firms = *data.modules().dict.lists.ByTable("FIRM");
      test::DataFolder::AddRow(firms, {{"SHRTNAME", Value(name)}, {"FSELF", Value(false)}});
      return firms.FieldByName("UID").AsInteger();
    }
    int64_t AddCurrency(const char* name, double rate) {
      TCBDataSet& currencies = *data.modules().dict.lists.ByTable("CURREXCH");
      test::DataFolder::AddRow(currencies, {{"FNAME", Value(name)}, {"RATE", Value(rate)}});
      return currencies.FieldByName("UID").AsInteger();
    }
    static QStringList Items(const QComboBox* combo) {
      QStringList names;
      for (int i = 0; i < combo->count(); ++i) names << combo->itemText(i);
      return names;
    }
    // Does nothing unless KS_SHOTS_DIR is set; otherwise it shows the view, lets it paint and
    // saves it there as name.png.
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
    // Adding VAT is the default, so the rate typed below keeps a positive sign.
    QVERIFY(s.Widget<QRadioButton>("rbtAddNDS")->isChecked());
    QCOMPARE(s.Widget<TDictComboBox>("lcbCurrency")->currentText(), QString("р."));
    s.Widget<QDoubleSpinBox>("edtPrice")->setValue(100);
    s.Widget<QDoubleSpinBox>("edtNDS")->setValue(18);
    // An 18 percent VAT gives rate 0.18, and switching to allocating it flips the sign to -0.18.
    QCOMPARE(order.Cost().Rate(), 0.18);
    s.Widget<QRadioButton>("rbtAllocNDS")->click();
    QCOMPARE(order.Cost().Rate(), -0.18);
    // Allocated from 100 at 18 percent, the tax is 100 × 18 / 118 ≈ 15.254, shown as 15 roubles 25
    // kopecks.
    QCOMPARE(s.Widget<QLineEdit>("edtTaxPart")->text(), QString("НДС 18% - 15 руб. 25 коп."));
    QCOMPARE(s.Widget<QLabel>("lblPriceStr")->text(), QString("Сто рублей 00 копеек"));
    QVERIFY(s.Widget<QLabel>("lblNDSSum")->text().endsWith("~ 15,25"));
    // The rate set by the frame shows in the widgets.
    order.SetValue("NDS", Value(10.0));
    // A positive rate set on the frame reaches the spin box and checks the add radio button again.
    QCOMPARE(s.Widget<QDoubleSpinBox>("edtNDS")->value(), 10.0);
    QVERIFY(s.Widget<QRadioButton>("rbtAddNDS")->isChecked());
    s.Shot("inwarrant");
  }

  void theAmountEditsOfAFilledOrderTurnWhiteWhenTheAmountIsTyped() {
    Shown s(kInWarrantType);
    TCBDataSet& doc = s.data.modules().main.cbtDoc();
    // A source document of type 40 numbered 12, with one goods row of 1 × 50 below, for the order
    // to be filled from.
    test::DataFolder::AddRow(doc, {{"FTYPE", Value(40)}, {"STRNUM", Value("12")}});
    const int64_t invoice = doc.FieldByName("UID").AsInteger();
    test::DataFolder::AddRow(*s.data.modules().main.tables.ByName("cbtGoods"),
                             {{"DOCID", Value(invoice)}, {"FCOUNT", Value(1.0)}, {"PRICE", Value(50.0)}});
    static_cast<TfmeInWarrant&>(*s.frame).fill_dialog = nullptr;  // the proposals stand
    s.frame->FillFrom(invoice);
    auto* price = s.Widget<QDoubleSpinBox>("edtPrice");
    // Base is the white of an edit and Button the grey face, which a filled order's proposed
    // amounts are painted with.
    const QColor window = s.view->palette().color(QPalette::Base);
    const QColor face = s.view->palette().color(QPalette::Button);
    QCOMPARE(price->palette().color(QPalette::Base), face);
    QCOMPARE(s.Widget<QDoubleSpinBox>("edtNDS")->palette().color(QPalette::Base), face);
    // Typing an amount repaints only that edit white and makes the order count as solid.
    price->setValue(75);
    QCOMPARE(price->palette().color(QPalette::Base), window);
    QVERIFY(static_cast<TfmeInWarrant&>(*s.frame).Solid());
  }

  // The fill dialog is tried on its own, with a recorder installed globally and removed at the
  // end.
  void theFillDialogRefusesASplitOfZeroAndStaysOpen() {
    ScriptedUI ui;
    SetUI(&ui);
    // Proposals: number К-5, date 1 February 2005, a basis text, no split and an amount of 10000.
    WarrantFillAnswers proposals{"К-5", EncodeDate(2005, 2, 1), "По счету № 12 от 01.02.2005", false, 10000};
    TfrmWarrantFill dialog(proposals);
    QCOMPARE(dialog.windowTitle(), QString("Заполнение приходного кассового ордера"));
    QCOMPARE(dialog.findChild<QLineEdit*>("edtNumber")->text(), QString("К-5"));
    dialog.findChild<QCheckBox*>("chkSplit")->setChecked(true);
    dialog.findChild<QDoubleSpinBox*>("edtSplit")->setValue(0);
    // A split of zero is refused: the dialog's result stays Rejected and exactly one
    // kSplitNotPositive message is recorded.
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));  // still open
    QCOMPARE(ui.shown.size(), size_t{1});
    QCOMPARE(QString::fromStdString(ui.shown[0].text), QString(kSplitNotPositive));
    dialog.findChild<QDoubleSpinBox*>("edtSplit")->setValue(2500.5);
    // A positive split of 2500.5 is accepted and comes back in the answers together with the
    // proposed date and basis.
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const WarrantFillAnswers answers = dialog.Answers();
    QVERIFY(answers.split);
    QCOMPARE(answers.split_amount, 2500.5);
    QCOMPARE(answers.date, std::optional<double>(EncodeDate(2005, 2, 1)));
    QCOMPARE(QString::fromStdString(answers.basis), QString("По счету № 12 от 01.02.2005"));
    SetUI(nullptr);
  }

  void theCurrencyDropDownKeepsTheOrderInTheChosenCurrency() {
    // Both cash order kinds share the same currency drop-down and are checked alike.
    for (int type : {kInWarrantType, kOutWarrantType}) {
      Shown s(type);
      const int64_t usd = s.AddCurrency("USD", 90);
      auto* currency = s.Widget<TDictComboBox>("lcbCurrency");
      // The combo was filled before USD was added, so it must be reloaded to list it after
      // roubles.
      currency->Reload();
      QCOMPARE(Shown::Items(currency), QStringList({"р.", "USD"}));
      s.Widget<QDoubleSpinBox>("edtPrice")->setValue(100);
      // Choosing USD puts the sum in currency mode, gives the cost USD's UID as currency id,
      // stores it in CURRID and marks the order modified.
      currency->setCurrentIndex(currency->findText("USD"));
      auto& order = static_cast<TfmeWarrant&>(*s.frame);
      QVERIFY(order.Sum().ByCurr());
      QCOMPARE(int64_t{order.Cost().CurrID()}, usd);
      QCOMPARE(order.GetValue("CURRID"), Value(usd));
      QVERIFY(order.Modified());
      // Roubles chosen in the frame's own currency buttons: the drop-down follows.
      s.Widget<QToolButton>("btnRub")->click();
      // Currency id 0 is roubles, so the frame's rouble button and the drop-down agree.
      QCOMPARE(currency->currentText(), QString("р."));
      QCOMPARE(order.Cost().CurrID(), 0);
      // Stored in dollars, shown in dollars when opened again.
      currency->setCurrentIndex(currency->findText("USD"));
      order.SaveDocument(true);
      const int64_t stored = order.CurrentUid();
      // Switching to roubles before reopening shows that USD comes back from the stored order, not
      // from the widget's leftover choice.
      currency->setCurrentIndex(0);
      QCOMPARE(order.Sum().ByCurr(), false);
      order.OpenDocument(stored);
      QVERIFY(order.Sum().ByCurr());
      QCOMPARE(currency->currentText(), QString("USD"));
    }
  }

  void theCurrencyDropDownAddsAndEditsThroughTheCurrencyEditor() {
    Shown s(kOutWarrantType);
    ScopedUI scoped_ui(s.ui);
    double typed_rate = 100;
    // The editor stub posts whatever rate typed_rate holds, so each step below controls what the
    // currency editor writes.
    SetDictEditor("CURREXCH", [&](TCBDataSet& ds, const EditorContext&) {
      WriteCurrencyForm({typed_rate, false}, ds);
      ds.Post();
      return ds.FieldByName("UID").AsInteger();
    });
    // QCOMPARE returns early on failure, so the stub is removed in a destructor to leave no editor
    // behind for later slots.
    struct Reset {
      ~Reset() { SetDictEditor("CURREXCH", {}); }
    } reset;
    auto* currency = s.Widget<TDictComboBox>("lcbCurrency");
    TCBDataSet& currencies = *s.data.modules().dict.lists.ByTable("CURREXCH");

    // A rate the editor refuses adds nothing and leaves the choice.
    typed_rate = 0;
    currency->setEditText("EUR");
    bool refused = false;
    try {
      currency->AddRow();
    } catch (const Exception& e) {
      refused = QString::fromStdString(e.what()).contains("курса");
    }
    QVERIFY(refused);
    QCOMPARE(currencies.RecordCount(), 0u);
    QCOMPARE(s.frame->Sum().ByCurr(), false);

    // With a valid rate the typed name becomes a new row, which the drop-down then selects and the
    // order switches to.
    typed_rate = 100;
    currency->setEditText("EUR");
    currency->AddRow();
    const int64_t eur = currency->Value();
    QVERIFY(eur > 0);
    QVERIFY(LocateUid(currencies, eur));
    QCOMPARE(currencies.FieldByName("FNAME").AsString(), std::string("EUR"));
    QCOMPARE(s.frame->Sum().CurrID(), int(eur));  // the new currency is the order's
    QVERIFY(s.frame->Sum().ByCurr());

    // Editing rewrites the rate of the selected currency in place and keeps that currency chosen.
    typed_rate = 105.5;
    currency->EditRow();
    QVERIFY(LocateUid(currencies, eur));
    QCOMPARE(currencies.FieldByName("RATE").AsFloat(), 105.5);
    QCOMPARE(currency->Value(), eur);
  }

  void thePersonDropDownAddsEditsAndDeletesThePartnersPeople() {
    for (int type : {kInWarrantType, kOutWarrantType}) {
      Shown s(type);
      ScopedUI scoped_ui(s.ui);
      std::string renamed;
      // Renames the person only once renamed is set, so the first add keeps the name typed in the
      // drop-down.
      SetDictEditor("PEOPLE", [&](TCBDataSet& ds, const EditorContext&) {
        if (!renamed.empty()) ds.FieldByName("SCNDNAME").SetAsString(renamed);
        ds.Post();
        return ds.FieldByName("UID").AsInteger();
      });
      struct Reset {
        ~Reset() { SetDictEditor("PEOPLE", {}); }
      } reset;
      // A person belongs to a partner, so the partner is added, made known to its drop-down and
      // set on the frame first.
      const int64_t partner = s.AddFirm("Покупатель");
      s.Widget<TDictComboBox>("lcbPartner")->Reload();
      s.frame->SetPartner(partner);
      auto* people = s.Widget<TDictComboBox>("lcbPeople");
      TCBDataSet& table = *s.data.modules().dict.lists.ByTable("PEOPLE");

      people->setEditText("Иванов");
      // The new person is tied to the partner through FIRMID and named after the edit text, and
      // the order takes it at once.
      people->AddRow();
      const int64_t person = people->Value();
      QVERIFY(person > 0);
      QVERIFY(LocateUid(table, person));
      QCOMPARE(table.FieldByName("FIRMID").AsInteger(), partner);
      QCOMPARE(table.FieldByName("SCNDNAME").AsString(), std::string("Иванов"));
      QCOMPARE(s.frame->GetValue("PEOPLEID"), Value(person));

      renamed = "Иванова";
      people->EditRow();
      QCOMPARE(people->currentText(), QString("Иванова"));
      QCOMPARE(s.frame->GetValue("PEOPLEID"), Value(person));

      // The deletion asks first; answering Yes removes the row, empties the list and clears
      // PEOPLEID to an empty value.
      s.ui.answers = {Answer::Yes};
      people->DeleteRow();
      QVERIFY(!LocateUid(table, person));
      QCOMPARE(Shown::Items(people), QStringList());
      QCOMPARE(s.frame->GetValue("PEOPLEID"), Value());
    }
  }

  void thePersonDropDownListsThePartnersPeopleOnly() {
    for (int type : {kInWarrantType, kOutWarrantType}) {
      Shown s(type);
      auto* people = s.Widget<TDictComboBox>("lcbPeople");
      // With no partner on a new order the person drop-down is disabled.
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
      // Only people whose FIRMID is the chosen partner are listed, and the list itself is printed
      // if the check fails.
      QVERIFY2(names.contains("Петров") && !names.contains("Сидоров"), qPrintable(names.join(",")));
      // Clearing the partner to 0 disables the person drop-down again.
      s.frame->SetPartner(0);
      QVERIFY(!people->isEnabled());
      // Taken once, for the outgoing kind only, since the incoming view is saved by the VAT slot.
      if (type == kOutWarrantType) s.Shot("outwarrant");
    }
  }
};

}  // namespace ks

QTEST_MAIN(ks::WarrantViewTest)
#include "warrantview_test.moc"
