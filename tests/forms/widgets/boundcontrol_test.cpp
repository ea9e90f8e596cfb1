// The Qt bound controls: the widgets that carry a ControlField, found in
// component order, give and take their values by the rules of each kind of
// control, and take a length limit where they can.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

#include "base/errors.h"
#include "forms/widgets/boundcontrol.h"
#include "forms/widgets/dateedit.h"
#include "forms/widgets/dictcombo.h"

namespace ks {
namespace {

// A widget counts as bound when it carries the field name in kControlFieldProperty; the object
// name is only for finding it in the checks.
template <class W>
W* Bound(QWidget* parent, const char* name, const char* field) {
  auto* w = new W(parent);
  w->setObjectName(name);
  w->setProperty(kControlFieldProperty, QString::fromLatin1(field));
  return w;
}

// Gives the field name of each adapter, in the order found.
std::vector<std::string> NamesOf(const std::vector<IKSDocControl*>& controls) {
  std::vector<std::string> names;
  for (IKSDocControl* c : controls) names.push_back(c->ControlField());
  return names;
}

// Round trips of one control: the value given, what the control then gives.
struct Trip {
  // Names the case in failure messages; a null out means null is expected back.
  const char* what;
  Value in;
  Value out;
};

}  // namespace

class BoundControlTest : public QObject {
  Q_OBJECT

 private slots:
  void findsTheBoundWidgetsInComponentOrderOnce() {
    QWidget form;
    Bound<QLineEdit>(&form, "edtName", "FNAME");
    new QLineEdit(&form);  // unbound
    auto* group = new QGroupBox(&form);
    // Widgets inside the group box are found between those created before and after it, giving
    // FNAME, NSP, FDATE, NOTE1.
    Bound<QCheckBox>(group, "chkNsp", "NSP");
    Bound<TDateEdit>(group, "edtDate", "FDATE");
    Bound<QLineEdit>(&form, "edtNote", "NOTE1");
    const auto controls = BoundControlsOf(&form);
    QCOMPARE(NamesOf(controls), (std::vector<std::string>{"FNAME", "NSP", "FDATE", "NOTE1"}));
    // The second call gives equal pointers, so the adapters found the first time are kept and
    // handed out again.
    QCOMPARE(BoundControlsOf(&form), controls);  // the same adapters again
    QCOMPARE(static_cast<TBoundControl*>(controls[1])->widget()->objectName(), QString("chkNsp"));
  }

  void refusesAWidgetItCannotBind() {
    QWidget form;
    // A spin box is not a kind that can be bound, so the whole lookup throws instead of skipping
    // it.
    Bound<QSpinBox>(&form, "spnCount", "COUNT");
    QVERIFY_THROWS_EXCEPTION(Exception, BoundControlsOf(&form));
  }

  void eachKindGivesAndTakesByItsRule() {
    QWidget form;
    auto* edit = Bound<QLineEdit>(&form, "edt", "A");
    auto* editable = Bound<QComboBox>(&form, "cmbEdit", "B");
    // The editable combo gives and takes its typed text, while the list combo below takes an item
    // index.
    editable->setEditable(true);
    editable->addItems({"один", "два"});
    auto* list = Bound<QComboBox>(&form, "cmbList", "C");
    list->addItems({"один", "два", "три"});
    auto* memo = Bound<QTextEdit>(&form, "mem", "D");
    auto* plain = Bound<QPlainTextEdit>(&form, "memPlain", "E");
    auto* check = Bound<QCheckBox>(&form, "chk", "F");
    auto* date = Bound<TDateEdit>(&form, "edtDate", "G");
    auto* lookup = Bound<TDictComboBox>(&form, "lcb", "H");
    // The lookup combo keeps each row's UID as item data, with 0 for the dash item.
    lookup->addItem("-", qint64{0});
    lookup->addItem("Китай", qint64{1005});
    const auto controls = BoundControlsOf(&form);
    // Eight controls in creation order, which is the position the trips below are indexed by.
    QCOMPARE(controls.size(), size_t{8});

    // Each inner list belongs to the control at the same position, A to H. For example empty text
    // reads back null, 42 given to a line edit comes back as "42", index 7 of three items gives
    // null, memos return a CRLF after every line including the last, a null check box reads false,
    // day 0 reads back null, and an unknown UID gives null.
    const std::vector<std::vector<Trip>> trips = {
        {{"text", Value("Чашка"), Value("Чашка")},
         {"empty text", Value(""), Value()},
         {"null", Value(), Value()},
         {"number as text", Value(int64_t{42}), Value("42")}},
        {{"typed", Value("пять"), Value("пять")},
         {"an item", Value("два"), Value("два")},
         {"null", Value(), Value()}},
        {{"index", Value(int64_t{2}), Value(int64_t{2})},
         {"index as text", Value("1"), Value(int64_t{1})},
         {"no such item", Value(int64_t{7}), Value()},
         {"null", Value(), Value()}},
        {{"lines", Value("первая\r\nвторая"), Value("первая\r\nвторая\r\n")}, {"null", Value(), Value()}},
        {{"lines", Value("первая\nвторая"), Value("первая\r\nвторая\r\n")}, {"null", Value(), Value()}},
        {{"true", Value(true), Value(true)},
         {"null", Value(), Value(false)},
         {"false", Value(false), Value(false)}},
        {{"date", Value::Date(45000), Value::Date(45000)},
         {"null", Value(), Value()},
         {"day 0", Value::Date(0), Value()}},
        {{"uid", Value(int64_t{1005}), Value(int64_t{1005})},
         {"uid as text", Value("1005"), Value(int64_t{1005})},
         {"no such row", Value(int64_t{9}), Value()},
         {"null", Value(), Value()}},
    };
    // The trips of one control run in turn on the same widget, so each SetValue has to replace
    // what the last one left: "no such item" after index 1 must read back null.
    for (size_t c = 0; c < controls.size(); ++c)
      for (const Trip& trip : trips[c]) {
        controls[c]->SetValue(trip.in);
        const Value got = controls[c]->GetValue();
        const QByteArray what = QByteArray(controls[c]->ControlField().c_str()) + ": " + trip.what;
        // Types are compared for every trip, texts only when the value read is not null.
        QVERIFY2(got.type() == trip.out.type(), what.constData());
        if (!got.IsNull()) QVERIFY2(got.AsString() == trip.out.AsString(), what.constData());
      }

    // What the widgets show.
    controls[0]->SetValue(Value("Чашка"));
    QCOMPARE(edit->text(), QString("Чашка"));
    controls[2]->SetValue(Value(int64_t{1}));
    QCOMPARE(list->currentText(), QString("два"));
    controls[3]->SetValue(Value("первая\r\nвторая"));
    controls[4]->SetValue(Value("первая\r\nвторая"));
    // Both memos show plain newlines, though they give CRLF back.
    QCOMPARE(memo->toPlainText(), QString("первая\nвторая"));
    QCOMPARE(plain->toPlainText(), QString("первая\nвторая"));
    controls[5]->SetValue(Value(true));
    QVERIFY(check->isChecked());
    controls[6]->SetValue(Value::Date(45000));
    // Day 45000 shows as 15.03.2023, counted from 30.12.1899 as the grid model test also does.
    QCOMPARE(date->text(), QString("15.03.2023"));
    controls[6]->SetValue(Value());
    // A null value clears the shown date.
    QCOMPARE(date->text(), QString());
    controls[7]->SetValue(Value(int64_t{1005}));
    // The UID picks the item holding it as data, so its text is shown.
    QCOMPARE(lookup->currentText(), QString("Китай"));
  }

  void limitsTheLengthOfTypedText() {
    QWidget form;
    auto* edit = Bound<QLineEdit>(&form, "edt", "A");
    auto* editable = Bound<QComboBox>(&form, "cmbEdit", "B");
    editable->setEditable(true);
    auto* check = Bound<QCheckBox>(&form, "chk", "C");
    // The limit goes to every adapter; the check box, which has no text, takes the call without
    // throwing and stays unchecked.
    for (IKSDocControl* c : BoundControlsOf(&form)) c->SetMaxLength(5);
    QCOMPARE(edit->maxLength(), 5);
    // For an editable combo the limit is put on its line edit.
    QCOMPARE(editable->lineEdit()->maxLength(), 5);
    edit->setText("1234567");
    // Text set from code is cut to the limit too: seven characters become five.
    QCOMPARE(edit->text(), QString("12345"));
    QVERIFY(!check->isChecked());
  }
};

}  // namespace ks

QTEST_MAIN(ks::BoundControlTest)
#include "boundcontrol_test.moc"
