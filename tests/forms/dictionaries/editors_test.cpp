// The dictionary editors over their bound widgets: the name editor serves
// tables with and without the OKEI code under each dictionary's component
// name; the employee editor keeps "no passport date" as none and a typed
// date as that date, and limits its edits to their columns' widths.
#include <QDateEdit>
#include <QLineEdit>
#include <QtTest>

#include "base/settings.h"
#include "base/userinterface.h"
#include "dictionaries/dictrules.h"
#include "forms/dictionaries/frmdictname.h"
#include "forms/dictionaries/frmpeople.h"
#include "forms/widgets/dictcombo.h"
#include "support/data/datafolder.h"

namespace ks {

class EditorsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    Settings().Clear();
    data_ = std::make_unique<test::DataFolder>();
    InstallDictionaryRules(data_->modules());
  }
  void cleanup() { data_.reset(); }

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
      QCOMPARE(name->maxLength(), ds.FieldByName("FNAME").Size());
      QCOMPARE(okei->isVisibleTo(&dialog), c.okei);
      name->setText("шт");
      okei->setText("796");
      dialog.accept();
      QCOMPARE(ds.State(), DataSetState::Browse);
      QCOMPARE(ds.FieldByName("FNAME").AsString(), std::string("шт"));
      if (c.okei) QCOMPARE(ds.FieldByName("OKEI").AsString(), std::string("796"));
    }
  }

  void theEmployeeEditorKeepsNoPassportDateAsNone() {
    TCBDataSet& people = List("PEOPLE");
    people.Append();
    people.FieldByName("SCNDNAME").SetAsString("Иванов");
    {
      TfrmPeople dialog(people, data_->modules());
      QCOMPARE(dialog.findChild<QLineEdit*>("edtScndName")->text(), QString("Иванов"));
      QCOMPARE(dialog.findChild<QLineEdit*>("edtPspSer")->maxLength(), people.FieldByName("PSPSER").Size());
      auto* date = dialog.findChild<QDateEdit*>("edtPspDate");
      QCOMPARE(date->date(), date->minimumDate());  // shown blank
      QCOMPARE(date->text(), QString(" "));
      dialog.findChild<TDictComboBox*>("lcbDuty")->SetValue(-2);
      dialog.accept();
    }
    const int64_t uid = people.FieldByName("UID").AsInteger();
    QCOMPARE(people.FieldByName("PSPDATE").AsDateTime(), 0.0);
    QCOMPARE(people.FieldByName("DUTID").AsInteger(), int64_t{-2});

    QVERIFY(people.Locate("UID", {Value(uid)}));
    people.Edit();
    {
      TfrmPeople dialog(people, data_->modules());
      dialog.findChild<QDateEdit*>("edtPspDate")->setDate(QDate(2023, 3, 15));
      dialog.findChild<TDictComboBox*>("lcbDuty")->SetValue(0);  // "-"
      dialog.accept();
    }
    QCOMPARE(people.FieldByName("PSPDATE").AsDateTime(), 45000.0);
    QVERIFY(people.FieldByName("DUTID").IsNull());
  }

 private:
  TCBDataSet& List(const char* table) { return *data_->modules().dict.lists.ByTable(table); }

  ScriptedUI ui_;
  ScopedUI scoped_{ui_};
  std::unique_ptr<test::DataFolder> data_;
};

}  // namespace ks

QTEST_MAIN(ks::EditorsTest)
#include "editors_test.moc"
