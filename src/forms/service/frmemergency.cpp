/*
 * Puts the damage dialog and the archive chooser behind the EmergencyUi callbacks that the
 * emergency logic calls, and runs that logic either at start or while the main window is open. At
 * start, RunStartupEmergencyDialog hands the Qt callbacks, with no parent, to RunStartupEmergency.
 * While the program runs, ShowEmergencyWhileRunning asks over the main window, closes the other
 * program windows, then queues ActOnChoice on the main window. That way the database is closed and
 * the choice carried out only after the current handler has returned. A static flag keeps a second
 * read error from opening a second dialog.
 */
#include "forms/service/frmemergency.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

#include "base/date.h"
#include "base/errors.h"
#include "forms/main/frmmain.h"
#include "forms/widgets/qtconv.h"
#include "forms/widgets/qtui.h"
#include "service/backup.h"
#include "shell/appstate.h"
#include "shell/database.h"
#include "storage/folderops.h"
#include "ui_frmemergency.h"

namespace ks {
namespace fs = std::filesystem;

namespace {

// Finds the main window among the top-level widgets, or returns nullptr when none of them is a
// TfrmMain.
TfrmMain* MainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<TfrmMain*>(w)) return main;
  return nullptr;
}

// Every other open window of the program, the newest first.
void CloseOtherWindows(QWidget* main) {
  const QWidgetList windows = QApplication::topLevelWidgets();
  // Walks the list backwards, so the windows listed last close first; the list is a copy taken
  // before any window closes.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    QWidget* w = *it;
    // Only visible windows whose class name starts with ks::Tfrm are closed; widgets of other
    // classes stay open.
    if (w != main && w->isVisible() && QString(w->metaObject()->className()).startsWith("ks::Tfrm"))
      w->close();
  }
  // Lets the close events be handled before the caller goes on.
  QApplication::processEvents();
}

// A choice carried out from the main window's queue.
void ActOnChoice(TfrmMain* main, int choice, const std::optional<AutosaveInfo>& newest) {
  // The database is closed first, whatever the choice, before either ending the program or
  // recovering.
  CloseDatabase();
  const EmergencyUi ui = QtEmergencyUi(main);
  // When EndsProgram says the choice ends the program, the event loop quits with code 0 and
  // nothing is recovered.
  if (EndsProgram(choice, ui)) {
    QApplication::exit(0);
    return;
  }
  // A recovery whose reopen meets a read error is raised again as ECBReadFile, which brings the
  // dialog back through the read-error handler.
  if (RecoverDatabase(choice, newest, ui) == kOpenReadError) throw ECBReadFile("File read error");
  RefreshMainWindow();
}

}  // namespace

TfrmEmergency::TfrmEmergency(const std::optional<AutosaveInfo>& newest, const std::string& web_page,
                             QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmEmergency>()) {
  ui_->setupUi(this);
  // The damage label stays hidden until ShowDamage has lines for it.
  ui_->lblDamage->hide();
  ui_->rbtGoWeb->setText(ui_->rbtGoWeb->text() + Q(web_page));
  // With no autosave the first choice is disabled, so the second is checked to leave a usable
  // selection.
  if (newest) {
    ui_->rbtRestoreLast->setText(ui_->rbtRestoreLast->text() + " " + Q(DateToDMY(newest->date)));
  } else {
    ui_->rbtRestoreLast->setEnabled(false);
    ui_->rbtRestore->setChecked(true);
  }
  connect(ui_->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui_->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmEmergency::~TfrmEmergency() = default;

// Choices are numbered from 1 in the order of this array; for example rbtRepair gives 3. With none
// checked the result is kEmergencyCancel.
int TfrmEmergency::Choice() const {
  const QRadioButton* buttons[] = {ui_->rbtRestoreLast, ui_->rbtRestore,  ui_->rbtRepair,
                                   ui_->rbtGoWeb,       ui_->rbtSendMail, ui_->rbtClose};
  for (int i = 0; i < 6; ++i)
    if (buttons[i]->isChecked()) return i + 1;
  return kEmergencyCancel;
}

void TfrmEmergency::ShowDamage(const std::vector<std::string>& damage) {
  QStringList lines;
  for (const std::string& line : damage) lines << Q(line);
  ui_->lblDamage->setText(lines.join(QLatin1Char('\n')));
  // An empty list leaves the label hidden.
  ui_->lblDamage->setVisible(!lines.isEmpty());
}

int TfrmEmergency::Ask(const std::optional<AutosaveInfo>& newest, QWidget* parent) {
  TfrmEmergency dialog(newest, SupportWebPage(), parent);
  // What is damaged, file by file, with the cause.
  dialog.ShowDamage(TableDamage(App().DatabaseFolder()));
  // Cancelling or closing the dialog gives kEmergencyCancel, whatever button is checked.
  return dialog.exec() == QDialog::Accepted ? dialog.Choice() : kEmergencyCancel;
}

std::optional<fs::path> ChooseBackupArchive(const fs::path& folder, QWidget* parent) {
  QFileDialog dialog(parent, QStringLiteral("Открытие файла архива"), Q(folder.string()),
                     QtFileFilter(kArchiveFilter));
  dialog.setObjectName("dlgOpenBackup");
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Cancel, or OK with no file selected, gives nullopt.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return fs::path(dialog.selectedFiles().front().toStdString());
}

EmergencyUi QtEmergencyUi(QWidget* parent) {
  EmergencyUi ui;
  // Each callback captures the parent pointer by value, so that widget must still exist whenever a
  // callback runs.
  ui.ask = [parent](const std::optional<AutosaveInfo>& newest) { return TfrmEmergency::Ask(newest, parent); };
  ui.choose_archive = [parent](const fs::path& folder) { return ChooseBackupArchive(folder, parent); };
  ui.open_url = [](const std::string& url) { QDesktopServices::openUrl(QUrl(Q(url))); };
  return ui;
}

bool RunStartupEmergencyDialog(int open_result) {
  return RunStartupEmergency(open_result, QtEmergencyUi(nullptr));
}

bool ShowEmergencyWhileRunning() {
  // Set while the dialog is open; a read error raised meanwhile is reported as handled without
  // opening another dialog.
  static bool showing = false;
  TfrmMain* main = MainWindow();
  if (!main) return false;
  if (showing) return true;  // a read error behind the open dialog
  showing = true;
  const std::optional<AutosaveInfo> newest = NewestAutosave(App().BackupFolder());
  int choice = kEmergencyCancel;
  try {
    choice = TfrmEmergency::Ask(newest, main);
  } catch (...) {
    showing = false;
    throw;
  }
  showing = false;
  if (choice == kEmergencyCancel) return true;
  CloseOtherWindows(main);
  // Queued, so ActOnChoice runs from the event loop after this function and the code that raised
  // the read error have returned.
  QMetaObject::invokeMethod(
      main, [main, choice, newest] { ActOnChoice(main, choice, newest); }, Qt::QueuedConnection);
  return true;
}

}  // namespace ks
