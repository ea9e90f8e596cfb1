// "Настройка документа" of the print options on a frame of the test-only
// kind: the dialog shows the kind's flags, OK stores the choice in the
// kind's settings section, "Отмена" leaves it.
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "forms/widgets/frmdocsetup.h"
#include "testdoc/docfixture.h"

namespace ks {

class DocSetupTest : public QObject {
  Q_OBJECT

 private slots:
  void okStoresTheChoiceAndCancelLeavesIt() {
    const struct {
      bool ok;
      int flags_after;
    } kCases[] = {{true, 3}, {false, 1}};
    for (const auto& c : kCases) {
      test::DocFixture fx;
      auto frame = fx.NewFrame();
      frame->PrintSettings().SetPrintFlags(1);  // page numbering only
      bool shown_as_stored = false;
      QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmDocSetup*>(QApplication::activeModalWidget());
        if (!dialog) return;
        auto* page = dialog->findChild<QCheckBox*>("chkPageNum");
        auto* sign = dialog->findChild<QCheckBox*>("chkDecodeSign");
        shown_as_stored = page->isChecked() && !sign->isChecked();
        sign->setChecked(true);
        auto* buttons = dialog->findChild<QDialogButtonBox*>("btnBox");
        buttons->button(c.ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
      });
      QCOMPARE(RunPrintOptionsSetup(*frame, nullptr), c.ok);
      QVERIFY(shown_as_stored);
      QCOMPARE(frame->PrintSettings().PrintFlags(), c.flags_after);
      const std::string& section = frame->Kind().settings_key;
      QCOMPARE(Settings().ReadBool(section, "DECODESIGN", false), c.ok);
    }
  }
};

}  // namespace ks

QTEST_MAIN(ks::DocSetupTest)
#include "docsetup_test.moc"
