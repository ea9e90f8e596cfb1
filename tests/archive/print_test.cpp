// The archive list as a printable object: where its templates come from,
// and what a print job gets (variables always, the document list as master
// data unless the template is STANDALONE).
#include "archive/archiveprint.h"

#include <fstream>

#include "archivefixture.h"
#include "printing/reportdevice.h"
#include "support/tempdir.h"

namespace ks::test {
namespace {

// Creates any missing folders, then writes a minimal template with the given directives inside an
// XML comment at its head.
void WriteTemplate(const std::filesystem::path& file, const std::string& directives) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- " << directives
                      << " -->\n<report version=\"1\" title=\"x\"><page size=\"A4\"/></report>\n";
}

// scoped_ is declared after module_ because it is built from it, and members are constructed in
// declaration order.
class ArchivePrintTest : public ArchiveTest {
 protected:
  ArchivePrintTest() {
    RegisterPrintDevices(module_);
    module_.shipped_templates = dir_.path();
  }
  // Refreshes the template list first, then returns each path relative to the temporary folder, so
  // the expectations do not depend on where that folder is.
  std::vector<std::string> Paths(TArchivePrint& print) {
    print.RefreshTemplates();
    std::vector<std::string> out;
    for (const TemplateEntry& e : print.Templates().entries)
      out.push_back(std::filesystem::path(e.path).lexically_relative(dir_.path()).string());
    return out;
  }

  TempDir dir_;
  TdtmReports module_;
  ScopedReports scoped_{module_};
  KindSettings settings_;
};

// A kind with no list templates of its own falls back to the shared Список folder; its document
// template is not counted. Once the kind has its own list template, only that one is listed, and
// its entry is named "Стандартный", not "Мой" from its REPORTNAME.
TEST_F(ArchivePrintTest, TheSharedRegisterServesAKindWithoutListTemplatesOfItsOwn) {
  WriteTemplate(dir_.path() / "Список" / "Реестр документов.ksr", "{$REPORTNAME Реестр документов}");
  // A document template of the kind is no list template.
  WriteTemplate(dir_.path() / Kind(kSchet).full_caption / "r28d0001.ksr", "{$REPORTNAME Счет}");
  ArchiveFolder f(m(), Kind(kSchet), kDocumentsFolder, 1);
  TArchivePrint print(f, settings_, "/data");
  EXPECT_EQ(Paths(print), (std::vector<std::string>{"Список/Реестр документов.ksr"}));

  WriteTemplate(dir_.path() / Kind(kSchet).full_caption / "Список" / "r28a0002.ksr", "{$REPORTNAME Мой}");
  EXPECT_EQ(Paths(print), (std::vector<std::string>{Kind(kSchet).full_caption + "/Список/r28a0002.ksr"}));
  EXPECT_EQ(print.Templates().entries[0].name, "Стандартный");
}

// Both runs set DOCKIND and I_TYPE. Without STANDALONE, the device's master data is the print's
// document list: three invoices from both firms, with firm Альфа before Бета and the undated one
// before the dated one within Альфа. The payment order is left out. With STANDALONE, there is no
// master and the list stays empty.
TEST_F(ArchivePrintTest, AJobGetsTheVariablesAndTheSortedListUnlessStandalone) {
  const int64_t a = AddFirm("Альфа"), b = AddFirm("Бета");
  const int64_t late =
      AddDoc(kSchet, "2", {{"FIRM", Value(a)}, {"FDATE", D(2024, 5, 2)}, {"FSUM", Value(7.5)}});
  const int64_t other = AddDoc(kSchet, "1", {{"FIRM", Value(b)}, {"FDATE", D(2024, 1, 1)}});
  const int64_t undated = AddDoc(kSchet, "3", {{"FIRM", Value(a)}});
  AddDoc(kPayOrder, "9", {{"FIRM", Value(a)}});  // another kind
  ArchiveFolder f(m(), Kind(kSchet), kDocumentsFolder, 1);
  // Firm 0 puts no limit on the firm, which is why documents of both firms appear below.
  f.SetFilter({.firm = 0});
  TArchivePrint print(f, settings_, "/data");

  struct Case {
    int flags;
    std::vector<int64_t> uids;  // empty: no master data
  };
  for (const Case& c : {Case{0, {undated, late, other}}, Case{kFlagStandalone, {}}}) {
    SCOPED_TRACE(c.flags);
    Reports().current_flags = c.flags;
    TksReportPrint device(&print, "unused.ksr");
    print.prepare(device);
    Value v;
    ASSERT_TRUE(print.GetValue("DOCKIND", v));
    EXPECT_EQ(v, Value(Kind(kSchet).full_caption));
    ASSERT_TRUE(print.GetValue("I_TYPE", v));
    EXPECT_EQ(v, Value(int64_t{kSchet}));
    if (c.uids.empty()) {
      EXPECT_EQ(device.master, nullptr);
      EXPECT_EQ(print.DocumentList().RowCount(), 0u);
      continue;
    }
    ASSERT_EQ(device.master, &print.DocumentList());
    std::vector<int64_t> uids;
    for (device.master->First(); !device.master->Eof(); device.master->Next())
      uids.push_back(device.master->Field("UID").AsInt());
    EXPECT_EQ(uids, c.uids);
    device.master->First();
    EXPECT_TRUE(device.master->Field("FDATE").IsNull());  // undated goes first, without a date
    device.master->Next();
    EXPECT_EQ(device.master->Field("FDATE"), D(2024, 5, 2));
    EXPECT_EQ(device.master->Field("FSUM"), Value(7.5));
    EXPECT_EQ(device.master->Field("FIRM"), Value("Альфа"));
    EXPECT_EQ(device.master->Field("FIRMID"), Value(a));
  }
  // current_flags lives in the shared Reports() object, so it is reset here to keep later tests
  // from inheriting STANDALONE.
  Reports().current_flags = 0;
}

}  // namespace
}  // namespace ks::test
