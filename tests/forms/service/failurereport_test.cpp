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
#include "support/programfolder.h"
#include "support/tempdir.h"

namespace ks {
namespace fs = std::filesystem;

class FailureReportTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { program_ = std::make_unique<test::ProgramFolder>(); }
  void cleanup() { program_.reset(); }

  // Each case clears the recorded messages first, so only what ReportFailure shows for that one
  // failure is counted.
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
    // The cases run in order on the same scripted interface: EAbort shows nothing, each known
    // exception shows its own text, and a thrown int gets the generic text.
    for (const auto& c : kCases) {
      program_->ui.shown.clear();
      ReportFailure(c.failure);
      if (!c.shown) {
        QVERIFY(program_->ui.shown.empty());
      } else {
        // A shown failure gives exactly one message.
        QCOMPARE(program_->ui.shown.size(), size_t(1));
        QCOMPARE(QString::fromStdString(program_->ui.shown[0].text), QString::fromUtf8(c.shown));
      }
    }
  }

  void runGuardedReportsAndSaysItFailed() {
    // RunGuarded returns true when the action ends normally, and false when it throws, after the
    // failure's message has been shown.
    QVERIFY(RunGuarded([] {}));
    QVERIFY(!RunGuarded([] { throw EReadOnly(); }));
    QVERIFY(program_->ui.WasShown("Данные доступны только для чтения"));
  }

  void damagedTableAtAnEditorsOkOpensTheDamageDialog() {
    QCOMPARE(OpenDatabase(), int(kOpenOk));
    TCBDataSet& country = *program_->modules().find.FindTable("COUNTRY");
    for (const char* name : {"Франция", "Испания", "Италия"})
      test::DataFolder::AddRow(country, {{"FNAME", Value(name)}});
    TfrmMain window(Kinds(), {});
    window.show();

    // The last row, one of the three just added, is put into edit mode before the editor is built
    // over the dataset.
    country.Last();
    country.Edit();
    TfrmDictName editor(country, &window);
    editor.show();
    // Another program (or a failing disk) cuts the edited row off the table.
    fs::resize_file(program_->Data() / "COUNTRY.DBF", fs::file_size(program_->Data() / "COUNTRY.DBF") - 40);

    bool damage_dialog = false;
    // Armed before accept, which blocks in the damage dialog's modal loop; it fires once only, so
    // the dialog has to be up at that shot, or the flag stays false.
    QTimer::singleShot(10, [&damage_dialog] {
      if (auto* dialog = qobject_cast<TfrmEmergency*>(QApplication::activeModalWidget())) {
        damage_dialog = true;
        // Rejecting closes the dialog, so accept can return.
        dialog->reject();
      }
    });
    editor.findChild<QLineEdit*>("edtName")->setText(QStringLiteral("Германия"));
    // Accepting posts the edited row into the shortened file, and that is where the damage comes
    // to light.
    editor.accept();
    QVERIFY(damage_dialog);
    QVERIFY(program_->ui.shown.empty());  // not a plain box
  }

 private:
  std::unique_ptr<test::ProgramFolder> program_;
};

}  // namespace ks

QTEST_MAIN(ks::FailureReportTest)
#include "failurereport_test.moc"
