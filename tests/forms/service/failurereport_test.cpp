// The one failure path: what each kind of failure shows, and a table that
// turns out damaged while a dictionary editor posts opens the damage dialog.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include "base/errors.h"
#include "base/settingkeys.h"
#include "base/userinterface.h"
#include "documents/kinds.h"
#include "forms/dictionaries/frmdictname.h"
#include "forms/main/frmmain.h"
#include "forms/service/frmemergency.h"
#include "forms/widgets/guarded.h"
#include "shell/appstate.h"
#include "shell/database.h"
#include "shell/dataservice.h"
#include "shell/registration.h"
#include "storage/datamodules.h"
#include "storage/engine/codes.h"
#include "support/data/datafolder.h"
#include "support/tempdir.h"

namespace ks {
namespace fs = std::filesystem;

class FailureReportTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir_ = std::make_unique<test::TempDir>();
    RegisterProgram();
    Settings().Clear();
    App() = AppState{};
    App().program_folder = dir_->path();
    Set(keys::kDatabasePath, Data().string());
    Set(keys::kBackupPath, (dir_->path() / "Backup").string());
    modules_ = std::make_unique<TDataModules>();
    SetDataModules(modules_.get());
    ui_ = ScriptedUI{};
    SetUI(&ui_);
    InstallServiceHooks();
  }
  void cleanup() {
    CloseDatabase();
    Hooks() = {};
    SetDataModules(nullptr);
    modules_.reset();
    SetUI(nullptr);
    dir_.reset();
  }

  void eachFailureShowsItsText() {
    const struct {
      std::exception_ptr failure;
      const char* shown;  // nullptr: nothing
    } kCases[] = {
        {std::make_exception_ptr(EAbort()), nullptr},
        {std::make_exception_ptr(EReadOnly()), "Данные доступны только для чтения"},
        {std::make_exception_ptr(Exception("Сумма не может быть отрицательной")),
         "Сумма не может быть отрицательной"},
        {std::make_exception_ptr(EcbException("Невозможно открыть в эксклюзивном режиме", engine::kErrInUse)),
         "Невозможно открыть в эксклюзивном режиме"},
        // Before the main window exists a read error is a plain message.
        {std::make_exception_ptr(ECBReadFile("Ошибка чтения файла FIRM.DBF", engine::kErrRead)),
         "Ошибка чтения файла FIRM.DBF"},
        {std::make_exception_ptr(42), "Неизвестная ошибка"},
    };
    for (const auto& c : kCases) {
      ui_.shown.clear();
      ReportFailure(c.failure);
      if (!c.shown) {
        QVERIFY(ui_.shown.empty());
      } else {
        QCOMPARE(ui_.shown.size(), size_t(1));
        QCOMPARE(QString::fromStdString(ui_.shown[0].text), QString::fromUtf8(c.shown));
      }
    }
  }

  void runGuardedReportsAndSaysItFailed() {
    QVERIFY(RunGuarded([] {}));
    QVERIFY(!RunGuarded([] { throw EReadOnly(); }));
    QVERIFY(ui_.WasShown("Данные доступны только для чтения"));
  }

  void damagedTableAtAnEditorsOkOpensTheDamageDialog() {
    QCOMPARE(OpenDatabase(), int(kOpenOk));
    TCBDataSet& country = *modules_->find.FindTable("COUNTRY");
    for (const char* name : {"Франция", "Испания", "Италия"})
      test::DataFolder::AddRow(country, {{"FNAME", Value(name)}});
    TfrmMain window(Kinds(), {});
    window.show();

    country.Last();
    country.Edit();
    TfrmDictName editor(country, &window);
    editor.show();
    // Another program (or a failing disk) cuts the edited row off the table.
    fs::resize_file(Data() / "COUNTRY.DBF", fs::file_size(Data() / "COUNTRY.DBF") - 40);

    bool damage_dialog = false;
    QTimer::singleShot(10, [&damage_dialog] {
      if (auto* dialog = qobject_cast<TfrmEmergency*>(QApplication::activeModalWidget())) {
        damage_dialog = true;
        dialog->reject();
      }
    });
    editor.findChild<QLineEdit*>("edtName")->setText(QStringLiteral("Германия"));
    editor.accept();
    QVERIFY(damage_dialog);
    QVERIFY(ui_.shown.empty());  // not a plain box
  }

 private:
  fs::path Data() const { return dir_->path() / "DATA"; }

  std::unique_ptr<test::TempDir> dir_;
  std::unique_ptr<TDataModules> modules_;
  ScriptedUI ui_;
};

}  // namespace ks

QTEST_MAIN(ks::FailureReportTest)
#include "failurereport_test.moc"
