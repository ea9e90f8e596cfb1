// The link dialog: deleting listed documents one by one and all at once,
// keeping the ones in use.
#include <QtTest>

#include "base/userinterface.h"
#include "forms/dictionaries/frmlinklist.h"
#include "storage/deletecheck.h"
#include "support/data/listeddocuments.h"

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
    test::ListedDocuments listed = test::ListDocuments(data, 2);  // the last one held
    std::vector<LinkLine>& lines = listed.lines;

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
