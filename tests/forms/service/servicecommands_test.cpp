// The service menu's data commands end with a message: the backup names its
// archive, the restore the archive it read, reindex and optimisation say
// they are done; a cancelled file dialog shows nothing.
#include <QtTest>

#include "base/settingkeys.h"
#include "base/userinterface.h"
#include "forms/service/servicecommands.h"
#include "shell/appstate.h"
#include "shell/database.h"
#include "shell/dataservice.h"
#include "shell/registration.h"
#include "storage/datamodules.h"
#include "support/tempdir.h"

namespace ks {
namespace fs = std::filesystem;

class ServiceCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir_ = std::make_unique<test::TempDir>();
    RegisterProgram();
    Settings().Clear();
    App() = AppState{};
    App().program_folder = dir_->path();
    Set(keys::kDatabasePath, (dir_->path() / "DATA").string());
    Set(keys::kBackupPath, (dir_->path() / "Backup").string());
    modules_ = std::make_unique<TDataModules>();
    SetDataModules(modules_.get());
    ui_ = ScriptedUI{};
    SetUI(&ui_);
    InstallServiceHooks();
    QCOMPARE(OpenDatabase(), int(kOpenOk));
  }
  void cleanup() {
    CloseDatabase();
    Hooks() = {};
    SetDataModules(nullptr);
    modules_.reset();
    SetUI(nullptr);
    dir_.reset();
  }

  void eachCommandEndsWithItsMessage() {
    const std::string archive = (dir_->path() / "bk.zip").string();
    const struct {
      const char* command;
      std::optional<std::string> file;  // the file dialog's answer
      std::string message;
    } kCases[] = {
        {"mitBackup", archive, "Архив данных создан:\n" + archive},
        {"mitReindex", std::nullopt, "Индексы перестроены."},
        {"mitOptimize", std::nullopt, "Оптимизация данных завершена."},
        {"mitRestore", archive, "Данные восстановлены из архива:\n" + archive},
    };
    for (const auto& c : kCases) {
      ui_.shown.clear();
      if (c.file) ui_.files = {c.file};
      RunServiceCommand(c.command);
      QVERIFY2(!ui_.shown.empty(), c.command);
      QCOMPARE(QString::fromStdString(ui_.shown.back().text), QString::fromStdString(c.message));
      QVERIFY(ui_.shown.back().kind == MessageKind::Information);
    }
    QVERIFY(fs::is_regular_file(archive));
  }

  void aCancelledFileDialogShowsNothing() {
    for (const char* command : {"mitBackup", "mitRestore"}) {
      ui_.shown.clear();
      ui_.files = {std::nullopt};
      RunServiceCommand(command);
      for (const ScriptedUI::Message& m : ui_.shown)  // the file dialog's title only
        QVERIFY2(m.kind != MessageKind::Information, m.text.c_str());
    }
  }

 private:
  std::unique_ptr<test::TempDir> dir_;
  std::unique_ptr<TDataModules> modules_;
  ScriptedUI ui_;
};

}  // namespace ks

QTEST_MAIN(ks::ServiceCommandsTest)
#include "servicecommands_test.moc"
