// TfrmEmergency: the damage dialog "Ошибка" with its six choices, and the
// Qt side of what the program does with them, at start and while the main
// window is open (shell/emergency.h has the logic).
#pragma once

#include <QDialog>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "service/autosave.h"
#include "shell/emergency.h"

namespace Ui {
class TfrmEmergency;
}

namespace ks {

class TfrmEmergency : public QDialog {
  Q_OBJECT

 public:
  // `newest`: the newest autosave (its date completes the first choice's
  // caption; without one that choice is disabled and the second selected).
  TfrmEmergency(const std::optional<AutosaveInfo>& newest, const std::string& web_page,
                QWidget* parent = nullptr);
  ~TfrmEmergency() override;
  // Lists the damaged files with their causes above the choices.
  void ShowDamage(const std::vector<std::string>& damage);
  // The number of the first selected choice (1 to 6).
  int Choice() const;

  // Shows the dialog: the choice after OK, 0 otherwise.
  static int Ask(const std::optional<AutosaveInfo>& newest, QWidget* parent);

 private:
  std::unique_ptr<Ui::TfrmEmergency> ui_;
};

// The open dialog dlgOpenBackup ("Открытие файла архива") in `folder`.
std::optional<std::filesystem::path> ChooseBackupArchive(const std::filesystem::path& folder,
                                                         QWidget* parent);
// The dialogs above and the desktop's browser and mail program.
EmergencyUi QtEmergencyUi(QWidget* parent);

// The loop at start, before the main window exists. False: end the program.
bool RunStartupEmergencyDialog(int open_result);
// The application's handler for a read error of the engine while the main
// window is open: the dialog, then for a choice the other windows closed
// and the choice carried out from the main window's event queue (a read
// error at the reopen brings the dialog back). False when there is no main
// window to show it over.
bool ShowEmergencyWhileRunning();

}  // namespace ks
