// The search window offscreen: criteria typed into its controls, "Найти",
// sorting by a title ("Номер" by INTNUM), "Перейти" and its result.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "base/date.h"
#include "base/userinterface.h"
#include "documents/kinds.h"
#include "forms/archive/frmfinddoc.h"
#include "support/data/datafolder.h"

namespace ks {

class FindDocTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::DataFolder> data_;
  KindRegistry kinds_;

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

    window.findChild<QLineEdit*>("edtSum")->setText("100");
    window.findChild<QPushButton*>("btnFind")->click();
    QCOMPARE(grid->rowCount(), 2);
    QVERIFY(go->isEnabled());
    QCOMPARE(grid->item(0, 0)->text(), QString("10"));  // the table's order
    window.SortBy(0);                                   // "Номер": by INTNUM
    QCOMPARE(grid->item(0, 0)->text(), QString("9"));
    QCOMPARE(grid->item(0, 2)->text(), QString("Счет"));

    window.findChild<QLineEdit*>("edtSum")->setText("100\" OR 1=1");
    window.findChild<QPushButton*>("btnFind")->click();
    QCOMPARE(grid->rowCount(), 0);  // a sum that is no number matches nothing
    QVERIFY(!go->isEnabled());

    window.findChild<QLineEdit*>("edtSum")->clear();
    window.findChild<QLineEdit*>("edtNumber")->setText("12/а");
    window.findChild<QPushButton*>("btnFind")->click();
    QCOMPARE(grid->rowCount(), 1);
    QTimer::singleShot(0, &window, [go] { go->click(); });
    window.exec();
    QVERIFY(window.Result() > 0);
    QVERIFY(window.Result() != ten && window.Result() != nine);
  }
};

}  // namespace ks

QTEST_MAIN(ks::FindDocTest)
#include "finddoc_test.moc"
