// The print dialog, the font dialog and the preview window, driven by their
// component names as a user would drive them; printing without a printer
// offers a PDF, and "Редактор" hides where nothing opens our templates.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <QPrinterInfo>
#include "base/userinterface.h"
#include "forms/printing/frmfontsetup.h"
#include "forms/printing/frmokprint.h"
#include "forms/printing/frmpreview.h"
#include "forms/printing/qtreportbackend.h"
#include "printing/reportmodule.h"
#include "render/offscreenbackend.h"

using namespace ks;

namespace {

// A printable object with a fixed template list that records its calls.
class FakeDocument : public IKSDocument {
 public:
  // Returned by Templates; init fills it with three entries before each check.
  TemplateList list;
  // Matches the third entry's name, so a dialog opened without a name selects row 2.
  std::string report = "Краткий";
  // Copies start at 2; prints and previews count calls to Print and Preview.
  int copies = 2, prints = 0, previews = 0;
  std::string font = "Arial";
  int font_size = 10;

  const TemplateList& Templates() override { return list; }
  std::string GetReportName() override { return report; }
  void SetReportName(const std::string& name) override { report = name; }
  int GetCopies() override { return copies; }
  void SetCopies(int n) override { copies = n; }
  std::string GetFontName() override { return font; }
  void SetFontName(const std::string& name) override { font = name; }
  int GetFontSize() override { return font_size; }
  void SetFontSize(int size) override { font_size = size; }
  // The options are fixed at 3, and writes to them are ignored.
  int GetPrintOptions() override { return 3; }
  void SetPrintOptions(int) override {}
  TksReportDef GetReportDef() override { return {}; }
  void RefreshTemplates() override {}
  void Preview() override { ++previews; }
  void Print() override { ++prints; }
  void Design() override {}
  // No named value is ever found.
  bool GetValue(const std::string&, Value&) override { return false; }
  bool HasReportDef() override { return true; }
};

// Looks a widget up by object name; a missing one stops the whole run with its name instead of
// failing later on a null pointer.
template <typename T>
T* Child(QWidget& parent, const char* name) {
  T* widget = parent.findChild<T*>(name);
  if (!widget) qFatal("no %s", name);
  return widget;
}

}  // namespace

class PrintDialogsTest : public QObject {
  Q_OBJECT

 private:
  // Shared by all checks; init replaces it, so copies, report name and counters start fresh each
  // time.
  FakeDocument doc_;

 private slots:
  void init() {
    doc_ = FakeDocument();
    // "Книга" carries the Excel device flag and "Краткий" the standalone flag; "Стандартный" has
    // no flags.
    doc_.list.entries = {{"Стандартный", "/a.ksr", 0},
                         {"Книга", "/b.xlsx", DeviceFlags(kDeviceExcel)},
                         {"Краткий", "/c.ksr", kFlagStandalone}};
  }

  void printDialogFollowsTheSelection() {
    TfrmOKPrint dialog(doc_, {});
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Печать документа"));
    QVERIFY(!Child<QLabel>(dialog, "lblProblems")->isVisibleTo(&dialog));
    auto* list = Child<QListWidget>(dialog, "lbxReports");
    auto* print = Child<QPushButton>(dialog, "btnPrint");
    auto* preview = Child<QPushButton>(dialog, "btnPreview");
    QCOMPARE(list->count(), 3);
    // Row 2 is selected because the document's report name is "Краткий", the third entry.
    QCOMPARE(list->currentRow(), 2);
    QCOMPARE(Child<QSpinBox>(dialog, "edtCopies")->value(), 2);
    QVERIFY(preview->isEnabled());
    QCOMPARE(print->text(), QStringLiteral("Печать"));

    list->setCurrentRow(1);
    // The workbook entry disables preview and turns "Печать" into "Экспорт".
    QVERIFY(!preview->isEnabled());
    QCOMPARE(print->text(), QStringLiteral("Экспорт"));
    Child<QSpinBox>(dialog, "edtCopies")->setValue(4);
    // The copy count reaches the document as soon as the spin box changes, not only when the
    // dialog closes.
    QCOMPARE(doc_.copies, 4);
    // Rejecting restores the report name and copies the document had when the dialog opened, so 4
    // goes back to 2.
    dialog.reject();
    QCOMPARE(doc_.report, std::string("Краткий"));
    QCOMPARE(doc_.copies, 2);
  }

  void printClosesTheDialogWithOk() {
    // The second argument picks "Стандартный" over the document's own report name "Краткий", hence
    // row 0.
    TfrmOKPrint dialog(doc_, "Стандартный");
    QCOMPARE(Child<QListWidget>(dialog, "lbxReports")->currentRow(), 0);
    Child<QSpinBox>(dialog, "edtCopies")->setValue(3);
    // The print button both calls Print once and closes the dialog as accepted, keeping the chosen
    // report and copies.
    Child<QPushButton>(dialog, "btnPrint")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(doc_.prints, 1);
    QCOMPARE(doc_.report, std::string("Стандартный"));
    QCOMPARE(doc_.copies, 3);
  }

  void emptyListDisablesTheButtons() {
    doc_.list.entries.clear();
    // A problem read from a template is shown in a label with its path, and with no entries all
    // three buttons are disabled.
    doc_.list.problems = {"Не удалось прочитать шаблон отчета \"/r/x.ksr\""};
    TfrmOKPrint dialog(doc_, {});
    auto* problems = Child<QLabel>(dialog, "lblProblems");
    QVERIFY(problems->isVisibleTo(&dialog));
    QVERIFY(problems->text().contains("/r/x.ksr"));
    QVERIFY(!Child<QPushButton>(dialog, "btnPrint")->isEnabled());
    QVERIFY(!Child<QPushButton>(dialog, "btnPreview")->isEnabled());
    QVERIFY(!Child<QPushButton>(dialog, "btnDesign")->isEnabled());
  }

  void theEditorIsHiddenWhereNothingOpensOurTemplates() {
    OffscreenReportBackend backend;  // no desktop application for anything
    // The backend is global; it is set back to null at the end so later checks do not use this
    // local object.
    Reports().backend = &backend;
    TfrmOKPrint dialog(doc_, "Стандартный");
    auto* design = Child<QPushButton>(dialog, "btnDesign");
    // With the offscreen backend the editor button is hidden for the .ksr entry and shown again
    // for the workbook.
    QVERIFY(!design->isVisibleTo(&dialog));
    Child<QListWidget>(dialog, "lbxReports")->setCurrentRow(1);  // a workbook
    QVERIFY(design->isVisibleTo(&dialog));
    Reports().backend = nullptr;
  }

  void fontDialogShowsTheChoice() {
    TfrmFontSetup dialog("Arial", 12);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Настройка шрифта"));
    QCOMPARE(dialog.FontName(), std::string("Arial"));
    QCOMPARE(dialog.FontSize(), 12);
    auto* sample = Child<QLabel>(dialog, "lblSample");
    QCOMPARE(sample->text(), QStringLiteral("ТЕСТ тест ТЕСТ тест ТЕСТ тест ТЕСТ"));
    Child<QSpinBox>(dialog, "edtSize")->setValue(20);
    QCOMPARE(sample->font().pointSize(), 20);
    // Arial was asked for, yet the sample is expected to use Liberation Sans.
    QCOMPARE(sample->font().family(), QStringLiteral("Liberation Sans"));
  }

  void previewNavigatesAndSaves() {
    report::PreparedReport report;
    report.title = "Отчет";
    // Three pages, each with one text line naming its number.
    for (int i = 0; i < 3; ++i) {
      report::Page page;
      report::PageText text;
      text.box = {10, 10, 100, 10};
      text.line_height = 4;
      text.lines.push_back({"Страница " + std::to_string(i + 1), 0, 0, 30});
      page.items.push_back(text);
      report.pages.push_back(page);
    }
    QtReportBackend backend;
    TfrmPreview preview(report, backend);
    QCOMPARE(preview.PageCount(), 3);
    // The label shows the page count after the page field: "из 3".
    QCOMPARE(Child<QLabel>(preview, "lblPages")->text(), QStringLiteral("из 3"));
    // On the first page the "back" button is disabled; on the last, "next" is.
    QVERIFY(!Child<QToolButton>(preview, "btnPrior")->isEnabled());
    Child<QToolButton>(preview, "btnNext")->click();
    QCOMPARE(preview.PageIndex(), 1);
    Child<QToolButton>(preview, "btnLast")->click();
    QCOMPARE(preview.PageIndex(), 2);
    QVERIFY(!Child<QToolButton>(preview, "btnNext")->isEnabled());
    // The page field counts from 1, so PageIndex 2 shows as 3.
    QCOMPARE(Child<QSpinBox>(preview, "edtPage")->value(), 3);
    Child<QComboBox>(preview, "cbxZoom")->setCurrentIndex(4);  // 100 %

    QTemporaryDir dir;
    preview.SavePdf(dir.filePath("отчет.pdf"));
    preview.SavePng(dir.filePath("стр.png"));
    // A size above 500 bytes shows the PDF holds more than an empty shell.
    QVERIFY(QFileInfo(dir.filePath("отчет.pdf")).size() > 500);
    QVERIFY(!QImage(dir.filePath("стр.png")).isNull());
  }

  void thePreviewOpensFittedToItsWidth() {
    report::PreparedReport report;
    report.pages.resize(1);
    QtReportBackend backend;
    TfrmPreview preview(report, backend);
    preview.resize(900, 700);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    // processEvents after exposure lets the layout settle before the viewport width is read.
    QCoreApplication::processEvents();
    const double fitted =
        (Child<QScrollArea>(preview, "scrPage")->viewport()->width() - 30) / report.pages[0].width;
    QVERIFY2(qAbs(preview.Scale() - fitted) < 0.01, qPrintable(QString::number(preview.Scale())));
    QVERIFY(preview.Scale() > 2);  // a page, not a thumbnail
  }

  void previewToolButtonsAreNeverCut() {
    report::PreparedReport report;
    report.pages.resize(1);
    QtReportBackend backend;
    TfrmPreview preview(report, backend);
    // The window asks for 300 by 200 but must keep at least 800 pixels of width.
    preview.resize(300, 200);  // smaller than its tools: the window keeps its minimum
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QVERIFY(preview.width() >= 800);
    // Each push button must be at least as wide as its size hint; a failure names the button's
    // text.
    for (QPushButton* button : preview.findChildren<QPushButton*>())
      QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
  }

  void printingWithoutAPrinterOffersAPdf() {
    // The no-printer question appears only when no printer exists, so machines with one skip this.
    if (!QPrinterInfo::availablePrinters().isEmpty()) QSKIP("this machine has a printer");
    report::PreparedReport report;
    report.title = "Счет 17";
    report.pages.resize(1);
    QTemporaryDir dir;
    ScriptedUI ui;
    ui.answers = {Answer::Yes};
    // The scripted file answer "счет" gets ".pdf" added, so the file checked is "счет.pdf".
    ui.files = {dir.filePath("счет").toStdString()};
    SetUI(&ui);
    QtReportBackend backend;
    backend.Print(report);
    SetUI(nullptr);
    QVERIFY(ui.WasShown(kNoPrinterQuestion));
    QVERIFY(QFileInfo(dir.filePath("счет.pdf")).size() > 300);
  }
};

QTEST_MAIN(PrintDialogsTest)
#include "printdialogs_test.moc"
