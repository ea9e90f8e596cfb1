// The program's date field: typed dates in the usual forms, a field that can
// be emptied, a calendar that opens at today when empty, and typed text that
// is not a date kept as typed and refused when the value is taken.
#include <QCalendarWidget>
#include <QtTest>

#include "base/errors.h"
#include "forms/widgets/dateedit.h"

namespace ks {

class DateEditTest : public QObject {
  Q_OBJECT

 private slots:
  void typedTextsReadAsDates() {
    const struct {
      const char* typed;
      QDate date;  // invalid: not a date
    } kCases[] = {
        {"15.03.2023", QDate(2023, 3, 15)},
        {"5.3.2023", QDate(2023, 3, 5)},
        {"15032023", QDate(2023, 3, 15)},
        {"15.03.23", QDate(2023, 3, 15)},
        {"01.02.99", QDate(1999, 2, 1)},
        {" 15/03/2023 ", QDate(2023, 3, 15)},
        {"31.02.2023", QDate()},
        {"15.13.2023", QDate()},
        {"вчера", QDate()},
        {"15.03", QDate()},
    };
    for (const auto& c : kCases) QCOMPARE(TDateEdit::Parse(QString::fromUtf8(c.typed)), c.date);
  }

  void aTypedDateIsKeptAndShownInFullWhenTheFocusLeaves() {
    TDateEdit edit;
    QTest::keyClicks(&edit, "5.3.23");
    emit edit.editingFinished();
    QCOMPARE(edit.text(), QString("05.03.2023"));
    QCOMPARE(edit.Date(), std::optional<QDate>(QDate(2023, 3, 5)));
  }

  void anEmptiedFieldHasNoDate() {
    TDateEdit edit;
    edit.SetDate(QDate(2023, 3, 15));
    QVERIFY(edit.isClearButtonEnabled());
    edit.clear();
    QVERIFY(edit.IsEmpty());
    QCOMPARE(edit.Date(), std::optional<QDate>());
    edit.SetDate(QDate());
    QCOMPARE(edit.text(), QString());
  }

  void textThatIsNotADateStaysAndIsRefused() {
    TDateEdit edit;
    QTest::keyClicks(&edit, "31.02.2023");
    emit edit.editingFinished();
    QCOMPARE(edit.text(), QString("31.02.2023"));
    QVERIFY(!edit.HasValidText());
    QVERIFY(!edit.toolTip().isEmpty());
    QVERIFY_THROWS_EXCEPTION(Exception, edit.Date());
  }

  void theCalendarOpensAtTheDateOrAtTodayAndTakesAClick() {
    TDateEdit edit;
    edit.ShowCalendar();
    QCOMPARE(edit.calendar()->selectedDate(), QDate::currentDate());
    QCOMPARE(edit.calendar()->monthShown(), QDate::currentDate().month());
    edit.calendar()->hide();

    edit.SetDate(QDate(2021, 7, 9));
    QTest::keyClick(&edit, Qt::Key_F4);
    QVERIFY(edit.calendar()->isVisible());
    QCOMPARE(edit.calendar()->yearShown(), 2021);
    QCOMPARE(edit.calendar()->monthShown(), 7);
    emit edit.calendar()->clicked(QDate(2021, 7, 20));
    QCOMPARE(edit.text(), QString("20.07.2021"));
    QVERIFY(!edit.calendar()->isVisible());
  }
};

}  // namespace ks

QTEST_MAIN(ks::DateEditTest)
#include "dateedit_test.moc"
