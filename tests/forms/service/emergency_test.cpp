// The damage dialog: its texts and choices, the restore of the newest
// autosave, of a chosen archive and the header repair at start (each with
// its warning copy, the database opened afterwards), and a choice carried
// out while the main window is open.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "base/date.h"
#include "base/keytext.h"
#include "base/rucase.h"
#include "base/settingkeys.h"
#include "base/userinterface.h"
#include "documents/kinds.h"
#include "forms/main/frmmain.h"
#include "forms/main/frmrenamesheet.h"
#include "forms/service/frmemergency.h"
#include "shell/appstate.h"
#include "shell/database.h"
#include "shell/dataservice.h"
#include "shell/registration.h"
#include "storage/schema.h"
#include "support/data/datafolder.h"
#include "support/programfolder.h"
#include "support/tempdir.h"

namespace ks {
namespace fs = std::filesystem;

namespace {

// Runs `act` on the modal dialog of type T as soon as it is shown.
template <class T>
void WhenShown(std::function<void(T*)> act, int tries = 200) {
  // Polls every 10 ms through a single-shot timer, which fires inside the modal loop of the code
  // under test once that loop starts; with the default 200 tries it waits about two seconds, each
  // retry arming a new timer with one try fewer.
  QTimer::singleShot(10, [act, tries] {
    // qobject_cast gives null both when no modal widget is active and when the active one is of
    // another type, so another dialog on top only leads to another retry.
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
      act(dialog);
      return;
    }
    // Once the tries run out nothing happens, so a dialog that never shows is not reported here;
    // the test's own checks fail afterwards instead.
    if (tries > 0) WhenShown<T>(act, tries - 1);
  });
}

// Picks a choice of the damage dialog and presses OK.
void Choose(const char* button) {
  // Must be armed before the call that shows the dialog, because that call blocks in the dialog's
  // modal loop until OK closes it.
  WhenShown<TfrmEmergency>([button](TfrmEmergency* dialog) {
    // The object name must match a radio button of the dialog, or findChild gives null.
    dialog->findChild<QRadioButton*>(button)->setChecked(true);
    dialog->findChild<QDialogButtonBox*>("btnBox")->button(QDialogButtonBox::Ok)->click();
  });
}

// Overwrites the first 360 bytes of the table file in place with a pattern that depends on each
// position, leaving the rest as it was; FillAndDamage checks that the next open then ends in a
// read error.
void SpoilHeader(const fs::path& dbf) {
  std::string bytes = test::ReadFile(dbf);
  for (size_t i = 0; i < 360; ++i) bytes[i] = static_cast<char>(0x5A ^ i);
  test::WriteFile(dbf, bytes);
}

}  // namespace

class EmergencyTest : public QObject {
  Q_OBJECT

 private slots:
  // Each test gets its own program folder, which cleanup removes before the next test starts.
  void init() { program_ = std::make_unique<test::ProgramFolder>(); }
  void cleanup() { program_.reset(); }

  void dialogShowsItsChoices() {
    // Built without an autosave, so the defaults for the case where nothing can be restored are
    // checked; the second argument is the address put into the web choice's caption.
    TfrmEmergency none(std::nullopt, "https://help.example/faq");
    QCOMPARE(none.windowTitle(), QString("Ошибка"));
    QCOMPARE(none.findChild<QLabel*>("lblText")->text(),
             QString("Внимание, обнаружено повреждение данных, выберите один из возможных "
                     "вариантов продолжения работы"));
    const std::pair<const char*, const char*> captions[] = {
        {"rbtRestoreLast", "Восстановить последнюю автоматически сохраненную копию от"},
        {"rbtRestore", "Выбрать резервную копию для восстановления"},
        {"rbtRepair", "Попытаться восстановить данные"},
        {"rbtGoWeb", "Обратиться за дополнительной информацией на сайт https://help.example/faq"},
        {"rbtSendMail", "Написать письмо разработчикам"},
        {"rbtClose", "Закрыть программу"}};
    for (const auto& [name, caption] : captions)
      QCOMPARE(none.findChild<QRadioButton*>(name)->text(), QString(caption));
    // Without an autosave the first choice is off and the second chosen.
    QVERIFY(!none.findChild<QRadioButton*>("rbtRestoreLast")->isEnabled());
    // Choice numbers the radio buttons from 1 in the order of the captions above, so 2 is the
    // archive choice and 5 below is the mail choice.
    QCOMPARE(none.Choice(), 2);

    // Only the caption is checked with this archive; the date is appended to the first choice in
    // day.month.year form.
    TfrmEmergency with(AutosaveInfo{program_->Backups() / "ls000003.zip", EncodeDate(2024, 5, 20)}, "x");
    QVERIFY(with.findChild<QRadioButton*>("rbtRestoreLast")->isEnabled());
    QCOMPARE(with.findChild<QRadioButton*>("rbtRestoreLast")->text(),
             QString("Восстановить последнюю автоматически сохраненную копию от 20.05.2024"));
    // With an autosave the first choice is enabled and chosen at once.
    QCOMPARE(with.Choice(), 1);
    with.findChild<QRadioButton*>("rbtSendMail")->setChecked(true);
    QCOMPARE(with.Choice(), 5);
  }

  void restoresTheNewestAutosaveAtStart() {
    FillAndDamage(true);
    Choose("rbtRestoreLast");
    // Returns true when start may go on; the read error code is the one OpenDatabase gave for the
    // spoiled table.
    QVERIFY(RunStartupEmergencyDialog(kOpenReadError));
    // The autosave was made after the first country only, so the second one is gone after the
    // restore.
    CheckOpenedWith({"Франция"}, {"Испания"});
    // The damaged table is kept, byte for byte as it was spoiled, in a warning folder under the
    // data folder.
    QCOMPARE(test::ReadFile(program_->Data() / "00000000.wrn" / "COUNTRY.DBF"), spoiled_);
  }

  void restoresAChosenArchiveAtStart() {
    FillAndDamage(false);
    const fs::path archive = program_->path() / "mine.zip";
    QVERIFY(fs::exists(archive));
    Choose("rbtRestore");
    // Armed together with Choose: it keeps retrying while the damage dialog is the active modal
    // widget and acts once the file dialog has taken its place.
    WhenShown<QFileDialog>([archive](QFileDialog* dialog) {
      QCOMPARE(dialog->objectName(), QString("dlgOpenBackup"));
      QCOMPARE(dialog->windowTitle(), QString("Открытие файла архива"));
      dialog->selectFile(QString::fromStdString(archive.string()));
      static_cast<QDialog*>(dialog)->accept();  // the file dialog checks the selection
    });
    QVERIFY(RunStartupEmergencyDialog(kOpenReadError));
    CheckOpenedWith({"Франция"}, {"Испания"});
    QVERIFY(fs::is_directory(program_->Data() / "00000000.wrn"));
  }

  void repairsTheHeadersAtStart() {
    FillAndDamage(false);
    // Stays empty if the label is missing or hidden, and the last check then fails, printing the
    // empty text.
    QString damage;  // what the dialog names above its choices
    // Only reads the label; the dialog is closed by the watcher that Choose arms next.
    WhenShown<TfrmEmergency>([&damage](TfrmEmergency* dialog) {
      if (auto* label = dialog->findChild<QLabel*>("lblDamage"); label && label->isVisibleTo(dialog))
        damage = label->text();
    });
    Choose("rbtRepair");
    QVERIFY(RunStartupEmergencyDialog(kOpenReadError));
    // The repair keeps both rows added before the damage, unlike the two restores.
    CheckOpenedWith({"Франция", "Испания"}, {});
    QCOMPARE(test::ReadFile(program_->Data() / "00000000.wrn" / "COUNTRY.DBF"), spoiled_);
    QVERIFY2(damage.contains("COUNTRY.DBF", Qt::CaseInsensitive), qPrintable(damage));
  }

  void closeAndCancel() {
    FillAndDamage(false);
    Choose("rbtClose");
    // The close choice makes the call return false, so start does not go on.
    QVERIFY(!RunStartupEmergencyDialog(kOpenReadError));
    // Rejecting the dialog counts as going on: the call returns true.
    WhenShown<TfrmEmergency>([](TfrmEmergency* dialog) { dialog->reject(); });
    QVERIFY(RunStartupEmergencyDialog(kOpenReadError));  // on to the main window as it is
    // Neither the close nor the cancel made a warning copy.
    QVERIFY(!fs::exists(program_->Data() / "00000000.wrn"));
  }

  void repairsWhileTheMainWindowIsOpen() {
    // Opening works here; the damage dialog is raised by ShowEmergencyWhileRunning alone.
    QCOMPARE(OpenDatabase(), int(kOpenOk));
    int refreshed = 0;
    Hooks().refresh_main_window = [&refreshed] { ++refreshed; };
    TfrmMain window(Kinds(), {});
    window.show();
    TfrmRenameSheet other("Лист");
    other.show();
    Choose("rbtRepair");
    // The call comes back before the chosen action has run, which is why the refresh count below
    // is waited for with QTRY_VERIFY.
    QVERIFY(ShowEmergencyWhileRunning());
    QVERIFY(!other.isVisible());  // the other windows are closed first
    QTRY_VERIFY(refreshed == 1);  // the choice runs from the main window's queue
    QVERIFY(fs::is_directory(program_->Data() / "00000000.wrn"));
    // After the repair the country table is open again.
    QVERIFY(program_->modules().find.FindTable("COUNTRY")->Active());
  }

 private:
  // Appends a row through the test data helper with only the name field set.
  void AddCountry(const std::string& name) {
    test::DataFolder::AddRow(*program_->modules().find.FindTable("COUNTRY"), {{"FNAME", Value(name)}});
  }

  // A database with "Франция", saved (an autosave or a chosen archive),
  // then "Испания" added and the country table's header spoiled.
  void FillAndDamage(bool autosave) {
    // A failed QCOMPARE here returns only from this helper, so the calling test goes on to its own
    // checks.
    QCOMPARE(OpenDatabase(), int(kOpenOk));
    AddCountry("Франция");
    if (autosave) {
      // Autosave runs with the interval set to 0 and the database closed, and the database is then
      // reopened so that the second country reaches only the live data.
      Set(keys::kAutoSaveInterval, 0);
      CloseDatabase();
      QVERIFY(Autosave());
      QCOMPARE(OpenDatabase(), int(kOpenOk));
    } else {
      // The archive is written to the program folder's root, where restoresAChosenArchiveAtStart
      // picks it in the file dialog.
      QCOMPARE(BackupDatabase(program_->path() / "mine.zip"), int(kOpenOk));
    }
    AddCountry("Испания");
    CloseDatabase();
    // Spoiled only after the close, so the next open reads the damaged header.
    SpoilHeader(program_->Data() / "COUNTRY.DBF");
    // Kept to compare with the warning copy made by a restore or a repair.
    spoiled_ = test::ReadFile(program_->Data() / "COUNTRY.DBF");
    QCOMPARE(OpenDatabase(), int(kOpenReadError));
  }

  void CheckOpenedWith(const std::vector<std::string>& present, const std::vector<std::string>& absent) {
    TCBDataSet& country = *program_->modules().find.FindTable("COUNTRY");
    QVERIFY(country.Active());
    // Each lookup below goes through the INAME index with the name upper-cased by RuUpper; a
    // failed check prints the name.
    country.SetIndexName("INAME");
    for (const std::string& name : present) QVERIFY2(country.FindKey(RuUpper(name)), name.c_str());
    for (const std::string& name : absent) QVERIFY2(!country.FindKey(RuUpper(name)), name.c_str());
  }

  std::unique_ptr<test::ProgramFolder> program_;
  std::string spoiled_;
};

}  // namespace ks

QTEST_MAIN(ks::EmergencyTest)
#include "emergency_test.moc"
