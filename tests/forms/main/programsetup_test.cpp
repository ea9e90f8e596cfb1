// The program setup: a data folder without tables gets a new database only
// when the user agrees; "Нет" keeps the dialog open on the folder's field
// with nothing changed; edits closed with Esc are asked about.
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>
#include <fstream>

#include "base/settingkeys.h"
#include "base/settings.h"
#include "base/userinterface.h"
#include "forms/main/frmprogramsetup.h"
#include "support/tempdir.h"

namespace ks {

class ProgramSetupTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    Settings().Clear();
    Settings().WriteString("PATH", "DATABASE", "DATABASE");
  }

  void aFolderWithoutTablesIsCreatedOnlyOnTheUsersWord() {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "Data");
    std::ofstream(dir / "Data" / "firm.dbf") << "x";
    const struct {
      const char* folder;
      Answer answer;
      bool asked, reopened;
    } kCases[] = {
        {"Data", Answer::Yes, false, true},  // holds tables: no question
        {"Empty", Answer::Yes, true, true},  // asked, agreed
        {"Empty", Answer::No, true, false},  // asked, refused
    };
    for (const auto& c : kCases) {
      Settings().WriteString("PATH", "DATABASE", "DATABASE");
      ScriptedUI ui;
      ui.answers = {c.answer};
      SetUI(&ui);
      int reopened = 0;
      TfrmProgramSetup dialog(dir.path(), [&] { ++reopened; });
      dialog.show();
      auto* folder = dialog.findChild<QLineEdit*>("edtDatabaseDir");
      folder->setText(QString::fromStdString((dir / c.folder).string()));
      dialog.accept();
      SetUI(nullptr);
      QCOMPARE(ui.shown.size(), size_t(c.asked ? 1 : 0));
      if (c.asked) QVERIFY(QString::fromStdString(ui.shown[0].text).contains("нет базы данных"));
      QCOMPARE(reopened, c.reopened ? 1 : 0);
      QCOMPARE(dialog.isVisible(), !c.reopened);
      QCOMPARE(QString::fromStdString(Get(keys::kDatabasePath)),
               c.reopened ? QString(c.folder) : QString("DATABASE"));
    }
  }

  void editsClosedWithEscapeAreAskedAbout() {
    test::TempDir dir;
    ScriptedUI ui;
    ui.answers = {Answer::Cancel};
    SetUI(&ui);
    TfrmProgramSetup dialog(dir.path(), nullptr);
    dialog.show();
    dialog.findChild<QSpinBox*>("spnDepDigits")->setValue(17);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    SetUI(nullptr);
    QVERIFY(ui.WasShown("Сохранить изменения?"));
    QVERIFY(dialog.isVisible());
  }
};

}  // namespace ks

QTEST_MAIN(ks::ProgramSetupTest)
#include "programsetup_test.moc"
