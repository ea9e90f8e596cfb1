// A name typed into a dictionary drop-down that matches no entry is never
// dropped: the program offers to add it ("Да" opens the dictionary's editor
// with the text, and the new row is chosen) or keeps it typed ("Нет"), and an
// editor's OK does not go through while such a text stands.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include "base/settings.h"
#include "base/userinterface.h"
#include "dictionaries/dictrules.h"
#include "documents/kinds.h"
#include "forms/dictionaries/dicteditorsqt.h"
#include "forms/dictionaries/frmpeople.h"
#include "forms/widgets/dictcombo.h"
#include "support/data/datafolder.h"

namespace ks {

// init registers the Qt dictionary editors, so a "Да" can open one. It seeds TVOLUME with "шт" and
// installs ui_. cleanup undoes these steps in reverse order.
class TypedEntryTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    Settings().Clear();
    data_ = std::make_unique<test::DataFolder>();
    InstallDictionaryRules(data_->modules());
    RegisterQtDictEditors(data_->modules(), kinds_, nullptr);
    // "шт" is the one known unit every test checks typed names against.
    test::DataFolder::AddRow(List("TVOLUME"), {{"FNAME", Value("шт")}});
    SetUI(&ui_);
  }
  void cleanup() {
    SetUI(nullptr);
    UnregisterQtDictEditors();
    data_.reset();
    // Resetting ui_ clears leftover answers and shown messages before the next test.
    ui_ = {};
  }

  void knownEmptyAndFixedTextsPassWithoutAQuestion() {
    TDictComboBox combo;
    combo.SetSource(&List("TVOLUME"), "FNAME", QStringLiteral("-"));
    // A known name, the same name with spaces around it, an empty text, and the fixed "-" given to
    // SetSource all pass.
    for (const char* typed : {"шт", " шт ", "", "-"}) {
      combo.setEditText(QString::fromUtf8(typed));
      QVERIFY2(combo.ConfirmTypedEntry(), typed);
    }
    // None of them raised a question.
    QVERIFY(ui_.shown.empty());
  }

  void anUnknownNameIsOfferedAndKeptWhenRefused() {
    TDictComboBox combo;
    combo.SetSource(&List("TVOLUME"), "FNAME");
    combo.setEditText("пачка");
    ui_.answers = {Answer::No};
    QVERIFY(!combo.ConfirmTypedEntry());
    QCOMPARE(ui_.shown.size(), size_t(1));
    QCOMPARE(QString::fromStdString(ui_.shown[0].text),
             QStringLiteral("Единицы измерения «пачка» нет в справочнике. Добавить?"));
    QCOMPARE(combo.currentText(), QStringLiteral("пачка"));
    // Refused: the text stays in the box but no row is chosen, so Value is 0.
    QCOMPARE(combo.Value(), int64_t{0});
  }

  void agreeingAddsTheRowAndChoosesIt() {
    TDictComboBox combo;
    combo.SetSource(&List("TVOLUME"), "FNAME");
    combo.setEditText("пачка");
    ui_.answers = {Answer::Yes};
    QString offered;
    // ConfirmTypedEntry blocks in the editor's modal loop. This timer fires inside that loop,
    // reads the name the editor was given, and accepts it.
    QTimer::singleShot(50, [&offered] {
      QWidget* editor = QApplication::activeModalWidget();
      QVERIFY(editor);
      offered = editor->findChild<QLineEdit*>("edtName")->text();
      // The editor is known only as a QWidget here, so accept is called by name through the
      // meta-object.
      QMetaObject::invokeMethod(editor, "accept");
    });
    QVERIFY(combo.ConfirmTypedEntry());
    QCOMPARE(offered, QStringLiteral("пачка"));
    // The added row's id is now the combo's value, and its text is unchanged.
    QVERIFY(combo.Value() > 0);
    QCOMPARE(combo.currentText(), QStringLiteral("пачка"));
    QVERIFY(List("TVOLUME").Locate("FNAME", {Value("пачка")}));
  }

  void anEditorsOkWaitsForTheTypedName() {
    TCBDataSet& people = List("PEOPLE");
    people.Append();
    people.FieldByName("SCNDNAME").SetAsString("Иванов");
    TfrmPeople dialog(people, data_->modules());
    dialog.findChild<TDictComboBox*>("lcbDuty")->setEditText("Кладовщик");
    ui_.answers = {Answer::No};
    // OK runs the typed-entry check on the duty combo first. Answering No stops the post.
    dialog.accept();
    QCOMPARE(ui_.shown.size(), size_t(1));
    QCOMPARE(QString::fromStdString(ui_.shown[0].text),
             QStringLiteral("Должности «Кладовщик» нет в справочнике. Добавить?"));
    QCOMPARE(people.State(), DataSetState::Insert);  // not posted
    people.Cancel();
  }

 private:
  TCBDataSet& List(const char* table) { return *data_->modules().dict.lists.ByTable(table); }

  std::unique_ptr<test::DataFolder> data_;
  KindRegistry kinds_;
  ScriptedUI ui_;
};

}  // namespace ks

QTEST_MAIN(ks::TypedEntryTest)
#include "typedentry_test.moc"
