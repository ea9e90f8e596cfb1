// The service menu's data commands end with a message: the backup names its
// archive, the restore the archive it read, reindex and optimisation say
// they are done; a cancelled file dialog shows nothing.
#include <QtTest>

#include "forms/service/servicecommands.h"
#include "support/programfolder.h"

namespace ks {
namespace fs = std::filesystem;

class ServiceCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    program_ = std::make_unique<test::ProgramFolder>();
    QCOMPARE(OpenDatabase(), int(kOpenOk));
  }
  void cleanup() { program_.reset(); }

  void eachCommandEndsWithItsMessage() {
    const std::string archive = (program_->path() / "bk.zip").string();
    ScriptedUI& ui = program_->ui;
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
      ui.shown.clear();
      if (c.file) ui.files = {c.file};
      RunServiceCommand(c.command);
      QVERIFY2(!ui.shown.empty(), c.command);
      QCOMPARE(QString::fromStdString(ui.shown.back().text), QString::fromStdString(c.message));
      QVERIFY(ui.shown.back().kind == MessageKind::Information);
    }
    QVERIFY(fs::is_regular_file(archive));
  }

  void aCancelledFileDialogShowsNothing() {
    ScriptedUI& ui = program_->ui;
    for (const char* command : {"mitBackup", "mitRestore"}) {
      ui.shown.clear();
      ui.files = {std::nullopt};
      RunServiceCommand(command);
      for (const ScriptedUI::Message& m : ui.shown)  // the file dialog's title only
        QVERIFY2(m.kind != MessageKind::Information, m.text.c_str());
    }
  }

 private:
  std::unique_ptr<test::ProgramFolder> program_;
};

}  // namespace ks

QTEST_MAIN(ks::ServiceCommandsTest)
#include "servicecommands_test.moc"
