// The budget-lines window of the payment order through its widgets:
// "Отмена", Escape and closing leave the order's lines, its modified flag
// and the format as they were; "ОК" stays open on a line that cannot be
// stored and then commits the lines with the format; edits hold no more
// than their columns. KS_SHOTS_DIR set: the window is saved there.
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "base/clock.h"
#include "base/date.h"
#include "base/settings.h"
#include "base/userinterface.h"
#include "forms/kinds/payorder/frmpaycode.h"
#include "frames/frameregistry.h"
#include "frames/savedialog.h"
#include "payments/paycode.h"
#include "payments/paycodeedit.h"
#include "payments/paymentkinds.h"
#include "payments/payorder.h"
#include "support/data/datafolder.h"
#include "support/dialogdriver.h"

namespace ks {
namespace {

// Builds a budget line with only the chapter, the sum and the formed text set; every other field
// keeps its default.
BudgetLine Line(const std::string& glava, double sum, const std::string& formed) {
  BudgetLine line;
  line.glava = glava;
  line.sum_str = sum;
  line.formed = formed;
  return line;
}

// The two lines each order starts with, also used as the expected value after the window is left
// without OK.
std::vector<BudgetLine> StoredLines() { return {Line("075", 1500, "old 1"), Line("076", 250.5, "old 2")}; }

// The format stored in the settings at the start; with it the first line shows as "075:1500".
const char* const kFormat = "[GLAVA]:[SUM_STR]";

template <class W>
W* Widget(QWidget* root, const char* name) {
  auto* w = root->findChild<W*>(name);
  if (!w) qFatal("no widget %s", name);
  return w;
}

// Replaces an edit's text by typing, as the user would.
void Retype(QWidget* window, const char* edit, const QString& text) {
  // Selecting all first makes the typed keys replace the text, and typing them goes through the
  // edit's length limit and checks as the user's keys would.
  auto* e = Widget<QLineEdit>(window, edit);
  e->selectAll();
  QTest::keyClicks(e, text);
}

QStringList ListTexts(QWidget* window) {
  auto* list = Widget<QListWidget>(window, "lstPayCode");
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

}  // namespace

// Each slot builds its own Order, and test::WhenShown drives the modal window from inside
// EditLines when it appears.
class PayCodeWindowTest : public QObject {
  Q_OBJECT

  // A payment order of an own firm with a treasury account, holding two lines.
  struct Order {
    // The settings are cleared before the format is set, so the format check after a cancel
    // compares against kFormat alone.
    Order() {
      Settings().Clear();
      SetBudgetLineFormat(Settings(), kFormat);
      SetDataModules(&data.modules());
      SetUI(&ui);
      RegisterDocumentKinds(kinds);
      RegisterFrameClasses(frames);
      RegisterPaymentKinds(kinds, frames);
      TCBDataSet& firms = *data.modules().dict.lists.ByTable("FIRM");
      // OFKDEP is the value the [OFK_DEP] field takes in the OK test, giving "075/03751234560".
      test::DataFolder::AddRow(
          firms, {{"SHRTNAME", Value("Школа")}, {"FSELF", Value(true)}, {"OFKDEP", Value("03751234560")}});
      const int64_t firm = firms.FieldByName("UID").AsInteger();
      frame = frames.Create(kPayOrderType, {data.modules(), Settings(), ui, kinds, dialog, nullptr});
      frame->NewDocument();
      frame->SetFirm(firm);
      frame->BudgetLines() = StoredLines();
      // The flag is cleared after the lines are set, so only the window could mark the order
      // modified.
      frame->SetModified(false);
    }
    ~Order() {
      frame.reset();
      SetUI(nullptr);
      SetDataModules(nullptr);
    }
    TfmePayOrder& Order_() { return static_cast<TfmePayOrder&>(*frame); }
    // What the order's budget-lines button runs.
    bool EditLines() {
      // Passes the settings so that the format is stored there on OK, together with the order's
      // treasury account and code.
      return EditBudgetLines(window, frame->BudgetLines(), Settings(), Order_().PayerTreasuryAccount(),
                             Order_().PayeeTreasuryCode());
    }

    test::DataFolder data;
    ScriptedUI ui;
    ScriptedSaveDialog dialog;
    KindRegistry kinds;
    FrameRegistry frames;
    QtBudgetLinesDialog window;
    std::unique_ptr<TfmeDoc> frame;
    FixedClock clock{static_cast<double>(EncodeDate(2026, 3, 16))};
    ScopedClock scoped{clock};
  };

 private slots:
  void cancelEscapeAndClosingLeaveTheOrderAsItWas() {
    const std::pair<const char*, std::function<void(QWidget*)>> kClosers[] = {
        {"Отмена", [](QWidget* w) { Widget<QPushButton>(w, "btnCancel")->click(); }},
        {"Escape", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
        {"closing", [](QWidget* w) { w->close(); }},
    };
    // Each way of closing gets a fresh Order, so a change that leaked from one closer cannot hide
    // in the next.
    for (const auto& [name, close] : kClosers) {
      Order order;
      bool acted = false;
      test::WhenShown("TfrmPayCode", [&acted, close = close](QWidget* w) {
        // QCOMPARE returns from the function it sits in when it fails; the immediately called
        // lambda limits that return to itself, so close(w) still runs and the modal window cannot
        // hang the test.
        [&] {
          QCOMPARE(ListTexts(w), (QStringList{"075:1500", "old 2"}));
          Retype(w, "edtGLAVA", "999");
          Widget<QPushButton>(w, "btnAdd")->click();
          Retype(w, "edtSUM_STR", "7");
          Retype(w, "edtFormat", "[GLAVA]");
          // The edits change only the window's copy; acted shows they were made, so the checks
          // below prove they were thrown away.
          QCOMPARE(ListTexts(w), (QStringList{"999:1500", "old 2", "999"}));
          acted = true;
        }();
        close(w);
      });
      // None of the three closers counts as accepted, so EditLines returns false for each of them.
      QVERIFY2(!order.EditLines(), name);
      QVERIFY2(acted, name);
      QVERIFY2(order.frame->BudgetLines() == StoredLines(), name);
      QVERIFY2(!order.frame->Modified(), name);
      QCOMPARE(QString::fromStdString(BudgetLineFormat(Settings())), QString(kFormat));
    }
  }

  void okStaysOpenOnABadLineThenCommitsEveryLineWithTheFormat() {
    Order order;
    bool refused = false;
    test::WhenShown("TfrmPayCode", [&](QWidget* w) {
      [&] {
        Retype(w, "edtFormat", "[GLAVA");
        Widget<QPushButton>(w, "btnOk")->click();
        QVERIFY(w->isVisible());
        QCOMPARE(QString::fromStdString(order.ui.shown.back().text),
                 QString("Строка 1: неверный формат: unexpected end of line"));
        QCOMPARE(ListTexts(w), (QStringList{"неверный формат", "неверный формат"}));
        refused = true;
        // With a valid format the second OK closes the window and commits it.
        Retype(w, "edtFormat", "[GLAVA]/[OFK_DEP]");
        Widget<QPushButton>(w, "btnOk")->click();
      }();
      if (w->isVisible()) static_cast<QDialog*>(w)->reject();  // a failed check must not hang
    });
    QVERIFY(order.EditLines());
    QVERIFY(refused);
    const std::vector<BudgetLine>& lines = order.frame->BudgetLines();
    QCOMPARE(lines.size(), size_t{2});
    // Each line's formed text is rebuilt with the new format, its chapter joined to the firm's
    // OFKDEP.
    QCOMPARE(QString::fromStdString(lines[0].formed), QString("075/03751234560"));
    QCOMPARE(QString::fromStdString(lines[1].formed), QString("076/03751234560"));
    QCOMPARE(QString::fromStdString(BudgetLineFormat(Settings())), QString("[GLAVA]/[OFK_DEP]"));
  }

  // Drives the editor and window directly, without an order; the treasury code "031" fills the
  // read-only OFK_DEP edit.
  void editsHoldTheirColumnsAndShowTheSelectedLine() {
    SettingsImage settings;
    BudgetLinesEditor editor(StoredLines(), kFormat, "031", "");
    TfrmPayCode window(editor);
    QCOMPARE(Widget<QLineEdit>(&window, "edtOFK_DEP")->text(), QString("031"));
    QVERIFY(Widget<QLineEdit>(&window, "edtOFK_DEP")->isReadOnly());
    // The edit holds one character, so typing "12" leaves "1", and the editor's line stores what
    // the edit holds.
    Retype(&window, "edtKOD_FIN", "12");
    QCOMPARE(Widget<QLineEdit>(&window, "edtKOD_FIN")->text(), QString("1"));
    QCOMPARE(QString::fromStdString(editor.Lines()[0].kod_fin), QString("1"));
    Retype(&window, "edtSUM_STR", "12x");
    QCOMPARE(ListTexts(&window).at(0), QString("неверный формат"));
    Widget<QListWidget>(&window, "lstPayCode")->setCurrentRow(1);
    QCOMPARE(Widget<QLineEdit>(&window, "edtGLAVA")->text(), QString("076"));
    QCOMPARE(Widget<QLineEdit>(&window, "edtSUM_STR")->text(), QString("250,50"));
    // the typing that could not be stored is dropped: the line keeps its last sum
    QCOMPARE(ListTexts(&window), (QStringList{"075:12", "old 2"}));
    // Two deletes empty the list, after which the delete button is disabled.
    Widget<QPushButton>(&window, "btnDelete")->click();
    Widget<QPushButton>(&window, "btnDelete")->click();
    QVERIFY(ListTexts(&window).isEmpty());
    QVERIFY(!Widget<QPushButton>(&window, "btnDelete")->isEnabled());
    if (const QByteArray dir = qgetenv("KS_SHOTS_DIR"); !dir.isEmpty()) {
      // Used only for the picture: a separate editor with the format read from the settings image
      // and both treasury values filled.
      BudgetLinesEditor shown(StoredLines(), BudgetLineFormat(settings), "03751234560",
                              "40102810445370000059");
      TfrmPayCode shot(shown);
      shot.show();
      QCoreApplication::processEvents();
      shot.grab().save(QString::fromUtf8(dir) + "/paycode.png");
    }
  }
};

}  // namespace ks

QTEST_MAIN(ks::PayCodeWindowTest)
#include "frmpaycode_test.moc"
