// "Настройка программы": folders, account digits, autosave and the filling
// of documents from one another.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "forms/widgets/editdialog.h"

class QLineEdit;

namespace Ui {
class TfrmProgramSetup;
}

namespace ks {

class TfrmProgramSetup : public TEditDialog {
  Q_OBJECT

 public:
  // `reopen_database` runs after OK when the database folder changed (the
  // new value is already stored); it closes and reopens the database.
  TfrmProgramSetup(const std::filesystem::path& program_folder, std::function<void()> reopen_database,
                   QWidget* parent = nullptr);
  ~TfrmProgramSetup() override;

  void accept() override;

 private:
  void Load();
  void ChooseFolder(QLineEdit* edit, const QString& title);
  // A folder without tables gets a new database only on the user's word.
  bool ConfirmNewDatabase(const std::filesystem::path& folder);
  void UpdateAutoSaveControls();

  std::unique_ptr<Ui::TfrmProgramSetup> ui_;
  std::filesystem::path program_folder_;
  std::function<void()> reopen_database_;
};

}  // namespace ks
