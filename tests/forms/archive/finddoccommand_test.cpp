// "Поиск документов" from a menu: the search window opens, and the document
// chosen with "Перейти" is opened; nothing is opened after "Закрыть", and a
// failure to open is shown, not thrown.
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "base/date.h"
#include "base/errors.h"
#include "base/userinterface.h"
#include "documents/kinds.h"
#include "forms/archive/finddoccommand.h"
#include "forms/archive/frmfinddoc.h"
#include "support/data/datafolder.h"

namespace ks {

class FindDocCommandTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::DataFolder> data_;
  KindRegistry kinds_;
  ScriptedUI ui_;

  int64_t AddDoc(const std::string& number) {
    TCBDataSet& doc = data_->modules().main.cbtDoc();
    doc.Append();
    doc.FieldByName("FTYPE").SetAsInteger(40);
    doc.FieldByName("STRNUM").SetAsString(number);
    doc.FieldByName("FDATE").SetAsDate(EncodeDate(2024, 1, 1));
    doc.Post();
    return doc.FieldByName("UID").AsInteger();
  }

  // Triggers the command; inside the window, searches `number` and presses
  // the button `button`.
  void Run(QAction& action, QWidget& parent, const QString& number, const char* button) {
    QTimer::singleShot(0, &parent, [&parent, number, button] {
      auto* window = parent.findChild<TfrmFindDoc*>();
      QVERIFY(window);
      window->findChild<QLineEdit*>("edtNumber")->setText(number);
      window->findChild<QPushButton*>("btnFind")->click();
      window->findChild<QPushButton*>(button)->click();
    });
    action.trigger();
  }

 private slots:
  void init() {
    data_ = std::make_unique<test::DataFolder>();
    kinds_.Clear();
    RegisterDocumentKinds(kinds_);
    ui_.shown.clear();
    SetUI(&ui_);
  }
  void cleanup() {
    SetUI(nullptr);
    data_.reset();
  }

  void OpensTheChosenDocumentOnly() {
    AddDoc("1");
    const int64_t wanted = AddDoc("77");
    QWidget parent;
    QMenu menu;
    std::vector<int64_t> opened;
    bool fail = false;
    QAction* action = AddFindDocCommand(menu, &parent, data_->modules(), kinds_, [&](int64_t uid) {
      if (fail) throw Exception("Документ не найден");
      opened.push_back(uid);
      return true;
    });
    QCOMPARE(action->objectName(), QString("mitServiceFindDoc"));
    QCOMPARE(action->text(), QString("Поиск документов"));

    Run(*action, parent, "77", "btnGo");
    QCOMPARE(opened, std::vector<int64_t>{wanted});
    QVERIFY(!parent.findChild<TfrmFindDoc*>());  // the window is gone

    Run(*action, parent, "77", "btnClose");
    QCOMPARE(opened.size(), size_t{1});

    fail = true;
    Run(*action, parent, "77", "btnGo");
    QVERIFY(ui_.WasShown("Документ не найден"));
  }
};

}  // namespace ks

QTEST_MAIN(ks::FindDocCommandTest)
#include "finddoccommand_test.moc"
