// The search window offscreen: criteria typed into its controls, "Найти",
// sorting by a title ("Номер" by INTNUM), "Перейти" and its result.
// KS_SHOTS_DIR set: the account field with a selection is saved there.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "base/date.h"
#include "base/userinterface.h"
#include "documents/kinds.h"
#include "forms/archive/accountedit.h"
#include "forms/widgets/dictcombo.h"
#include "forms/archive/frmfinddoc.h"
#include "support/data/datafolder.h"

namespace ks {

// Each slot gets a fresh data folder and freshly registered kinds; the window reads both.
class FindDocTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::DataFolder> data_;
  KindRegistry kinds_;

  // Every document is dated 1 Jan 2024, so in these tests the date never tells them apart.
  int64_t AddDoc(int type, const std::string& number, int intnum, double sum) {
    TCBDataSet& doc = data_->modules().main.cbtDoc();
    doc.Append();
    doc.FieldByName("FTYPE").SetAsInteger(type);
    doc.FieldByName("STRNUM").SetAsString(number);
    doc.FieldByName("INTNUM").SetAsInteger(intnum);
    doc.FieldByName("FSUM").SetAsFloat(sum);
    doc.FieldByName("FDATE").SetAsDate(EncodeDate(2024, 1, 1));
    doc.Post();
    return doc.FieldByName("UID").AsInteger();
  }

 private slots:
  void init() {
    data_ = std::make_unique<test::DataFolder>();
    kinds_.Clear();
    RegisterDocumentKinds(kinds_);
  }
  void cleanup() { data_.reset(); }

  void FindsSortsAndGoes() {
    const int64_t ten = AddDoc(40, "10", 10, 100);
    const int64_t nine = AddDoc(40, "9", 9, 100.5);
    AddDoc(10, "12/А", 12, 500);
    TfrmFindDoc window(data_->modules(), kinds_);
    auto* go = window.findChild<QPushButton*>("btnGo");
    auto* grid = window.findChild<QTableWidget*>("grdResult");
    QVERIFY(!go->isEnabled());
    QCOMPARE(window.findChild<QComboBox*>("cbxType")->itemText(0), QString("Все типы"));

    // A sum of "100" finds both type-40 documents, 100 and 100.5, but not the one of 500.
    window.findChild<QLineEdit*>("edtSum")->setText("100");
    window.findChild<QPushButton*>("btnFind")->click();
    QCOMPARE(grid->rowCount(), 2);
    QVERIFY(go->isEnabled());
    QCOMPARE(grid->item(0, 0)->text(), QString("10"));  // the table's order
    // Sorting as numbers puts INTNUM 9 before 10; as text, "10" would stay first.
    window.SortBy(0);                                   // "Номер": by INTNUM
    QCOMPARE(grid->item(0, 0)->text(), QString("9"));
    QCOMPARE(grid->item(0, 2)->text(), QString("Счет"));

    // Text that doesn't read as a number finds no rows, and with no rows "Перейти" is disabled
    // again.
    window.findChild<QLineEdit*>("edtSum")->setText("100\" OR 1=1");
    window.findChild<QPushButton*>("btnFind")->click();
    QCOMPARE(grid->rowCount(), 0);  // a sum that is no number matches nothing
    QVERIFY(!go->isEnabled());

    window.findChild<QLineEdit*>("edtSum")->clear();
    // Lower-case "12/а" still finds "12/А".
    window.findChild<QLineEdit*>("edtNumber")->setText("12/а");
    window.findChild<QPushButton*>("btnFind")->click();
    QCOMPARE(grid->rowCount(), 1);
    // The click runs once exec's loop starts; it closes the window with the found document, whose
    // UID differs from both type-40 ones.
    QTimer::singleShot(0, &window, [go] { go->click(); });
    window.exec();
    QVERIFY(window.Result() > 0);
    QVERIFY(window.Result() != ten && window.Result() != nine);
  }

  // Delete in a drop-down clears it; clearing the firm clears the person too.
  void DeleteClearsADropDown() {
    TCBDataSet& firms = *data_->modules().dict.lists.ByTable("FIRM");
    test::DataFolder::AddRow(firms, {{"SHRTNAME", Value("Фирма")}, {"FSELF", Value(true)}});
    const int64_t firm = firms.FieldByName("UID").AsInteger();
    TCBDataSet& people = *data_->modules().dict.lists.ByTable("PEOPLE");
    test::DataFolder::AddRow(people, {{"SCNDNAME", Value("Петров")}, {"FIRMID", Value(firm)}});
    const int64_t person = people.FieldByName("UID").AsInteger();
    TCBDataSet& countries = *data_->modules().dict.lists.ByTable("COUNTRY");
    test::DataFolder::AddRow(countries, {{"FNAME", Value("Франция")}});
    const int64_t country = countries.FieldByName("UID").AsInteger();

    TfrmFindDoc window(data_->modules(), kinds_);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* lcbFirm = window.findChild<TDictComboBox*>("lcbFirm");
    auto* lcbPeople = window.findChild<TDictComboBox*>("lcbPeople");
    auto* lcbCountry = window.findChild<TDictComboBox*>("lcbCountry");
    lcbFirm->SetValue(firm);
    lcbPeople->SetValue(person);
    lcbCountry->SetValue(country);
    QCOMPARE(lcbPeople->Value(), person);

    lcbCountry->setFocus();
    // Delete empties only the focused drop-down, both its value and its text.
    QTest::keyClick(lcbCountry, Qt::Key_Delete);
    QCOMPARE(lcbCountry->Value(), int64_t{0});
    QCOMPARE(lcbCountry->currentText(), QString());
    QCOMPARE(lcbFirm->Value(), firm);  // the others keep theirs

    // Other keys still edit the text.
    lcbFirm->setFocus();
    // End and Backspace edit the text as usual: "Фирма" becomes "Фирм".
    QTest::keyClick(lcbFirm, Qt::Key_End);
    QTest::keyClick(lcbFirm, Qt::Key_Backspace);
    QCOMPARE(lcbFirm->currentText(), QString("Фирм"));
    lcbFirm->SetValue(firm);
    // Clearing the firm also clears the person and disables that box.
    QTest::keyClick(lcbFirm, Qt::Key_Delete);
    QCOMPARE(lcbFirm->Value(), int64_t{0});
    QCOMPARE(lcbPeople->Value(), int64_t{0});
    QVERIFY(!lcbPeople->isEnabled());
    bool nothing = false;
    // Criteria fills the flag passed in by reference; the check here is that the cleared boxes
    // give 0.
    const SearchCriteria c = window.Criteria(nothing);
    QCOMPARE(c.firm, int64_t{0});
    QCOMPARE(c.country, int64_t{0});
  }

  // The account field colours every second group of five characters; the
  // selected part of a group takes the selection's colour.
  void AccountFieldShowsGroupsOfFive() {
    TfrmFindDoc window(data_->modules(), kinds_);
    auto* edit = window.findChild<TAccountEdit*>("edtAccount");
    QVERIFY(edit);
    struct Run {
      int start, length;
      QColor colour;
    };
    const QColor green = TAccountEdit::GroupColour();
    const QColor selected = TAccountEdit::SelectedGroupColour();
    QCOMPARE(selected, QColor(255, 127, 255));
    const auto runs = [&] {
      std::vector<std::tuple<int, int, QRgb>> out;
      for (const QTextLayout::FormatRange& r : edit->Formats())
        out.emplace_back(r.start, r.length, r.format.foreground().color().rgb());
      return out;
    };
    using Runs = std::vector<std::tuple<int, int, QRgb>>;
    struct Case {
      const char* text;
      int sel_start, sel_length;
      Runs expected;
    };
    // Groups are positions 0-4, 5-9, 10-14, 15-19 and so on; every second one, starting at 5, is
    // coloured. The last two characters of 22 fall in group 20-24, which stays plain. A selection
    // 3..6 covers 5-6 of the group at 5-9, splitting it into 2 selected and 3 green. A selection
    // 8..17 splits both coloured groups.
    const Case cases[] = {
        {"4070", 0, 0, {}},
        {"407028", 0, 0, {{5, 1, green.rgb()}}},
        {"40702810900000001234", 0, 0, {{5, 5, green.rgb()}, {15, 5, green.rgb()}}},
        {"4070281090000000123456", 0, 0, {{5, 5, green.rgb()}, {15, 5, green.rgb()}}},
        {"40702810900000001234", 3, 4, {{5, 2, selected.rgb()}, {7, 3, green.rgb()}, {15, 5, green.rgb()}}},
        {"40702810900000001234", 8, 10,
         {{5, 3, green.rgb()}, {8, 2, selected.rgb()}, {15, 3, selected.rgb()}, {18, 2, green.rgb()}}},
    };
    for (const Case& c : cases) {
      edit->setText(c.text);
      // With no selection the setText alone decides the runs.
      if (c.sel_length) edit->setSelection(c.sel_start, c.sel_length);
      QCOMPARE(runs(), c.expected);
    }
    // Typing keeps the groups current.
    edit->clear();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    edit->setFocus();
    // Seven typed characters put positions 5 and 6 into the first coloured group.
    QTest::keyClicks(edit, "4070281");
    QCOMPARE(runs(), (Runs{{5, 2, green.rgb()}}));
    QCOMPARE(edit->text(), QString("4070281"));
    // The colour reaches the screen: green ink only once a group is typed.
    const auto greenInk = [&] {
      const QImage image = edit->grab().toImage();
      int n = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const QColor p = image.pixelColor(x, y);
          if (p.green() > 60 && p.red() < p.green() / 2 && p.blue() < p.green() / 2) ++n;
        }
      return n;
    };
    QVERIFY(greenInk() > 0);
    // A picture is saved only when KS_SHOTS_DIR is set.
    if (const QByteArray dir = qgetenv("KS_SHOTS_DIR"); !dir.isEmpty()) {
      edit->setText("40702810900000001234");
      edit->setSelection(8, 10);
      edit->grab().save(QString::fromUtf8(dir) + "/account.png");
    }
    // Four characters reach no coloured group, so no green pixels should remain.
    edit->setText("4070");
    QCOMPARE(greenInk(), 0);
  }
};

}  // namespace ks

QTEST_MAIN(ks::FindDocTest)
#include "finddoc_test.moc"
