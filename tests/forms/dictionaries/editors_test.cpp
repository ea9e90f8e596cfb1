// The dictionary editors over their bound widgets: the name editor serves
// tables with and without the OKEI code under each dictionary's component
// name; the employee editor keeps "no passport date" as none and a typed
// date as that date, and limits its edits to their columns' widths; an
// editor closed without OK after edits asks whether to save them.
#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

#include "base/settings.h"
#include "base/userinterface.h"
#include "dictionaries/dictrules.h"
#include "forms/dictionaries/frmcurrexch.h"
#include "forms/dictionaries/frmdictname.h"
#include "forms/dictionaries/frmpeople.h"
#include "forms/widgets/dateedit.h"
#include "forms/widgets/dictcombo.h"
#include "support/data/datafolder.h"

namespace ks {

// Each test starts from cleared settings and a fresh data folder with the dictionary rules
// installed. cleanup drops the folder, so rows appended in one test never reach the next.
class EditorsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    Settings().Clear();
    data_ = std::make_unique<test::DataFolder>();
    InstallDictionaryRules(data_->modules());
  }
  void cleanup() { data_.reset(); }

  // Runs the same dialog class over two tables. It checks the object name each table gets, and
  // that the OKEI edit is shown only where the table has that column.
  void theNameEditorBindsTheColumnsItsTableHas() {
    struct Case {
      const char* table;
      const char* editor;
      bool okei;
    };
    for (const Case& c : {Case{"TGROUP", "TfrmGroup", false}, Case{"TVOLUME", "TfrmVolume", true}}) {
      TCBDataSet& ds = List(c.table);
      ds.Append();
      TfrmDictName dialog(ds);
      QCOMPARE(dialog.objectName(), QString(c.editor));
      auto* name = dialog.findChild<QLineEdit*>("edtName");
      auto* okei = dialog.findChild<QLineEdit*>("edtOkei");
      // The name edit's limit is the column width, so typed text can never be longer than FNAME
      // holds.
      QCOMPARE(name->maxLength(), ds.FieldByName("FNAME").Size());
      QCOMPARE(okei->isVisibleTo(&dialog), c.okei);
      name->setText("шт");
      // The OKEI text is typed even where the edit is hidden; the field is checked only for the
      // table that has it.
      okei->setText("796");
      dialog.accept();
      // Accepting posts the appended row, so the dataset leaves Insert for Browse.
      QCOMPARE(ds.State(), DataSetState::Browse);
      QCOMPARE(ds.FieldByName("FNAME").AsString(), std::string("шт"));
      if (c.okei) QCOMPARE(ds.FieldByName("OKEI").AsString(), std::string("796"));
    }
  }

  void closingAnEditedEditorAsksToSave() {
    const struct {
      const char* what;
      bool edit;
      Answer answer;
      // asked means the save question appeared, open_after means the dialog and its Insert
      // survived Escape, and posted means the typed name reached the table.
      bool asked, open_after, posted;
    } kCases[] = {
        {"unchanged", false, Answer::Yes, false, false, false},
        {"Да saves", true, Answer::Yes, true, false, true},
        {"Нет drops", true, Answer::No, true, false, false},
        {"Отмена stays", true, Answer::Cancel, true, true, false},
    };
    for (const auto& c : kCases) {
      ScriptedUI ui;
      // ScriptedUI hands out these answers in order, one per question. The "unchanged" case must
      // leave its answer unused.
      ui.answers = {c.answer};
      SetUI(&ui);
      TCBDataSet& ds = List("TGROUP");
      ds.Append();
      TfrmDictName dialog(ds);
      dialog.show();
      if (c.edit) dialog.findChild<QLineEdit*>("edtName")->setText("Посуда");
      // Escape goes down the dialog's close path, which asks only when an edit was made.
      QTest::keyClick(&dialog, Qt::Key_Escape);
      QVERIFY2(ui.WasShown("Сохранить изменения?") == c.asked, c.what);
      QVERIFY2(dialog.isVisible() == c.open_after, c.what);
      QVERIFY2((ds.State() == DataSetState::Insert) == c.open_after, c.what);
      if (c.open_after) {
        // A Cancel left the dialog open, so a second close answered No is needed to end it without
        // posting.
        ui.answers = {Answer::No};
        dialog.reject();
      }
      // The UI is unset before the local ScriptedUI is destroyed at the end of the iteration.
      SetUI(nullptr);
      QVERIFY2(ds.Locate("FNAME", {Value("Посуда")}) == c.posted, c.what);
      // A posted row is removed so the next case's Locate cannot find a leftover "Посуда".
      if (c.posted) ds.Delete();
    }
  }

  // 31.02.2023 is not a real date. OK must refuse it with one message that quotes the text, and
  // leave the record in Insert.
  void aDateThatIsNotOneKeepsTheEditorOpen() {
    ScriptedUI ui;
    SetUI(&ui);
    TCBDataSet& people = List("PEOPLE");
    people.Append();
    TfrmPeople dialog(people, data_->modules());
    dialog.show();
    dialog.findChild<TDateEdit*>("edtPspDate")->setText("31.02.2023");
    dialog.accept();
    SetUI(nullptr);
    QVERIFY(dialog.isVisible());
    QCOMPARE(people.State(), DataSetState::Insert);
    QCOMPARE(ui.shown.size(), size_t(1));
    QVERIFY(QString::fromStdString(ui.shown[0].text).contains("31.02.2023"));
    people.Cancel();
  }

  void theCurrencyEditorProposesTheGenderByTheUnit() {
    TCBDataSet& currencies = List("CURREXCH");
    currencies.Append();
    TfrmCurrExch dialog(currencies);
    auto* unit = dialog.findChild<QLineEdit*>("edtLEX_I_A");
    auto* feminine = dialog.findChild<QCheckBox*>("chkFeminine");
    const struct {
      const char* unit;
      bool feminine;
    } kTyped[] = {{"гривна", true}, {"доллар", false}, {"рупия", true}, {"евро", false}};
    auto type = [unit](const char* text) {  // as typed: textEdited follows
      unit->setText(QString::fromUtf8(text));
      emit unit->textEdited(unit->text());
    };
    for (const auto& c : kTyped) {
      type(c.unit);
      QVERIFY2(feminine->isChecked() == c.feminine, c.unit);
    }
    // Once the user sets the mark, the unit no longer moves it.
    feminine->click();
    QVERIFY(feminine->isChecked());
    // After the user's own click, typing another unit leaves the mark as the user set it.
    type("фунт");
    QVERIFY(feminine->isChecked());
    currencies.Cancel();
  }

  void theEmployeeEditorKeepsNoPassportDateAsNone() {
    TCBDataSet& people = List("PEOPLE");
    people.Append();
    people.FieldByName("SCNDNAME").SetAsString("Иванов");
    {
      // Each dialog lives in its own block, so it is gone before the record is read and before the
      // next one opens on the same dataset.
      TfrmPeople dialog(people, data_->modules());
      QCOMPARE(dialog.findChild<QLineEdit*>("edtScndName")->text(), QString("Иванов"));
      QCOMPARE(dialog.findChild<QLineEdit*>("edtPspSer")->maxLength(), people.FieldByName("PSPSER").Size());
      auto* date = dialog.findChild<TDateEdit*>("edtPspDate");
      QVERIFY(date->IsEmpty());  // shown blank
      dialog.findChild<TDictComboBox*>("lcbDuty")->SetValue(-2);
      dialog.accept();
    }
    const int64_t uid = people.FieldByName("UID").AsInteger();
    // A blank passport date is stored as 0.0, the "no date" value, not as some default day.
    QCOMPARE(people.FieldByName("PSPDATE").AsDateTime(), 0.0);
    // A negative duty id is stored unchanged.
    QCOMPARE(people.FieldByName("DUTID").AsInteger(), int64_t{-2});

    // The row is found again by its UID before Edit, so the second dialog opens on the same
    // record.
    QVERIFY(people.Locate("UID", {Value(uid)}));
    people.Edit();
    {
      TfrmPeople dialog(people, data_->modules());
      dialog.findChild<TDateEdit*>("edtPspDate")->SetDate(QDate(2023, 3, 15));
      // Choosing 0, the "-" entry, stores DUTID as null rather than 0.
      dialog.findChild<TDictComboBox*>("lcbDuty")->SetValue(0);  // "-"
      dialog.accept();
    }
    // 45000.0 is the day count AsDateTime returns for 15 March 2023.
    QCOMPARE(people.FieldByName("PSPDATE").AsDateTime(), 45000.0);
    QVERIFY(people.FieldByName("DUTID").IsNull());
  }

 private:
  // Dereferences the table lookup, so every table named by a test must exist in the folder.
  TCBDataSet& List(const char* table) { return *data_->modules().dict.lists.ByTable(table); }

  ScriptedUI ui_;
  // Members are built in declaration order, so ui_ exists before scoped_ is made from it.
  ScopedUI scoped_{ui_};
  std::unique_ptr<test::DataFolder> data_;
};

}  // namespace ks

QTEST_MAIN(ks::EditorsTest)
#include "editors_test.moc"
