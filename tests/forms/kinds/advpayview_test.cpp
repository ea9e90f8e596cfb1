// The advance report's view: the item dialog's arithmetic through its
// widgets, the grid following the item list, "Удалить все" after its
// question, the currency edits and columns hidden without currencies, and
// the grid's column order and widths kept in the settings.
// KS_SHOTS_DIR set: the view is saved there as a picture.
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

#include "base/clock.h"
#include "base/date.h"
#include "base/settings.h"
#include "base/userinterface.h"
#include "forms/kinds/advpay/advpaybody.h"
#include "forms/kinds/advpay/frmadvpayitem.h"
#include "forms/kinds/docviews.h"
#include "forms/widgets/fmedocview.h"
#include "frames/frameregistry.h"
#include "frames/savedialog.h"
#include "payments/advpay.h"
#include "payments/paymentkinds.h"
#include "support/data/datafolder.h"

namespace ks {

// Shown builds the whole program around one new advance report and its view. Each test gets a
// fresh instance, so settings and data never carry over.
class AdvPayViewTest : public QObject {
  Q_OBJECT

  struct Shown {
    Shown() {
      Settings().Clear();
      SetDataModules(&data.modules());
      SetUI(&ui);
      // The document, frame and payment kinds and the views are registered before anything is
      // created from them.
      RegisterDocumentKinds(kinds);
      RegisterFrameClasses(frames);
      RegisterPaymentKinds(kinds, frames);
      RegisterDocViews(views);
      frame = frames.Create(kAdvPayType, {data.modules(), Settings(), ui, kinds, dialog, nullptr});
      frame->NewDocument();
      // The view is built over a frame that already holds a new document.
      view = std::make_unique<TfmeDocView>(*frame, data.modules(), views.Find(kAdvPayType)->create(nullptr));
      view->resize(900, 640);
      // Pending events run so the view is laid out before the tests read it.
      QCoreApplication::processEvents();
    }
    ~Shown() {
      // The view goes before the frame it refers to, and the globals are unset last.
      view.reset();
      frame.reset();
      SetUI(nullptr);
      SetDataModules(nullptr);
    }
    // Valid only because the frame was created for kAdvPayType.
    TfmeAdvPay& Report() { return static_cast<TfmeAdvPay&>(*frame); }
    // The frame and its view made again, as when the program starts anew.
    // `meanwhile` runs between the two (the old view has written its settings).
    void Reopen(const std::function<void()>& meanwhile = {}) {
      view.reset();
      if (meanwhile) meanwhile();
      // The old frame is replaced only after the old view is gone, so no view outlives its frame.
      frame = frames.Create(kAdvPayType, {data.modules(), Settings(), ui, kinds, dialog, nullptr});
      frame->NewDocument();
      view = std::make_unique<TfmeDocView>(*frame, data.modules(), views.Find(kAdvPayType)->create(nullptr));
      QCoreApplication::processEvents();
    }
    template <class W>
    W* Widget(QWidget* root, const char* name) {
      auto* w = root->findChild<W*>(name);
      // A missing widget aborts the run with its name instead of a null dereference further on.
      if (!w) qFatal("no widget %s", name);
      return w;
    }

    test::DataFolder data;
    ScriptedUI ui;
    ScriptedSaveDialog dialog;
    KindRegistry kinds;
    FrameRegistry frames;
    DocViewRegistry views;
    std::unique_ptr<TfmeDoc> frame;
    std::unique_ptr<TfmeDocView> view;
    // A fixed day, 15 March 2024, keeps date-dependent defaults the same on every run.
    FixedClock clock{static_cast<double>(EncodeDate(2024, 3, 15))};
    ScopedClock scoped{clock};
  };

 private slots:
  void theItemDialogWorksOutTheRoublesAndTheCreditAccount() {
    Shown s;
    SettingsImage settings;
    // The rate is 30.5, so 10 in currency gives 10 × 30.5 = 305 roubles.
    TfrmAdvPayItem dialog(AdvPayItemEditor(NewAdvPayItem(settings), 30.5, settings), true);
    QCOMPARE(dialog.windowTitle(), QString("Документ"));
    QCOMPARE(s.Widget<QLineEdit>(&dialog, "edtDInv")->text(), QString("20"));
    QCOMPARE(s.Widget<QLineEdit>(&dialog, "edtCInv")->text(), QString("71.1"));
    s.Widget<QDoubleSpinBox>(&dialog, "edtSumVC")->setValue(10);
    QCOMPARE(s.Widget<QDoubleSpinBox>(&dialog, "edtSumVN")->value(), 305.0);
    QCOMPARE(s.Widget<QDoubleSpinBox>(&dialog, "edtSumRN")->value(), 305.0);
    QCOMPARE(s.Widget<QDoubleSpinBox>(&dialog, "edtSumRC")->value(), 10.0);
    // Entering a currency amount moves the credit account from 71.1 to 71.2.
    QCOMPARE(s.Widget<QLineEdit>(&dialog, "edtCInv")->text(), QString("71.2"));
    s.Widget<QLineEdit>(&dialog, "edtName")->setText("Билет");
    const AdvPayItem item = dialog.Item();
    QCOMPARE(QString::fromStdString(item.name), QString("Билет"));
    QCOMPARE(item.accepted_roubles, 305.0);
    // No date was set, so the item carries none.
    QVERIFY(!item.date);

    // Built with a rate of 1 and false, the dialog hides the currency edit and its label.
    TfrmAdvPayItem roubles(AdvPayItemEditor(NewAdvPayItem(settings), 1, settings), false);
    QVERIFY(s.Widget<QDoubleSpinBox>(&roubles, "edtSumVC")->isHidden());
    QVERIFY(s.Widget<QLabel>(&roubles, "lblCurrency")->isHidden());
  }

  void theGridFollowsTheItemsAndDeleteAllAsksFirst() {
    Shown s;
    auto* grid = s.Widget<QTableWidget>(s.view.get(), "grdAdvPay");
    AdvPayItem item = s.Report().NewItem();
    item.name = "Гостиница";
    item.claimed_roubles = item.accepted_roubles = 250.5;
    s.Report().AppendItem(item);
    item.name = "Такси";
    s.Report().AppendItem(item);
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->item(1, 2)->text(), QString("Такси"));
    // Column 5 shows 250.5 with a comma and two decimals.
    QCOMPARE(grid->item(0, 5)->text(), QString("250,50"));
    QVERIFY(grid->isColumnHidden(4));  // no currencies: no currency columns
    QVERIFY(s.Widget<QDoubleSpinBox>(s.view.get(), "edtGiveF1")->isHidden());
    // A picture is taken only when KS_SHOTS_DIR is set; the view must be shown and painted first.
    if (const QByteArray dir = qgetenv("KS_SHOTS_DIR"); !dir.isEmpty()) {
      s.view->show();
      QCoreApplication::processEvents();
      s.view->grab().save(QString::fromUtf8(dir) + "/advpay.png");
    }

    // An amount typed into the grid runs the grid's rule.
    grid->item(0, 3)->setText("99,90");
    // "99,90" in column 3 sets the accepted amount, and column 5 follows it.
    QCOMPARE(s.Report().Items()[0].accepted_roubles, 99.9);
    QCOMPARE(grid->item(0, 5)->text(), QString("99,90"));
    // Cleared, so the single message checked below comes from the bad text.
    s.ui.shown.clear();
    grid->item(0, 3)->setText("много");
    // Unparsable text leaves the amount as it was, puts the old text back in the cell, and shows
    // one message.
    QCOMPARE(s.Report().Items()[0].claimed_roubles, 99.9);
    QCOMPARE(grid->item(0, 3)->text(), QString("99,90"));
    QCOMPARE(s.ui.shown.size(), size_t{1});

    auto* body = s.view->findChild<TAdvPayBody*>();
    // Answers are consumed in order: No keeps both rows, then Yes empties the grid.
    s.ui.answers.push_back(Answer::No);
    body->DeleteAllItems();
    QCOMPARE(grid->rowCount(), 2);
    s.ui.answers.push_back(Answer::Yes);
    body->DeleteAllItems();
    QCOMPARE(grid->rowCount(), 0);
    QCOMPARE(QString::fromStdString(s.ui.shown.back().text), QString("Удалить все записи из документа ?"));
    // Deleting all rows marks the report as changed.
    QVERIFY(s.Report().Modified());
  }

  void theGridsColumnOrderAndWidthsAreKeptInTheKindsSection() {
    Shown s;
    const std::string section = "ADVPAY.2.grdAdvPay";
    // A layout stored before: the name first and wide, the date third.
    s.Reopen([&] {
      // Each value is "visual position;width": the name column goes to position 0 at 250 pixels,
      // the date to position 2 at 61.
      Settings().WriteString(section, "FDESC", "0;250");
      Settings().WriteString(section, "FDATE", "2;61");
      // A key for a column the grid lacks must not disturb the others.
      Settings().WriteString(section, "NOSUCH", "1;99");
    });
    QHeaderView* header = s.Widget<QTableWidget>(s.view.get(), "grdAdvPay")->horizontalHeader();
    // Logical column indexes in the grid.
    const int kDate = 0, kName = 2, kClaimed = 3;
    QCOMPARE(header->visualIndex(kName), 0);
    QCOMPARE(header->sectionSize(kName), 250);
    QCOMPARE(header->visualIndex(kDate), 2);
    QCOMPARE(header->sectionSize(kDate), 61);

    // Changed by the user, written when the sheet goes, read when it comes back.
    header->resizeSection(kClaimed, 133);
    header->moveSection(header->visualIndex(kClaimed), 1);
    // Moving a column shifts the others, so their positions are recorded before reopening.
    const int name_at = header->visualIndex(kName), date_at = header->visualIndex(kDate);
    s.Reopen();
    header = s.Widget<QTableWidget>(s.view.get(), "grdAdvPay")->horizontalHeader();
    // The old view wrote the claimed column under FSUMV_N as its new position 1 and width 133.
    QCOMPARE(Settings().ReadString(section, "FSUMV_N"), std::string("1;133"));
    QCOMPARE(header->visualIndex(kClaimed), 1);
    QCOMPARE(header->sectionSize(kClaimed), 133);
    QCOMPARE(header->visualIndex(kName), name_at);
    QCOMPARE(header->visualIndex(kDate), date_at);
    QCOMPARE(header->sectionSize(kName), 250);
    QVERIFY(header->isSectionHidden(4));  // a currency column still follows the dictionary
  }
};

}  // namespace ks

QTEST_MAIN(ks::AdvPayViewTest)
#include "advpayview_test.moc"
