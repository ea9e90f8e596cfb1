/*
 * Edits the program settings. Load copies the stored values into the widgets. accept checks the
 * database folder, stores the other values, closes the dialog, and only then stores a changed
 * database path and runs the reopen hook. Folder fields hold the stored form: ChooseFolder
 * resolves it against the program folder to start the picker, then normalizes the choice back. The
 * autosave controls are enabled only while their check box is on.
 */
#include "forms/main/frmprogramsetup.h"

#include <QFileDialog>

#include "base/rucase.h"
#include "base/settingkeys.h"
#include "base/userinterface.h"
#include "forms/widgets/qtconv.h"
#include "shell/programfolder.h"
#include "storage/folderops.h"
#include "ui_frmprogramsetup.h"

namespace ks {
using namespace keys;

TfrmProgramSetup::TfrmProgramSetup(const std::filesystem::path& program_folder,
                                   std::function<void()> reopen_database, QWidget* parent)
    : TEditDialog(parent),
      ui_(std::make_unique<Ui::TfrmProgramSetup>()),
      program_folder_(program_folder),
      reopen_database_(std::move(reopen_database)) {
  ui_->setupUi(this);
  connect(ui_->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui_->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(ui_->btnDatabaseDir, &QToolButton::clicked, this,
          [this] { ChooseFolder(ui_->edtDatabaseDir, QStringLiteral("Расположение базы данных")); });
  connect(ui_->btnReportsDir, &QToolButton::clicked, this,
          [this] { ChooseFolder(ui_->edtReportsDir, QStringLiteral("Расположение отчетов")); });
  connect(ui_->btnBackupDir, &QToolButton::clicked, this,
          [this] { ChooseFolder(ui_->edtBackupDir, QStringLiteral("Расположение архивов")); });
  connect(ui_->chkAutoSave, &QCheckBox::toggled, this, [this] { UpdateAutoSaveControls(); });
  connect(ui_->spnInterval, &QSpinBox::textChanged, this,
          [this](const QString& text) { ui_->lblIntervalZero->setVisible(text == QLatin1String("0")); });
  Load();
}

TfrmProgramSetup::~TfrmProgramSetup() = default;

void TfrmProgramSetup::Load() {
  ui_->edtDatabaseDir->setText(Q(Get(kDatabasePath)));
  ui_->edtReportsDir->setText(Q(Get(kReportsPath)));
  ui_->edtBackupDir->setText(Q(Get(kBackupPath)));
  ui_->spnDepDigits->setValue(static_cast<int>(Get(kDepDigits)));
  ui_->chkAutoSave->setChecked(Get(kAutoSaveEnabled));
  ui_->spnInterval->setValue(static_cast<int>(Get(kAutoSaveInterval)));
  ui_->spnMaxCount->setValue(static_cast<int>(Get(kAutoSaveMaxCount)));
  ui_->chkIncludeBank->setChecked(Get(kAutoSaveIncludeBank));
  QRadioButton* const methods[] = {ui_->rbtClear, ui_->rbtDontChange, ui_->rbtAuto};
  const int64_t method = Get(kFillDocMethod);
  // A stored method outside 0..2 selects the first button.
  methods[method >= 0 && method <= 2 ? method : 0]->setChecked(true);
  ui_->chkFillNum->setChecked(Get(kFillDocNum));
  ui_->chkFillDate->setChecked(Get(kFillDocDate));
  // Set directly because setValue sends no textChanged when the stored value equals the spin box's
  // initial one.
  ui_->lblIntervalZero->setVisible(ui_->spnInterval->value() == 0);
  UpdateAutoSaveControls();
}

void TfrmProgramSetup::UpdateAutoSaveControls() {
  const bool on = ui_->chkAutoSave->isChecked();
  // The hint and labels are disabled together with the fields they describe.
  for (QWidget* w : std::initializer_list<QWidget*>{
           ui_->spnInterval, ui_->spnMaxCount, ui_->chkIncludeBank, ui_->lblInterval1, ui_->lblInterval2,
           ui_->lblIntervalZero, ui_->lblMaxCount1, ui_->lblMaxCount2})
    w->setEnabled(on);
}

void TfrmProgramSetup::ChooseFolder(QLineEdit* edit, const QString& title) {
  // The picker starts at the resolved folder. A cancelled picker returns an empty string and
  // leaves the text as it was.
  const std::string current = ResolveFolderValue(edit->text().toStdString(), program_folder_).string();
  const QString folder = QFileDialog::getExistingDirectory(this, title, Q(current));
  if (folder.isEmpty()) return;
  edit->setText(Q(NormalizeFolderValue(folder.toStdString(), program_folder_)));
}

bool TfrmProgramSetup::ConfirmNewDatabase(const std::filesystem::path& folder) {
  std::error_code error;
  // The error_code overload does not throw: a missing or unreadable folder counts as having no
  // database, and the user is asked.
  if (std::filesystem::is_directory(folder, error) && HasTableFiles(folder)) return true;
  return UI().Confirm("В папке «" + folder.string() + "» нет базы данных. Создать в ней новую базу данных?");
}

void TfrmProgramSetup::accept() {
  auto normalized = [this](QLineEdit* e) {
    return NormalizeFolderValue(e->text().trimmed().toStdString(), program_folder_);
  };
  const std::string database = normalized(ui_->edtDatabaseDir);
  const bool database_changed = !SameText(database, Get(kDatabasePath));
  // An unconfirmed folder leaves the dialog open with focus on the field, and nothing is stored.
  if (database_changed && !ConfirmNewDatabase(ResolveFolderValue(database, program_folder_))) {
    ui_->edtDatabaseDir->setFocus();
    return;
  }
  Set(kReportsPath, normalized(ui_->edtReportsDir));
  Set(kBackupPath, normalized(ui_->edtBackupDir));
  Set(kDepDigits, ui_->spnDepDigits->value());
  Set(kAutoSaveEnabled, ui_->chkAutoSave->isChecked());
  Set(kAutoSaveInterval, ui_->spnInterval->value());
  // The maximum count is stored as at least 1, so 0 becomes 1.
  Set(kAutoSaveMaxCount, std::max(1, ui_->spnMaxCount->value()));
  Set(kAutoSaveIncludeBank, ui_->chkIncludeBank->isChecked());
  // The buttons map to 2, 1 and 0, matching the order used in Load.
  Set(kFillDocMethod, ui_->rbtAuto->isChecked() ? 2 : ui_->rbtDontChange->isChecked() ? 1 : 0);
  Set(kFillDocNum, ui_->chkFillNum->isChecked());
  Set(kFillDocDate, ui_->chkFillDate->isChecked());
  // The dialog closes before the new path is stored and the reopen hook runs.
  QDialog::accept();
  if (database_changed) {
    Set(kDatabasePath, database);
    if (reopen_database_) reopen_database_();
  }
}

}  // namespace ks
