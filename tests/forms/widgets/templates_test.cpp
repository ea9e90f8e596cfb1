// "Шаблоны" over TMPLT: the texts of one kind and field, "Добавить" with the
// new text selected, an edit posted by "ОК" or by choosing another text,
// "Удалить", and "Отмена" that gives nothing.
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "forms/widgets/frmtemplates.h"
#include "frames/texttemplates.h"
#include "storage/datamodules.h"
#include "support/data/datafolder.h"

namespace ks {

class TemplatesTest : public QObject {
  Q_OBJECT

  struct Store {
    // Each test builds its own Store and so its own data folder.
    test::DataFolder data;
    TextTemplates Of(const std::string& field) {
      // Every set here uses kind 240 on the cbtTmplt table, so sets differ only by field name.
      return TextTemplates(*data.modules().main.tables.ByName("cbtTmplt"), data.lines(), 240, field);
    }
  };

 private slots:
  void addEditAndChoose() {
    Store store;
    TextTemplates basis = store.Of("BASIS");
    basis.Add("Договор № 1");
    // A text of the field BASISX, which must not be listed for BASIS: the count of one below shows
    // the field is matched whole, not by prefix.
    store.Of("BASISX").Add("чужое поле");
    TfrmTemplates window(basis);
    auto* list = window.findChild<QListWidget*>("grdTemplates");
    auto* memo = window.findChild<QPlainTextEdit*>("memTemplate");
    QCOMPARE(list->count(), 1);
    QCOMPARE(memo->toPlainText(), QString("Договор № 1"));

    window.AddTemplate();
    QCOMPARE(list->count(), 2);
    QCOMPARE(memo->toPlainText(), QString("<Новый шаблон>"));
    // The new text is a placeholder left selected, so typing replaces it at once.
    QCOMPARE(memo->textCursor().selectedText(), QString("<Новый шаблон>"));
    memo->insertPlainText("Счет");  // replaces the selected text
    memo->appendPlainText("вторая строка");

    // Choosing the other text posts the edit.
    list->setCurrentRow(0);
    QCOMPARE(basis.List().size(), size_t{2});
    // Stored with CRLF line breaks, while the memo shows them as LF when the text is chosen again.
    QCOMPARE(basis.List()[1].text, std::string("Счет\r\nвторая строка"));
    list->setCurrentRow(1);
    QCOMPARE(memo->toPlainText(), QString("Счет\nвторая строка"));
    // The list shows only the first line of a text.
    QCOMPARE(list->currentItem()->text(), QString("Счет"));

    memo->selectAll();
    memo->insertPlainText("Итог");
    // accept posts the memo's edit and hands its text out as the choice.
    window.accept();
    QCOMPARE(window.Chosen(), std::optional<std::string>("Итог"));
    QCOMPARE(basis.List()[1].text, std::string("Итог"));
  }

  void deleteAndCancel() {
    Store store;
    TextTemplates notes = store.Of("NOTES");
    notes.Add("первый");
    notes.Add("второй");
    TfrmTemplates window(notes);
    auto* list = window.findChild<QListWidget*>("grdTemplates");
    list->setCurrentRow(1);
    // Row 1 is selected, so the second text goes and the first stays.
    window.DeleteTemplate();
    QCOMPARE(list->count(), 1);
    QCOMPARE(notes.List().size(), size_t{1});
    QCOMPARE(notes.List()[0].text, std::string("первый"));
    window.DeleteTemplate();
    QCOMPARE(list->count(), 0);
    // With no text left, deleting is disabled.
    QVERIFY(!window.findChild<QPushButton*>("btnDelete")->isEnabled());

    TfrmTemplates again(notes);
    // A new window over the same set, rejected without a change, chooses nothing.
    again.reject();
    QCOMPARE(again.Chosen(), std::nullopt);
  }
};

}  // namespace ks

QTEST_MAIN(ks::TemplatesTest)
#include "templates_test.moc"
