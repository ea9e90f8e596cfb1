// The payment dialog offscreen: "Оплатить по" fills from the chosen order;
// bad text and a document that is gone keep the dialog open with a message
// and write nothing; OK posts the row.
#include <QLineEdit>
#include <QtTest>

#include "base/date.h"
#include "base/userinterface.h"
#include "documents/kinds.h"
#include "forms/archive/frmpayment.h"
#include "support/data/datafolder.h"

namespace ks {

class PaymentDialogTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::DataFolder> data_;
  KindRegistry kinds_;
  ScriptedUI ui_;

  // Appends a document row with the given type, number and sum and a fixed date of 02.02.2024,
  // posts it, and returns the UID the row was given on Post.
  int64_t AddDoc(int type, const std::string& number, double sum) {
    TCBDataSet& doc = data_->modules().main.cbtDoc();
    doc.Append();
    doc.FieldByName("FTYPE").SetAsInteger(type);
    doc.FieldByName("STRNUM").SetAsString(number);
    doc.FieldByName("FSUM").SetAsFloat(sum);
    doc.FieldByName("FDATE").SetAsDate(EncodeDate(2024, 2, 2));
    doc.Post();
    return doc.FieldByName("UID").AsInteger();
  }

 private slots:
  // The kinds registry is a member that outlives each test, so it is cleared before the kinds are
  // registered again.
  void init() {
    data_ = std::make_unique<test::DataFolder>();
    kinds_.Clear();
    RegisterDocumentKinds(kinds_);
    SetUI(&ui_);
  }
  void cleanup() {
    SetUI(nullptr);
    data_.reset();
  }

  void PaysByAnOrderAndRefusesBadText() {
    const int64_t invoice = AddDoc(40, "1", 1500);
    const int64_t order = AddDoc(10, "15", 1500);
    // The payment starts on the invoice with a zero amount and a date of 15.03.2024; PayBy must
    // replace these.
    Payment start{.doc = invoice, .amount = 0, .date = double(EncodeDate(2024, 3, 15))};
    int asked_type = 0;
    // The callback does the choosing for PayBy: it records the type it was asked for and returns
    // the order's UID.
    TfrmPayment dialog(data_->modules(), kinds_, start, [&](int type) {
      asked_type = type;
      return order;
    });
    QCOMPARE(dialog.windowTitle(), QString("Вставка оплаты"));
    // The order has type 10, number 15, sum 1500 and date 02.02.2024, so the description, sum and
    // date are all taken from it.
    dialog.PayBy(10);
    QCOMPARE(asked_type, 10);
    QCOMPARE(dialog.findChild<QLineEdit*>("edtDesc")->text(), QString("П/П № 15"));
    QCOMPARE(dialog.findChild<QLineEdit*>("edtSum")->text(),
             QString("1500,00"));  // the decimal separator of the settings
    QCOMPARE(dialog.findChild<QLineEdit*>("edtDate")->text(), QString("02.02.2024"));

    // The dialog is shown so that isVisible can tell whether accept closed it.
    dialog.show();
    dialog.findChild<QLineEdit*>("edtSum")->setText("15\"00");
    dialog.accept();
    QVERIFY(dialog.isVisible());  // stays open
    QVERIFY(!ui_.shown.empty());
    QVERIFY(ListPayments(data_->modules(), invoice).empty());

    dialog.findChild<QLineEdit*>("edtSum")->setText("1500");
    dialog.accept();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const auto list = ListPayments(data_->modules(), invoice);
    QCOMPARE(list.size(), size_t(1));
    QCOMPARE(list[0].desc, std::string("П/П № 15"));
    QCOMPARE(list[0].amount, 1500.0);
  }

  void ADocumentThatIsGoneIsNotPaid() {
    // No row in a fresh data folder has UID 987654, and the chooser is empty.
    Payment start{.doc = 987654, .amount = 5, .date = double(EncodeDate(2024, 3, 15))};
    TfrmPayment dialog(data_->modules(), kinds_, start, {});
    dialog.show();
    dialog.accept();
    QVERIFY(dialog.isVisible());
    QVERIFY(ui_.WasShown("Документ не найден"));
  }
};

}  // namespace ks

QTEST_MAIN(ks::PaymentDialogTest)
#include "payment_test.moc"
