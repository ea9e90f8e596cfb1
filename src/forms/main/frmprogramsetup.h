// "Настройка программы": folders, account digits, autosave and the filling
// of documents from one another.
#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>
#include <memory>

class QLineEdit;

namespace Ui {
class TfrmProgramSetup;
}

namespace ks {

class TfrmProgramSetup : public QDialog {
  Q_OBJECT

 public:
  // `reopen_database` runs after OK when the database folder changed (the
  // new value is already stored); it closes and reopens the database.
  TfrmProgramSetup(const std::filesystem::path& program_folder,
                   std::function<void()> reopen_database, QWidget* parent = nullptr);
  ~TfrmProgramSetup() override;

  void accept() override;

 private:
  void Load();
  void ChooseFolder(QLineEdit* edit, const QString& title);
  void UpdateAutoSaveControls();

  std::unique_ptr<Ui::TfrmProgramSetup> ui_;
  std::filesystem::path program_folder_;
  std::function<void()> reopen_database_;
};

}  // namespace ks
