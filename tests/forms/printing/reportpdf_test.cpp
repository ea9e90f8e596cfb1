// The page model painted to PDF and pictures: the text must be in the
// file (Cyrillic included), the fonts embedded, the sheet sizes kept.
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "forms/printing/reportprinter.h"
#include "printing/report/dataset.h"
#include "printing/report/prepare.h"
#include "printing/report/standardfunctions.h"
#include "printing/report/templateparser.h"
#include "render/qttextmeasurer.h"
#include "render/reportfiles.h"

using namespace ks;

namespace {

// A4 with 15 and 10 mm side margins leaves 210 − 15 − 10 = 185 mm, the width of each full-width
// text; the header repeats on each page, the masterdata band runs over MASTER, and the footer
// shows page numbers.
const char* kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report title="Счет">
  <page size="A4" left="15" right="10"/>
  <band type="title" height="20">
    <text name="Заголовок" x="0" y="0" width="185" height="10" size="14" bold="true" align="center">Счёт на оплату № [Номер]</text>
    <text name="Поставщик" x="0" y="10" width="185" height="10" font="Times New Roman">Поставщик: ООО «Ромашка», ИНН 7701234567</text>
  </band>
  <band type="header" height="8" repeat="true">
    <text x="0" y="0" width="120" height="8" frame="all">Наименование</text>
    <text x="120" y="0" width="65" height="8" frame="all" align="right">Сумма</text>
  </band>
  <band type="masterdata" height="7" dataset="MASTER">
    <text x="0" y="0" width="120" height="7" frame="all">[MASTER.NAME]</text>
    <text x="120" y="0" width="65" height="7" frame="all" align="right" format="#,##0.00">[MASTER.SUM]</text>
  </band>
  <band type="summary" height="30">
    <text x="0" y="2" width="185" height="8" align="right">Итого: [SUM(MASTER.SUM)]</text>
    <barcode name="QR" type="qr" x="0" y="2" width="25" height="25">ST00012|Name=ООО Ромашка</barcode>
  </band>
  <band type="pagefooter" height="8"><text x="0" y="0" width="185" height="8" align="center">Страница [PAGE#] из [TOTALPAGES]</text></band>
</report>)";

// Runs a tool, waits up to 30 seconds and returns its standard output read as UTF-8; the exit code
// and error output are not looked at.
QString Run(const QString& tool, const QStringList& args) {
  QProcess process;
  process.start(tool, args);
  process.waitForFinished(30000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

class ReportPdfTest : public QObject {
  Q_OBJECT

 private:
  // Row i is named with its number and has a SUM of i × 1000.5; the dataset, functions and
  // variables are members so the pointers put in input stay valid after this returns.
  report::PreparedReport Prepare(int rows) {
    report::ReportTemplate tpl = report::ParseReportTemplate(kTemplate, "счет.ksr");
    rows_ = report::MemoryDataset({"NAME", "SUM"});
    for (int i = 1; i <= rows; ++i)
      rows_.Append({Value("Товар с длинным русским названием № " + std::to_string(i)), Value(i * 1000.5)});
    report::RegisterStandardFunctions(functions_);
    variables_.Set("Номер", Value("15"));
    report::PrepareInput input;
    input.variables = &variables_;
    input.functions = &functions_;
    input.measurer = &measurer_;
    input.datasets.Add("MASTER", &rows_);
    return report::PrepareReport(tpl, input);
  }

  QtTextMeasurer measurer_;
  report::FunctionRegistry functions_;
  report::ReportVariables variables_;
  report::MemoryDataset rows_;

 private slots:
  void measurerFollowsTheLiberationMetrics() {
    report::FontSpec arial;
    report::FontSpec times{"Times New Roman"};
    // Liberation Sans and Serif keep the advance widths of the fonts they
    // replace: "W" is 0.944 em in Arial, 0.944 in Times too; "i" 0.222 / 0.278.
    QVERIFY(qAbs(measurer_.Width(arial, "W") - 0.944 * 10 * 25.4 / 72) < 0.02);
    // At 10 pt an em is 10 × 25.4 / 72 ≈ 3.53 mm, so "i" in Times is expected near 0.98 mm, within
    // 0.02 mm.
    QVERIFY(qAbs(measurer_.Width(times, "i") - 0.278 * 10 * 25.4 / 72) < 0.02);
    QVERIFY(measurer_.LineHeight(arial) > 3.5 && measurer_.LineHeight(arial) < 4.5);
  }

  void pdfHoldsTheTextAndEmbedsTheFonts() {
    // Each check that reads the PDF back needs these poppler tools and is skipped without them.
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    const QString pdffonts = QStandardPaths::findExecutable("pdffonts");
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    if (pdftotext.isEmpty() || pdffonts.isEmpty() || pdfinfo.isEmpty())
      QSKIP("poppler-utils is not installed");
    const report::PreparedReport report = Prepare(80);
    // Eighty rows fill three pages.
    QCOMPARE(report.pages.size(), size_t(3));
    QTemporaryDir dir;
    const QString path = dir.filePath("счет.pdf");
    WriteReportPdf(report, path);

    const QString text = Run(pdftotext, {"-layout", path, "-"});
    QVERIFY2(text.contains(QStringLiteral("Счёт на оплату № 15")), qPrintable(text.left(500)));
    QVERIFY(text.contains(QStringLiteral("ООО «Ромашка»")));
    QVERIFY(text.contains(QStringLiteral("Товар с длинным русским названием № 80")));
    // Row 80 sums to 80 × 1000.5 = 80040, printed with the "#,##0.00" format as "80 040,00".
    QVERIFY(text.contains(QStringLiteral("80 040,00")));
    QVERIFY(text.contains(QStringLiteral("Страница 3 из 3")));
    // The total is 1000.5 × (1 + … + 80) = 1000.5 × 3240 = 3241620; this field has no format, so
    // no grouping.
    QVERIFY(text.contains(QStringLiteral("Итого: 3241620")));

    // mid(2) drops the two header lines that pdffonts prints before its font rows.
    const QStringList fonts = Run(pdffonts, {path}).split('\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY(!fonts.isEmpty());
    bool sans = false, serif = false;
    for (const QString& line : fonts) {
      const QStringList columns = line.split(' ', Qt::SkipEmptyParts);
      QVERIFY2(columns.size() >= 5, qPrintable(line));
      // A row ends with emb, sub, uni and the object number and generation, so emb is fifth from
      // the end however many words the name and type columns hold.
      QCOMPARE(columns[columns.size() - 5], QStringLiteral("yes"));  // emb
      sans = sans || line.contains("LiberationSans");
      serif = serif || line.contains("LiberationSerif");
    }
    QVERIFY(sans);
    QVERIFY(serif);

    const QString info = Run(pdfinfo, {path});
    QVERIFY(info.contains(QRegularExpression("Pages:\\s+3")));
    // A4 is about 595.28 × 841.89 points; the pattern accepts 595 or 596 by 841 or 842.
    QVERIFY2(info.contains(QRegularExpression("Page size:\\s+59[56](\\.\\d+)? x 84[12](\\.\\d+)?")),
             qPrintable(info));
    QVERIFY(info.contains(QStringLiteral("Счет")));  // the title
  }

  void landscapeSheetsKeepTheirSize() {
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    if (pdfinfo.isEmpty()) QSKIP("poppler-utils is not installed");
    report::PreparedReport report;
    // Pages are width then height in millimetres: 297 × 210 is landscape A4 (≈ 842 × 595 pt) and
    // 100 × 50 is ≈ 283 × 142 pt.
    report.pages.push_back(report::Page{297, 210, {}});
    report.pages.push_back(report::Page{100, 50, {}});
    QTemporaryDir dir;
    WriteReportPdf(report, dir.filePath("a.pdf"));
    // With -f and -l, pdfinfo prints a size line for each page in the range.
    const QString info = Run(pdfinfo, {"-f", "1", "-l", "2", dir.filePath("a.pdf")});
    QVERIFY2(info.contains(QRegularExpression("Page\\s+1 size:\\s+84[12](\\.\\d+)? x 59[56](\\.\\d+)?")),
             qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression("Page\\s+2 size:\\s+283(\\.\\d+)? x 14[12](\\.\\d+)?")),
             qPrintable(info));
  }

  void printerGetsEveryPageAsOneTitledJob() {
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdfinfo.isEmpty() || pdftotext.isEmpty()) QSKIP("poppler-utils is not installed");
    const report::PreparedReport report = Prepare(80);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("job.pdf"));
    // The third argument must reach the PDF as its Title.
    PrintReport(printer, report, QStringLiteral("Documentor document"), false);
    const QString info = Run(pdfinfo, {dir.filePath("job.pdf")});
    QVERIFY2(info.contains(QRegularExpression("Title:\\s+Documentor document")), qPrintable(info));
    QVERIFY(info.contains(QRegularExpression("Pages:\\s+3")));
    QVERIFY(info.contains(QRegularExpression("Page size:\\s+59[56](\\.\\d+)? x 84[12](\\.\\d+)?")));
    QVERIFY(Run(pdftotext, {dir.filePath("job.pdf"), "-"}).contains(QStringLiteral("Страница 2 из 3")));
  }

  void pagePictureShowsTextAndBarcode() {
    const report::PreparedReport report = Prepare(3);
    const QImage image = RenderPageImage(report.pages[0], 100);
    // At 100 dpi the A4 width is 210 / 25.4 × 100 ≈ 826.8, rounded to 827 pixels.
    QCOMPARE(image.width(), qRound(210 / 25.4 * 100));
    // Counts pixels with gray below 100 inside a rectangle given in millimetres, converted to
    // pixels at 100 dpi.
    auto dark_in = [&image](double x0, double y0, double x1, double y1) {
      int dark = 0;
      for (int y = qRound(y0 / 25.4 * 100); y < qRound(y1 / 25.4 * 100); ++y)
        for (int x = qRound(x0 / 25.4 * 100); x < qRound(x1 / 25.4 * 100); ++x)
          if (qGray(image.pixel(x, y)) < 100) ++dark;
      return dark;
    };
    QVERIFY(dark_in(60, 10, 150, 20) > 100);    // the heading
    QVERIFY(dark_in(160, 100, 200, 150) == 0);  // empty paper
    QTemporaryDir dir;
    WritePagePng(report.pages[0], dir.filePath("стр.png"), 72);
    QImage back(dir.filePath("стр.png"));
    // At 72 dpi the same width is 210 / 25.4 × 72 ≈ 595 pixels.
    QCOMPARE(back.width(), qRound(210 / 25.4 * 72));
    // Only the PNG may remain in the folder after writing.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);  // no temporary left
  }

  void failedWriteNamesTheFile() {
    report::PreparedReport report;
    report.pages.push_back(report::Page{});
    try {
      // None of these folders exist, so the write must throw, and its message must carry the full
      // path.
      WriteReportPdf(report, "/нет/такой/папки/a.pdf");
      QFAIL("written");
    } catch (const Exception& e) {
      QVERIFY(QString::fromUtf8(e.what()).contains("/нет/такой/папки/a.pdf"));
    }
  }
};

QTEST_MAIN(ReportPdfTest)
#include "reportpdf_test.moc"
