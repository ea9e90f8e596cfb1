// The link dialog: deleting listed documents one by one and all at once,
// keeping the ones in use.
#include <QtTest>

#include "base/keytext.h"
#include "base/userinterface.h"
#include "forms/frmlinklist.h"
#include "storage/deletecheck.h"
#include "support/data/datafolder.h"

namespace ks {

class LinkListTest : public QObject {
  Q_OBJECT

 private slots:
  void deletesListedDocuments() {
    test::DataFolder data;
    SetDataModules(&data.modules());
    ScriptedUI ui;
    ScopedUI scoped(ui);
    TCBDataSet& doc = data.modules().main.cbtDoc();
    InstallDeleteRules(doc, data.modules().find, "Удалить документ?", "Документ не может быть удален");
    std::vector<LinkLine> lines;
    for (int i = 0; i < 3; ++i) {
      test::DataFolder::AddRow(doc, {{"FTYPE", Value(10)}, {"STRNUM", Value(std::to_string(i))}});
      lines.push_back({doc.FieldByName("UID").AsInteger(), "DOC", "документ " + std::to_string(i)});
    }
    lines.push_back({1, "FIRM", "фирма \"Ромашка\""});
    // The last document is open in a window of this program.
    auto frame_table = data.Table("DOC", "IPRIMARY");
    frame_table->Open();
    QVERIFY(frame_table->FindKey(Str(static_cast<double>(lines[2].uid), 10)));
    QVERIFY(frame_table->LockRecord());

    TfrmLinkList dialog("Страна используется", lines);
    QCOMPARE(dialog.windowTitle(), QString("Невозможно удалить"));
    dialog.SelectRow(0);
    DisableDeletePromt();  // the document's own question is not asked here
    dialog.DeleteCurrentDocument();
    EnableDeletePromt();
    QCOMPARE(lines.size(), size_t{3});

    ui.answers = {Answer::Yes};
    dialog.DeleteAllDocuments();
    QVERIFY(ui.WasShown("Удалить все связанные документы?"));
    QCOMPARE(lines.size(), size_t{2});  // the locked document and the firm stay
    QCOMPARE(lines[0].text, std::string("документ 2"));
    QCOMPARE(lines[1].group, std::string("FIRM"));
    int live = 0;
    for (doc.First(); !doc.Eof(); doc.Next()) ++live;
    QCOMPARE(live, 1);
    SetDataModules(nullptr);
  }
};

}  // namespace ks

QTEST_MAIN(ks::LinkListTest)
#include "linklist_test.moc"
