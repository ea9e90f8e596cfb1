// The printed forms of the cash orders and the advance report as the
// program's preview window shows them: each kind's standard template
// prepared from a filled frame, its form code on the page, the amount in
// words twice (КО-1's receipt, КО-2's "Получил"), and the accounting entry of АО-1 standing
// beside the advance table, not below it. KS_SHOTS_DIR set: every page of
// the preview is saved there as a picture.
#include <QTest>
#include <QtTest>
#include <filesystem>

#include "base/clock.h"
#include "base/date.h"
#include "base/settings.h"
#include "base/userinterface.h"
#include "forms/printing/frmpreview.h"
#include "forms/printing/qtreportbackend.h"
#include "frames/frameregistry.h"
#include "frames/savedialog.h"
#include "payments/advpay.h"
#include "payments/inwarrant.h"
#include "payments/outwarrant.h"
#include "payments/paymentkinds.h"
#include "printing/report/standardfunctions.h"
#include "printing/reportdevice.h"
#include "printing/reportlib.h"
#include "printing/reportmodule.h"
#include "storage/cbdataset.h"
#include "support/data/datafolder.h"

namespace ks {

class CashFormsPreviewTest : public QObject {
  Q_OBJECT

  struct Printed {
    explicit Printed(int type) {
      Settings().Clear();
      SetDataModules(&data.modules());
      SetReports(&reports);
      RegisterPrintDevices(reports);
      report::RegisterStandardFunctions(reports.functions);
      RegisterReportLibrary(reports.functions);
      reports.backend = &backend;
      reports.shipped_templates = std::filesystem::path(qgetenv("KS_SOURCE_DIR").toStdString()) / "templates";
      RegisterDocumentKinds(kinds);
      RegisterFrameClasses(frames);
      RegisterPaymentKinds(kinds, frames);
      frame = frames.Create(type, {data.modules(), Settings(), ui, kinds, dialog, nullptr});
      frame->NewDocument();
    }
    ~Printed() {
      frame.reset();
      SetReports(nullptr);
      SetDataModules(nullptr);
    }
    int64_t AddFirm(const char* name, bool own) {
      TCBDataSet& firms = *data.modules().dict.lists.ByTable("FIRM");
      test::DataFolder::AddRow(firms,
                               {{"SHRTNAME", Value(name)}, {"FULLNAME", Value(name)}, {"FSELF", Value(own)}});
      return firms.FieldByName("UID").AsInteger();
    }
    // The kind's template of that file prepared from the frame.
    report::PreparedReport Prepare(const std::string& file) {
      IKSDocument& doc = frame->Document();
      doc.RefreshTemplates();
      for (const TemplateEntry& entry : doc.Templates().entries) {
        if (std::filesystem::path(entry.path).filename() != file) continue;
        reports.current_flags = entry.flags;
        TksReportPrint device(&doc, entry.path);
        frame->Printer().prepare(device);
        return device.Prepare();
      }
      qFatal("no template %s", file.c_str());
    }
    // Shows the report in the preview window, each page saved when asked.
    void Preview(const report::PreparedReport& report, const char* name) {
      TfrmPreview preview(report, backend);
      preview.resize(1000, 1200);
      preview.show();
      QVERIFY(QTest::qWaitForWindowExposed(&preview));
      QCOMPARE(preview.PageCount(), static_cast<int>(report.pages.size()));
      const QByteArray dir = qgetenv("KS_SHOTS_DIR");
      for (int i = 0; i < preview.PageCount(); ++i) {
        preview.ShowPage(i);
        QCoreApplication::processEvents();
        if (!dir.isEmpty())
          preview.grab().save(QString("%1/preview-%2-%3.png").arg(QString::fromUtf8(dir), name).arg(i + 1));
      }
    }

    test::DataFolder data;
    ScriptedUI ui;
    ScriptedSaveDialog dialog;
    KindRegistry kinds;
    FrameRegistry frames;
    TdtmReports reports;
    QtReportBackend backend;
    std::unique_ptr<TfmeDoc> frame;
    FixedClock clock{static_cast<double>(EncodeDate(2024, 3, 15))};
    ScopedClock scoped{clock};
  };

  static std::vector<const report::PageText*> TextsWith(const report::Page& page, const std::string& part) {
    std::vector<const report::PageText*> out;
    for (const report::PageItem& item : page.items)
      if (const auto* t = std::get_if<report::PageText>(&item); t && t->text.find(part) != std::string::npos)
        out.push_back(t);
    return out;
  }

 private slots:
  void theCashOrdersPrintTheirBlanks() {
    const struct {
      int type;
      const char* file;
      const char* name;
      const char* code;
      size_t words;  // the amount in words: twice, on the order and on its receipt or "Получил"
    } kCases[] = {
        {kInWarrantType, "r14d0001.ksr", "ko1", "0310001", 2},
        {kOutWarrantType, "r1Ed0001.ksr", "ko2", "0310002", 2},
    };
    for (const auto& c : kCases) {
      Printed p(c.type);
      p.frame->SetFirm(p.AddFirm("ООО Касса", true));
      p.frame->SetPartner(p.AddFirm("ООО Покупатель", false));
      p.frame->SetValue("PRICE", Value(1180.0));
      p.frame->SetValue("NDS", Value(-18.0));
      p.frame->SetValue("BASIS", Value("Оплата по счету № 12"));
      const report::PreparedReport report = p.Prepare(c.file);
      QCOMPARE(report.pages.size(), size_t{1});
      QCOMPARE(TextsWith(report.pages[0], c.code).size(), size_t{1});
      QCOMPARE(TextsWith(report.pages[0], "Одна тысяча сто восемьдесят рублей").size(), c.words);
      p.Preview(report, c.name);
    }
  }

  void theAdvanceReportsAccountingEntryStandsBesideTheAdvanceTable() {
    Printed p(kAdvPayType);
    auto& advpay = static_cast<TfmeAdvPay&>(*p.frame);
    p.frame->SetFirm(p.AddFirm("ООО Касса", true));
    p.frame->SetValue("GIVE_N1", Value(1000.0));
    const struct {
      const char* name;
      double amount;
      const char* debit;
    } kItems[] = {{"Билет", 100, "20"}, {"Гостиница", 250.5, "26"}, {"Такси", 49.5, "20"}};
    for (const auto& i : kItems) {
      AdvPayItem item = advpay.NewItem();
      item.date = EncodeDate(2024, 3, 1);
      item.name = i.name;
      item.claimed_roubles = item.accepted_roubles = i.amount;
      item.debit = i.debit;
      advpay.AppendItem(item);
    }
    const report::PreparedReport report = p.Prepare("r8Cd0003.ksr");
    QVERIFY(report.pages.size() >= 2);  // the front, then the back with the items
    const report::Page& front = report.pages[0];
    QCOMPARE(TextsWith(front, "0302001").size(), size_t{1});
    const std::vector<const report::PageText*> entry = TextsWith(front, "Бухгалтерская запись");
    const std::vector<const report::PageText*> table = TextsWith(front, "Наименование показателя");
    const std::vector<const report::PageText*> spent = TextsWith(front, "Израсходовано");
    QCOMPARE(entry.size(), size_t{1});
    QCOMPARE(table.size(), size_t{1});
    QCOMPARE(spent.size(), size_t{1});
    QVERIFY(entry[0]->box.x >= table[0]->box.x + table[0]->box.width);  // to the right of the table
    QVERIFY(entry[0]->box.y < spent[0]->box.y);                         // and level with it
    // The debit groups 20 (149.50) and 26 (250.50) in the entry's column.
    for (const char* sum : {"149,50", "250,50"}) {
      const std::vector<const report::PageText*> cells = TextsWith(front, sum);
      QVERIFY2(!cells.empty(), sum);
      QVERIFY(cells[0]->box.x >= entry[0]->box.x);
      QVERIFY(cells[0]->box.y < spent[0]->box.y + 10);
    }
    QVERIFY(!TextsWith(report.pages[1], "Гостиница").empty());
    p.Preview(report, "ao1");
  }
};

}  // namespace ks

QTEST_MAIN(ks::CashFormsPreviewTest)
#include "cashformspreview_test.moc"
