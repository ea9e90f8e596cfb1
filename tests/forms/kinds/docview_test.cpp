// The view of a document frame over the test-only kind: every widget with
// a ControlField stands for the frame's value of that name, a user's edit
// marks the frame modified, a document goes through the widgets into the
// tables and back; the own-firm list, the firm commands and the currency
// controls.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

#include "dictionaries/dictrules.h"
#include "forms/widgets/dateedit.h"
#include "forms/widgets/firmlookup.h"
#include "forms/widgets/fmedocview.h"
#include "testdoc/docfixture.h"

namespace ks {

// Every slot builds its own Shown, so no frame, view or modified flag carries over from one test
// case to the next.
class DocViewTest : public QObject {
  Q_OBJECT

  struct Shown {
    // The members are built in this order on purpose: fx first, because the frame is made by it,
    // then the frame, then the view over both; destruction runs the other way, so the view goes
    // before the frame it refers to.
    test::DocFixture fx;
    std::unique_ptr<test::TfmeTestDoc> frame = fx.NewFrame();
    // The view gets the frame, the fixture's data modules and the widget made by the view factory
    // registered for the test kind, so the widget names used below are those of that kind's view.
    TfmeDocView view{*frame, fx.data.modules(), fx.views.Find(test::kTestDocType)->create(nullptr)};
    template <class W>
    W* Widget(const char* name) {
      auto* w = view.findChild<W*>(name);
      if (!w) qFatal("no widget %s", name);
      return w;
    }
  };

 private slots:
  void theWidgetsTakeThePlaceOfTheValues() {
    Shown s;
    // The widget texts checked next are those of the new document, so NewDocument has to come
    // before them.
    s.frame->NewDocument();
    // Every value of the kind is shown by a widget of the view.
    for (const BoundValue& v : s.frame->Values().All())
      QVERIFY2(dynamic_cast<QObject*>(v.control) != nullptr, v.Name().c_str());
    // A new document of this kind is numbered "1", and the date edit shows the document's date in
    // dd.mm.yyyy form.
    QCOMPARE(s.Widget<QLineEdit>("edtNumber")->text(), QString("1"));
    QCOMPARE(s.Widget<TDateEdit>("dtpDate")->text(), QString("15.03.2024"));
    QCOMPARE(s.Widget<QLineEdit>("edtNumber")->maxLength(), 200);  // the width of STRNUM

    // The frame's values reach the widgets, the widgets' the frame.
    QVERIFY(s.frame->SetValue("NOTE", Value("в срок")));
    QCOMPARE(s.Widget<QLineEdit>("edtNote")->text(), QString("в срок"));
    // A change made in code also reaches the frame: the combo box's index is the stored value, so
    // index 2 reads back as PAYTYPE 2.
    s.Widget<QComboBox>("cmbPayType")->setCurrentIndex(2);
    QCOMPARE(s.frame->GetValue("PAYTYPE").AsInt(), int64_t{2});
    s.Widget<QDoubleSpinBox>("edtPrice")->setValue(150.5);
    QCOMPARE(s.frame->GetValue("PRICE").AsFloat(), 150.5);
    QCOMPARE(s.frame->Sum().DocFullSum(), 150.5);  // the kind recalculated its sum
  }

  // Covers one widget of each kind of control; a fresh Shown per widget keeps an earlier edit's
  // flag from hiding a later one.
  void anEditMarksTheFrameModified() {
    const char* kWidgets[] = {"edtNote", "memBasis", "chkUrgent", "edtPrice", "edtNumber", "dtpPayDate"};
    for (const char* name : kWidgets) {
      Shown s;
      s.frame->NewDocument();
      // Counts OnModifiedChange calls; exactly one is expected per edit, so a widget whose edit
      // fires several signals must still report the change only once.
      int events = 0;
      s.frame->OnModifiedChange = [&](bool) { ++events; };
      QWidget* w = s.view.findChild<QWidget*>(name);
      // Picks the user action by widget class: the check box is clicked, the spin box is set, the
      // memo is typed into, and every other widget, such as the line edits and the date edit, gets
      // the key "7".
      if (auto* check = qobject_cast<QCheckBox*>(w))
        check->click();
      else if (auto* spin = qobject_cast<QDoubleSpinBox*>(w))
        spin->setValue(7);
      else if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        QTest::keyClicks(memo, "x");
      else
        QTest::keyClicks(w, "7");
      QVERIFY2(s.frame->Modified(), name);
      QCOMPARE(events, 1);
    }
  }

  // Saves a document filled through the widgets, then reopens it and expects each widget to show
  // the stored value again.
  void aDocumentGoesThroughTheWidgetsAndBack() {
    Shown s;
    // The firm and the person are added before NewDocument and Reload, so the drop-downs can list
    // them.
    const int64_t agent = s.fx.AddFirm("Посредник", false);
    TCBDataSet& people = *s.fx.data.modules().dict.lists.ByTable("PEOPLE");
    test::DataFolder::AddRow(people, {{"SCNDNAME", Value("Иванов")}, {"FSTNAME", Value("Иван")}});
    const int64_t person = people.FieldByName("UID").AsInteger();
    s.frame->NewDocument();
    // The drop-downs of the kind list the tables of their values.
    for (auto* lookup : {s.Widget<TDictComboBox>("lcbAgent"), s.Widget<TDictComboBox>("lcbPeople")})
      lookup->Reload();
    // findData is non-negative only when an item carries that UID as its data, i.e. the lookup was
    // loaded from its table.
    QVERIFY(s.Widget<TDictComboBox>("lcbAgent")->findData(qint64{agent}) >= 0);
    QVERIFY(s.Widget<TDictComboBox>("lcbPeople")->findData(qint64{person}) >= 0);

    // Some widgets are typed into and others set in code; both ways must reach the frame, because
    // SaveCommand stores the frame's values, not the widget texts.
    QTest::keyClicks(s.Widget<QLineEdit>("edtNote"), "urgent");
    s.Widget<QLineEdit>("edtNumber")->setText("А-7");
    s.Widget<QPlainTextEdit>("memBasis")->setPlainText("первая\nвторая");
    s.Widget<QCheckBox>("chkUrgent")->setChecked(true);
    s.Widget<TDateEdit>("dtpPayDate")->setText("01.04.2024");
    s.Widget<QDoubleSpinBox>("edtPrice")->setValue(99.25);
    s.Widget<QComboBox>("cmbPayType")->setCurrentIndex(1);
    s.Widget<TDictComboBox>("lcbPeople")->SetValue(person);
    s.Widget<TDictComboBox>("lcbAgent")->SetValue(agent);
    // After saving, the document has a positive UID and the modified flag is cleared.
    s.frame->SaveCommand();
    const int64_t uid = s.frame->CurrentUid();
    QVERIFY(uid > 0);
    QVERIFY(!s.frame->Modified());

    // The new document and the cleared widgets make sure that what shows after OpenDocument comes
    // from the stored row and not from text left in the widgets.
    s.frame->NewDocument();
    QCOMPARE(s.Widget<QLineEdit>("edtNumber")->text(), QString("1"));
    s.Widget<QLineEdit>("edtNote")->clear();
    s.Widget<QPlainTextEdit>("memBasis")->clear();
    s.Widget<TDictComboBox>("lcbAgent")->SetValue(0);
    // Loading fills every widget, yet the frame must stay unmodified, so filling the widgets while
    // opening must not count as a user edit.
    s.frame->OpenDocument(uid);
    QCOMPARE(s.Widget<QLineEdit>("edtNumber")->text(), QString("А-7"));
    QCOMPARE(s.Widget<QLineEdit>("edtNote")->text(), QString("urgent"));
    QCOMPARE(s.Widget<QPlainTextEdit>("memBasis")->toPlainText(), QString("первая\nвторая"));
    QVERIFY(s.Widget<QCheckBox>("chkUrgent")->isChecked());
    QCOMPARE(s.Widget<TDateEdit>("dtpPayDate")->text(), QString("01.04.2024"));
    QCOMPARE(s.Widget<QDoubleSpinBox>("edtPrice")->value(), 99.25);
    QCOMPARE(s.Widget<QComboBox>("cmbPayType")->currentIndex(), 1);
    QCOMPARE(s.Widget<TDictComboBox>("lcbPeople")->Value(), person);
    QCOMPARE(s.Widget<TDictComboBox>("lcbAgent")->Value(), agent);
    QVERIFY(!s.frame->Modified());
  }

  void theNumberButtonTakesTheNextNumber() {
    Shown s;
    // With a document numbered "Счет 9" already stored, the button is expected to give "Счет 10":
    // the prefix is kept and the number goes one past the stored one, replacing the typed "Счет
    // 00".
    s.fx.Store("Счет 9");
    s.frame->NewDocument();
    s.Widget<QLineEdit>("edtNumber")->setText("Счет 00");
    // The flag is cleared here, so the Modified check below can only come from the button.
    s.frame->SetModified(false);
    s.Widget<QToolButton>("btnNumber")->click();
    QCOMPARE(s.Widget<QLineEdit>("edtNumber")->text(), QString("Счет 10"));
    QVERIFY(s.frame->Modified());
  }

  // The own-firm lookup holds both firms until it gets focus; on focus it narrows to own firms,
  // but it keeps a chosen firm that is not its own.
  void theOwnFirmListShowsOwnFirmsWhileFocused() {
    Shown s;
    const int64_t own = s.fx.AddFirm("Своя", true);
    const int64_t partner = s.fx.AddFirm("Чужая", false);
    s.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.view));
    auto* firm = s.Widget<TFirmLookup>("lcbFirm");
    firm->Reload();
    // Before the lookup has focus, both firms are listed, the own one and the partner.
    QCOMPARE(firm->count(), 2);
    firm->SetValue(partner);  // a partner chosen as the own firm stays chosen
    firm->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(firm->hasFocus());
    QVERIFY(firm->findData(qint64{own}) >= 0);
    QCOMPARE(firm->count(), 2);  // the own firm and the chosen one
    QCOMPARE(firm->Value(), partner);
    firm->SetValue(own);
    s.Widget<QLineEdit>("edtNote")->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(!firm->hasFocus());
    QCOMPARE(firm->count(), 2);
    QCOMPARE(firm->Value(), own);
    firm->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(firm->hasFocus());
    // The partner is no longer chosen, so the next focus drops it and leaves only the own firm,
    // which the frame holds as its Firm.
    QCOMPARE(firm->count(), 1);  // only the own firm
    QCOMPARE(s.frame->Firm(), own);
  }

  // The commands are run through the lookups' methods; the firms are then checked in the FIRM
  // table of the find module.
  void theFirmCommandsAddAndDuplicate() {
    Shown s;
    const int64_t partner = s.fx.AddFirm("Партнер", false);
    TCBDataSet& people = *s.fx.data.modules().dict.lists.ByTable("PEOPLE");
    test::DataFolder::AddRow(people, {{"SCNDNAME", Value("Петров")}, {"FIRMID", Value(partner)}});
    s.frame->NewDocument();
    auto* firm = s.Widget<TFirmLookup>("lcbFirm");
    auto* other = s.Widget<TFirmLookup>("lcbPartner");
    // The commands are a visible menu as well.
    QCOMPARE(s.Widget<QToolButton>("btnPartner")->menu(), other->Commands());
    QStringList captions;
    // The '&' accelerator markers are removed so that only the captions are compared.
    for (QAction* a : other->Commands()->actions()) captions << a->text().remove('&');
    QCOMPARE(captions, QStringList({"Добавить", "Изменить", "Удалить", "Дублировать"}));

    // "Добавить" makes an own firm from the own-firm list, a partner from the other.
    firm->setEditText("Новая своя");
    // AddFirm names the new firm after the lookup's edit text and makes it the choice; the
    // own-firm lookup stores it with FSELF set, and the partner lookup stores it with FSELF clear.
    firm->AddFirm();
    other->setEditText("Новый партнер");
    other->AddFirm();
    // The table is refreshed to see the rows the commands wrote; each Locate moves the current row
    // so that FieldByName reads that firm.
    TCBDataSet& firms = *s.fx.data.modules().find.FindTable("FIRM");
    firms.Refresh();
    QVERIFY(firms.Locate("UID", {Value(s.frame->Firm())}));
    QCOMPARE(QString::fromStdString(firms.FieldByName("SHRTNAME").AsString()), QString("Новая своя"));
    QVERIFY(firms.FieldByName("FSELF").AsBoolean());
    QVERIFY(firms.Locate("UID", {Value(s.frame->Partner())}));
    QCOMPARE(QString::fromStdString(firms.FieldByName("SHRTNAME").AsString()), QString("Новый партнер"));
    QVERIFY(!firms.FieldByName("FSELF").AsBoolean());
    QVERIFY(s.frame->Modified());

    // "Дублировать": the copy with its people becomes the choice.
    other->SetValue(partner);
    // Duplicating gives the copy a new UID and a name with " (копия)" added, copies the people
    // rows linked by FIRMID, and makes the copy the frame's Partner.
    other->DuplicateFirm();
    const int64_t copy = s.frame->Partner();
    QVERIFY(copy > 0 && copy != partner);
    firms.Refresh();
    QVERIFY(firms.Locate("UID", {Value(copy)}));
    QCOMPARE(QString::fromStdString(firms.FieldByName("SHRTNAME").AsString()), QString("Партнер (копия)"));
    people.Refresh();
    QVERIFY(people.Locate("FIRMID", {Value(copy)}));
    QCOMPARE(QString::fromStdString(people.FieldByName("SCNDNAME").AsString()), QString("Петров"));
  }

  void currencyControlsFollowTheCurrencyDictionary() {
    Shown s;
    s.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.view));
    auto* currency = s.Widget<QWidget>("pnlCurrency");
    // The currency dictionary has no row yet, so the currency panel stays hidden until
    // ApplyCurrencyCount is told about the added row.
    QVERIFY(!currency->isVisible());
    TCBDataSet& currexch = *s.fx.data.modules().dict.lists.ByTable("CURREXCH");
    test::DataFolder::AddRow(currexch, {{"FNAME", Value("USD")}, {"RATE", Value(90.5)}});
    ApplyCurrencyCount(currexch, currexch.FieldByName("UID").AsInteger());  // the default currency
    QVERIFY(currency->isVisible());
    QVERIFY(!s.Widget<QWidget>("btnCurrMenu")->isVisible());  // one currency: no menu
    s.frame->SetModified(false);
    // Clicking the currency button switches the sum to the currency and shows that currency's name
    // and rate; btnRub switches back.
    s.Widget<QToolButton>("btnCurr")->click();
    QVERIFY(s.frame->Sum().ByCurr());
    QVERIFY(s.frame->Modified());
    QCOMPARE(s.Widget<QToolButton>("btnCurr")->text(), QString("USD"));
    QCOMPARE(s.Widget<QDoubleSpinBox>("edtRate")->value(), 90.5);
    s.Widget<QToolButton>("btnRub")->click();
    QVERIFY(!s.frame->Sum().ByCurr());
  }

  // The sales-tax rate carries its mode in its sign: 5 percent added on top reads 0.05, and
  // choosing "in the sum" turns it into -0.05.
  void theSalesTaxControlsSetTheSum() {
    Shown s;
    s.frame->NewDocument();
    s.Widget<QCheckBox>("chkNSP")->setChecked(true);
    QVERIFY(s.frame->Sum().UseNSP());
    s.Widget<QSpinBox>("spnNSP")->setValue(5);
    QCOMPARE(s.frame->Sum().NSP(), 0.05);
    s.Widget<QRadioButton>("rbtNSPIn")->setChecked(true);
    QCOMPARE(s.frame->Sum().NSP(), -0.05);
    QVERIFY(s.frame->Modified());
  }
};

}  // namespace ks

QTEST_MAIN(ks::DocViewTest)
#include "docview_test.moc"
