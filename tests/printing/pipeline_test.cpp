/*
 * Drives document printing end to end: a TksDocPrint for the payment-order kind finds templates in
 * the user's reports folder or the shipped folder, runs them, and hands each prepared report to
 * RecordingBackend, which keeps it for checking. The PipelineTest fixture points the module at a
 * temporary folder and registers the document kinds, print devices and standard functions before
 * each case. Checks also cover the module's current device, flags and engine state after runs and
 * failures, the export procedure registry, the archive export wizard and the print dialog model
 * over a stub document.
 */
#include <gtest/gtest.h>

#include "printing/docprint.h"
#include "printing/exportstart.h"
#include "printing/printdialogmodel.h"
#include "printing/printjob.h"
#include "printing/reportdevice.h"
#include "printing/reportmodule.h"
#include "reportfixture.h"
#include "support/tempdir.h"

namespace ks {
namespace {

using report::test::FindText;
using report::test::Texts;

// Stands in for the output backend: printing and previewing store the prepared report, opening in
// the editor stores the path, and printer setup counts its calls.
class RecordingBackend : public IReportBackend {
 public:
  report::ITextMeasurer& Measurer() override { return measurer; }
  void Preview(report::PreparedReport r) override { previews.push_back(std::move(r)); }
  // Each copy arrives as its own Print call, so printed and titles grow by one per copy.
  void Print(const report::PreparedReport& r) override {
    printed.push_back(r);
    titles.push_back(r.title);
  }
  void OpenInEditor(const std::filesystem::path& file) override { opened.push_back(file); }
  // Every file counts as editable, so Design always reaches OpenInEditor.
  bool CanOpenInEditor(const std::filesystem::path&) override { return true; }
  void PrinterSetup() override { ++setups; }

  report::FixedWidthMeasurer measurer;
  std::vector<report::PreparedReport> printed, previews;
  std::vector<std::string> titles;
  std::vector<std::filesystem::path> opened;
  int setups = 0;
};

// Wraps bands in a template whose XML comment carries the directives, such as {$REPORTNAME ...},
// on a 100 by 100 page.
std::string Template(const std::string& directives, const std::string& bands) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- " + directives + " -->\n<report>\n" +
         "<page width=\"100\" height=\"100\"/>\n" + bands + "\n</report>\n";
}

// One text line naming the copy number and the document's Номер value, so copies can be told
// apart.
const char* kCopyBand =
    R"(<band type="title" height="10"><text name="К" x="0" y="0" width="80" height="10">Экземпляр [COPY_N], № [Номер]</text></band>)";

class PipelineTest : public ::testing::Test {
 protected:
  // The module is pointed at the temporary folder: REPORTS for the user's templates and shipped
  // for the delivered ones.
  void SetUp() override {
    RegisterDocumentKinds(kinds_);
    RegisterPrintDevices(module_);
    report::RegisterStandardFunctions(module_.functions);
    module_.backend = &backend_;
    // The reports folder is given as a function, so it is worked out each time a run asks for it.
    module_.reports_folder = [this] { return dir_.path() / "REPORTS"; };
    module_.shipped_templates = dir_.path() / "shipped";
  }

  // Kind type 10 is the payment order used throughout; its full caption names its folder under
  // both roots.
  const DocKind& PayOrder() const { return *kinds_.ByType(10); }
  std::filesystem::path Own(const std::string& file) const {
    return dir_.path() / "REPORTS" / PayOrder().full_caption / file;
  }
  std::filesystem::path Shipped(const std::string& file) const {
    return dir_.path() / "shipped" / PayOrder().full_caption / file;
  }
  // Creates missing parent folders first, since templates go into kind folders that do not exist
  // yet.
  static void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    ks::test::WriteFile(path, text);
  }

  ks::test::TempDir dir_;
  KindRegistry kinds_;
  TdtmReports module_;
  // Declared after module_, so it is built once the module exists and destroyed before it.
  ScopedReports scoped_{module_};
  RecordingBackend backend_;
  // Read by each TksDocPrint built on it; cases change it between calls.
  KindSettings settings_;
};

TEST_F(PipelineTest, CopiesPrintAsSeparateJobsWithCopyNumbers) {
  Write(Own("r0Ad0001.ksr"), Template("{$REPORTNAME Поручение}", kCopyBand));
  TksDocPrint doc(PayOrder(), settings_);
  doc.values.Set("Номер", Value("17"));
  // Set after the object is built, the copy count still applies, so the object reads the settings
  // when it prints.
  settings_.copies = 3;
  doc.RefreshTemplates();
  doc.Print();
  ASSERT_EQ(backend_.printed.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // Copy i + 1 is stamped into COPY_N of the ith job.
    EXPECT_EQ(Texts(backend_.printed[i].pages[0])[0], "Экземпляр " + std::to_string(i + 1) + ", № 17");
    EXPECT_EQ(backend_.titles[i], "r0Ad0001");  // the job is named by the report
  }
  // After printing, the module keeps no current device.
  EXPECT_EQ(module_.current_device, nullptr);

  // A preview runs once, as copy 1.
  doc.Preview();
  ASSERT_EQ(backend_.previews.size(), 1u);
  EXPECT_EQ(Texts(backend_.previews[0].pages[0])[0], "Экземпляр 1, № 17");
}

// With nothing under REPORTS, the list falls back to the shipped template and gives its path.
TEST_F(PipelineTest, ShippedTemplatesServeWhenTheReportsFolderHasNone) {
  Write(Shipped("r0Ad0001.ksr"), Template("{$REPORTNAME Из поставки}", kCopyBand));
  TksDocPrint doc(PayOrder(), settings_);
  doc.RefreshTemplates();
  ASSERT_EQ(doc.Templates().Size(), 1u);
  EXPECT_EQ(doc.Templates().entries[0].path, Shipped("r0Ad0001.ksr").string());

  // The kind's folder is found whatever the case of its name.
  Write(dir_.path() / "REPORTS" / "ПЛАТЕЖНОЕ ПОРУЧЕНИЕ" / "мой.ksr", Template("", kCopyBand));
  // Once the own folder has a template the shipped one no longer shows, and a template without
  // REPORTNAME is named by its file stem.
  doc.RefreshTemplates();
  ASSERT_EQ(doc.Templates().Size(), 1u);
  EXPECT_EQ(doc.Templates().entries[0].name, "мой");
}

// The template breaks off inside an attribute, so loading it fails.
TEST_F(PipelineTest, BrokenTemplateFailsNamingItAndLeavesNoDevice) {
  Write(Own("r0Ad0001.ksr"), "<!-- {$REPORTNAME Сломан} -->\n<report><band type=\"title\" heig");
  TksDocPrint doc(PayOrder(), settings_);
  doc.RefreshTemplates();
  try {
    doc.Print();
    FAIL();
  } catch (const report::TemplateError& e) {
    // The error names the file, so the user knows which template to mend.
    EXPECT_NE(std::string(e.what()).find("r0Ad0001.ksr"), std::string::npos);
  }
  // The failed run leaves neither a device nor an active engine behind.
  EXPECT_EQ(module_.current_device, nullptr);
  EXPECT_FALSE(module_.engine_active);
  // The editor opens it all the same, so that it can be mended.
  doc.Design();
  ASSERT_EQ(backend_.opened.size(), 1u);
  EXPECT_EQ(backend_.opened[0], Own("r0Ad0001.ksr"));

  // A default report name that matches no template makes Print fail.
  settings_.default_report = "Нет такого";
  EXPECT_THROW(doc.Print(), Exception);
}

TEST_F(PipelineTest, BeforePrintAppliesTheKindsFontAndOptions) {
  // Обычный takes the kind's font and size; Шрифт, tagged FontNameFixed, keeps its name but not
  // its size; Номер, tagged PageNum, is dropped while page_num is false; Подпись, tagged
  // DecodeSign, is dropped once decode_sign is false. A tag may list several items separated by
  // semicolons.
  const std::string bands = R"(<band type="title" height="30">
      <text name="Обычный" x="0" y="0" width="80" height="5" font="Times New Roman" size="14">а</text>
      <text name="Шрифт" x="0" y="5" width="80" height="5" font="Times New Roman" size="14" tag="FontNameFixed">б</text>
      <text name="Номер" x="0" y="10" width="80" height="5" tag="x;PageNum">стр. [PAGE#]</text>
      <text name="Подпись" x="0" y="15" width="80" height="5" tag="DecodeSign;">Иванов</text>
    </band>)";
  Write(Own("r0Ad0001.ksr"), Template("{$REPORTNAME Обычный}", bands));
  // FONTSIZEFIXED ON makes this template keep its own font sizes.
  Write(Own("r0Ad0002.ksr"), Template("{$REPORTNAME Крупный} {$FONTSIZEFIXED ON}", bands));
  settings_.font_name = "Courier New";
  settings_.font_size = 12;
  settings_.page_num = false;
  TksDocPrint doc(PayOrder(), settings_);
  doc.RefreshTemplates();

  settings_.default_report = "Обычный";
  doc.Preview();
  const report::Page& page = backend_.previews.back().pages[0];
  EXPECT_EQ(FindText(page, "Обычный")->font.name, "Courier New");
  EXPECT_EQ(FindText(page, "Обычный")->font.size, 12);
  EXPECT_EQ(FindText(page, "Шрифт")->font.name, "Times New Roman");
  EXPECT_EQ(FindText(page, "Шрифт")->font.size, 12);
  EXPECT_EQ(FindText(page, "Номер"), nullptr);
  EXPECT_NE(FindText(page, "Подпись"), nullptr);

  settings_.default_report = kStandardReportName;  // the 0002 template
  settings_.decode_sign = false;
  doc.Preview();
  const report::Page& fixed = backend_.previews.back().pages[0];
  EXPECT_EQ(FindText(fixed, "Обычный")->font.size, 14);
  EXPECT_EQ(FindText(fixed, "Подпись"), nullptr);
  // The fixed-size flag of the last run is still in the module's flags afterwards.
  EXPECT_EQ(module_.current_flags, kFlagFontSizeFixed);
}

TEST_F(PipelineTest, MasterDatasetAndRangeEndFromAFunction) {
  // ДО sets the module's master range end from its argument and returns an empty value, so the
  // title prints an empty text.
  module_.functions.Register("ДО", 1, 1, [](report::FunctionCall& call) {
    Reports().master_range_end = call.Arg(0).AsInt();
    return Value();
  });
  Write(Own("r0Ad0001.ksr"), Template("{$REPORTNAME Строки}", R"(
    <band type="title" height="5"><text x="0" y="0" width="80" height="5">[ДО(2)]</text></band>
    <band type="masterdata" height="5" dataset="MASTER"><text x="0" y="0" width="80" height="5">[MASTER.NAME]</text></band>)"));
  Write(Own("r0Ad0000.ksr"), Template("{$REPORTNAME Все}", R"(
    <band type="masterdata" height="5" dataset="MASTER"><text x="0" y="0" width="80" height="5">[MASTER.NAME]</text></band>)"));
  report::MemoryDataset rows = report::test::Rows(4);
  TksDocPrint doc(PayOrder(), settings_);
  // prepare is handed each device before its run and points its master dataset at the four rows.
  doc.prepare = [&rows](TksCustomPrint& device) { device.master = &rows; };
  doc.RefreshTemplates();
  doc.Preview();
  // The title's empty text comes first, then only rows 1 and 2 because the range end is 2.
  EXPECT_EQ(Texts(backend_.previews.back().pages[0]), (std::vector<std::string>{"", "Строка 1", "Строка 2"}));
  // The next run starts without a range end.
  settings_.default_report = "Все";
  doc.Preview();
  EXPECT_EQ(Texts(backend_.previews.back().pages[0]).size(), 4u);
}

TEST_F(PipelineTest, UserDatasetsOpenOnlyTablesOfTheSchema) {
  std::vector<std::string> asked;
  // The opener records each request as table|tag|key and accepts only FIRM, returning a one-row
  // dataset.
  module_.SetTableOpener([&asked](const std::string& table, const std::string& tag, const Value& key) {
    asked.push_back(table + "|" + tag + "|" + key.AsString());
    if (table != "FIRM") throw Exception("Таблица \"" + table + "\" не входит в базу данных");
    auto ds = std::make_unique<report::MemoryDataset>(std::vector<std::string>{"FULLNAME"});
    ds->Append({Value("ООО \"Ромашка\"")});
    return ds;
  });
  // Slot 4 is past the four slots 0 to 3; 7 is refused as an unknown object and slot 1, not opened
  // yet, as a data object not found.
  EXPECT_THROW(module_.UserDataset(4), Exception);
  try {
    module_.UserDataset(7);
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Unknown object");
  }
  try {
    module_.UserDataset(1);
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Data object not found");
  }
  // Specs with path parts, a drive prefix or no table name are refused before the opener is ever
  // called.
  for (const char* spec : {"../../etc/passwd.X", "/tmp/FIRM.IPRIMARY", "C:FIRM.X", ".TAG"})
    EXPECT_THROW(module_.OpenUserTable(0, spec, Value(1)), Exception) << spec;
  EXPECT_TRUE(asked.empty());
  module_.OpenUserTable(9, "FIRM.IPRIMARY", Value(1));  // outside 0..3: ignored
  EXPECT_TRUE(asked.empty());

  // A template reaches the table through a registered function and Custom1.
  module_.functions.Register("ОТКРЫТЬ", 2, 2, [](report::FunctionCall& call) {
    Reports().OpenUserTable(1, call.Arg(0).AsString(), call.Arg(1));
    return Value();
  });
  Write(Own("r0Ad0001.ksr"), Template("{$REPORTNAME Фирма}", R"(
    <band type="title" height="5"><text x="0" y="0" width="80" height="5">[ОТКРЫТЬ('FIRM.IPRIMARY', 1005)]</text></band>
    <band type="masterdata" height="5" dataset="Custom1"><text x="0" y="0" width="80" height="5">[Custom1.FULLNAME]</text></band>)"));
  TksDocPrint doc(PayOrder(), settings_);
  doc.RefreshTemplates();
  doc.Preview();
  // The spec FIRM.IPRIMARY reaches the opener split at the dot into table and tag, with the key
  // 1005.
  EXPECT_EQ(asked, std::vector<std::string>{"FIRM|IPRIMARY|1005"});
  // Text 0 is the title's empty result, text 1 the firm's name read through Custom1.
  EXPECT_EQ(Texts(backend_.previews.back().pages[0])[1], "ООО \"Ромашка\"");
  // The run's tables are closed when it ends.
  EXPECT_THROW(module_.UserDataset(1), Exception);

  // A template that reads a slot nobody opened gets the message.
  Write(Own("r0Ad0002.ksr"), Template("{$REPORTNAME Пусто}", R"(
    <band type="masterdata" height="5" dataset="Custom2"><text x="0" y="0" width="80" height="5">[Custom2.X]</text></band>)"));
  doc.RefreshTemplates();
  try {
    doc.Preview();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("Data object not found"), std::string::npos) << e.what();
  }
}

// An export procedure recording its runs.
class TestProc : public TksProcPrint {
 public:
  // Counts Execute calls over all instances; it is reset to zero before it is checked.
  static inline int runs = 0;
  // A procedure is expected to run on a device that carries a document.
  void Execute(TksCustomPrint& device) override {
    ++runs;
    EXPECT_NE(device.document(), nullptr);
  }
};

// A procedure class whose factory makes a TestProc, captioned "Экспорт " plus its name.
ProcPrintClass Proc(const std::string& name, int type, bool archive) {
  return ProcPrintClass{
      name, type, archive, "Экспорт " + name, "", "", [] { return std::make_unique<TestProc>(); }};
}

TEST_F(PipelineTest, ExportProceduresAreFoundByTheirRegisteredName) {
  ProcPrintRegistry& r = module_.procedures;
  r.Register(Proc("TksC1", 10, true));
  r.Register(Proc("TksEPD", 10, true));
  r.Register(Proc("TksOne", 10, false));
  r.Register(Proc("TksOther", 20, true));
  // The key writes type 10 as the eight hex digits 0000000A, followed by the suffix for an archive
  // procedure.
  EXPECT_EQ(ProcPrintKey(10, true), "0000000Aarc");
  // The iterator yields the archive procedures of type 10 in the order registered, then keeps
  // returning nullptr.
  TksProcPrintIterator it(r, 10, true);
  EXPECT_EQ(it.Next()->cls.class_name, "TksC1");
  EXPECT_EQ(it.Next()->cls.class_name, "TksEPD");
  EXPECT_EQ(it.Next(), nullptr);
  EXPECT_EQ(it.Next(), nullptr);
  TksProcPrintIterator none(r, 30, false);
  EXPECT_EQ(none.Next(), nullptr);
  // ImageName is the class name in upper case.
  EXPECT_EQ(r.Entries()[0].cls.ImageName(), "TKSC1");

  TksDocPrint doc(PayOrder(), settings_);
  TestProc::runs = 0;
  // The lowercase name still finds TksEPD, so the lookup by name ignores case.
  auto device = CreateDevice(module_.devices, kDeviceProc, &doc, "tksepd");
  device->Print();
  EXPECT_EQ(TestProc::runs, 1);
  // A procedure device cannot preview.
  EXPECT_THROW(device->Preview(), Exception);
  // An unregistered name is accepted when the device is made and fails only when it prints.
  EXPECT_THROW(CreateDevice(module_.devices, kDeviceProc, &doc, "00C0FFEE")->Print(), Exception);
  // For kDeviceWord, making the device itself fails.
  EXPECT_THROW(CreateDevice(module_.devices, kDeviceWord, &doc, "x.docx"), Exception);
}

TEST_F(PipelineTest, ArchiveExportStartsTheWizardOnAnExportDevice) {
  TksDocPrint doc(PayOrder(), settings_);
  const ExportRequest request{10, &doc, 42};
  // With no wizard and no procedure, export is neither offered nor startable.
  EXPECT_FALSE(ExportOffered(module_, 10));  // neither wizard nor procedure
  EXPECT_THROW(StartExport(module_, request), Exception);

  int runs = 0;
  // The wizard checks what StartExport hands it: the document, the FTYPE and docuid values, a
  // current device carrying the document, and the standalone procedure flags; its second run
  // throws.
  module_.export_wizard = [&](const ExportRequest& r, TksVarList& values) {
    ++runs;
    EXPECT_EQ(r.document, &doc);
    EXPECT_EQ(values.Get("FTYPE"), Value(10));
    EXPECT_EQ(values.Get("docuid"), Value(int64_t{42}));
    EXPECT_EQ(module_.current_flags, kFlagStandalone | DeviceFlags(kDeviceProc));
    EXPECT_NE(module_.current_device, nullptr);
    EXPECT_EQ(module_.current_device->document(), &doc);
    if (runs == 2) throw Exception("отказ");
    return true;
  };
  // A procedure that works on single documents only, or of another type, offers nothing here.
  module_.procedures.Register(Proc("TksOne", 10, false));
  module_.procedures.Register(Proc("TksOther", 20, true));
  // Only a procedure of the same type that works on archives offers export.
  EXPECT_FALSE(ExportOffered(module_, 10));
  module_.procedures.Register(Proc("TksC1", 10, true));
  EXPECT_TRUE(ExportOffered(module_, 10));

  TksCustomPrint* before = module_.current_device;
  // Plays the flags of a job already running, which StartExport must give back.
  module_.current_flags = kFlagFontSizeFixed;
  EXPECT_TRUE(StartExport(module_, request));
  // The wizard's exception comes out of StartExport.
  EXPECT_THROW(StartExport(module_, request), Exception);
  EXPECT_EQ(runs, 2);
  // The flags and device of the job around it come back, also after a failure.
  EXPECT_EQ(module_.current_flags, kFlagFontSizeFixed);
  EXPECT_EQ(module_.current_device, before);
}

// A printable object with a fixed list, for the dialog.
class ListDocument : public TksDocPrint {
 public:
  using TksDocPrint::TksDocPrint;
  // The templates the dialog sees; RefreshTemplates leaves them as they are.
  TemplateList list;
  int refreshes = 0, prints = 0, previews = 0, designs = 0;
  void RefreshTemplates() override { ++refreshes; }
  const TemplateList& Templates() override { return list; }
  void Print() override { ++prints; }
  void Preview() override { ++previews; }
  // Design inserts a template at index 1, shifting the later entries, so the dialog's selection
  // can be seen to follow the name.
  void Design() override {
    ++designs;
    list.entries.insert(list.entries.begin() + 1, {"Новый", "/n.ksr", 0});
  }
};

TEST_F(PipelineTest, PrintDialogBehaviour) {
  ListDocument doc(PayOrder(), settings_);
  doc.list.entries = {{"Стандартный", "/a.ksr", 0},
                      {"Книга", "/b.xlsx", DeviceFlags(kDeviceExcel)},
                      {"Краткий", "/c.ksr", kFlagStandalone},
                      {"Странный", "/d", DeviceFlags(9)}};
  // The lowercase default still selects Краткий at index 2, so the match ignores case.
  settings_.default_report = "краткий";
  settings_.copies = 2;
  PrintDialogModel model(doc);
  model.Open();
  // Open refreshes the templates once.
  EXPECT_EQ(doc.refreshes, 1);
  EXPECT_EQ(model.Selected(), 2);
  EXPECT_EQ(model.Copies(), 2);
  // Of the three entries checked, only the kDeviceExcel one gets icon 1; the standalone entry and
  // unknown device 9 get 0.
  EXPECT_EQ(model.IconOf(1), 1);
  EXPECT_EQ(model.IconOf(2), 0);
  EXPECT_EQ(model.IconOf(3), 0);
  EXPECT_TRUE(model.PreviewEnabled());
  EXPECT_EQ(model.PrintCaption(), "Печать");

  // A kDeviceExcel template can only be exported: preview is disabled and does nothing, and the
  // print button reads Экспорт.
  model.Select(1);
  EXPECT_FALSE(model.PreviewEnabled());
  EXPECT_EQ(model.PrintCaption(), "Экспорт");
  model.Preview();
  EXPECT_EQ(doc.previews, 0);
  model.SetCopies(5);
  EXPECT_EQ(settings_.copies, 5);  // reaches the object at once
  // Cancel puts back the default report and copy count found at Open.
  model.Cancel();
  EXPECT_EQ(settings_.default_report, "краткий");
  EXPECT_EQ(settings_.copies, 2);

  // A name given to the dialog wins over the settings' default.
  PrintDialogModel chosen(doc, "Книга");
  chosen.Open();
  EXPECT_EQ(chosen.Selected(), 1);
  chosen.Select(0);
  chosen.Design();  // a new template appears; the selection stays on the name
  EXPECT_EQ(doc.designs, 1);
  EXPECT_EQ(chosen.Selected(), 0);
  // After the insertion Книга sits at index 2.
  chosen.Select(2);
  EXPECT_EQ(chosen.Templates().entries[2].name, "Книга");
  chosen.Print();
  EXPECT_EQ(doc.prints, 1);
  // Printing stores the printed template as the default report.
  EXPECT_EQ(settings_.default_report, "Книга");
  chosen.SetCopies(3);
  chosen.Accept();
  EXPECT_EQ(settings_.copies, 3);

  // FontSetup passes the kind's current font to the callback and, when it returns true, stores the
  // name and size it set.
  EXPECT_TRUE(chosen.FontSetup([](std::string& name, int& size) {
    EXPECT_EQ(name, "Arial");
    name = "Times New Roman";
    size = 12;
    return true;
  }));
  EXPECT_EQ(settings_.font_name, "Times New Roman");
  EXPECT_EQ(settings_.font_size, 12);
  chosen.PrinterSetup();
  EXPECT_EQ(backend_.setups, 1);

  // With no templates nothing can be printed, previewed or designed, and nothing is selected.
  doc.list.entries.clear();
  PrintDialogModel empty(doc);
  empty.Open();
  EXPECT_FALSE(empty.PrintEnabled());
  EXPECT_FALSE(empty.PreviewEnabled());
  EXPECT_FALSE(empty.DesignEnabled());
  EXPECT_EQ(empty.Selected(), -1);
}

}  // namespace
}  // namespace ks
