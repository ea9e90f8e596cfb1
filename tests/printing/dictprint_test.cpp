/*
 * Checks dictionary printing: every printable dictionary must find a list template that parses and
 * prepares over an empty list. A user's own template in the reports folder replaces the shipped
 * ones, and copies and the default report are kept in one settings section per dictionary. The
 * fixture clears the global settings before and after each test and registers the print devices
 * and standard functions. It also points the reports folder at a temporary directory and the
 * shipped templates at the source tree.
 */
#include <gtest/gtest.h>

#include "base/errors.h"
#include "base/settings.h"
#include "printing/dictprint.h"
#include "printing/report/standardfunctions.h"
#include "printing/reportdevice.h"
#include "printing/reportmodule.h"
#include "reportfixture.h"
#include "support/tempdir.h"

namespace ks {
namespace {

class DictPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings().Clear();
    RegisterPrintDevices(module_);
    report::RegisterStandardFunctions(module_.functions);
    module_.backend = nullptr;
    // The folder is computed on each call, so templates a test writes under the temporary
    // directory are found.
    module_.reports_folder = [this] { return dir_.path() / "REPORTS"; };
    module_.shipped_templates = std::filesystem::path(KS_SOURCE_DIR_FOR_TESTS) / "templates";
  }
  void TearDown() override { Settings().Clear(); }

  ks::test::TempDir dir_;
  TdtmReports module_;
  ScopedReports scoped_{module_};
};

TEST_F(DictPrintTest, EveryPrintableDictionaryShipsAListTemplate) {
  for (const DictPrintEntry& e : PrintableDictionaries()) {
    TksDictPrint doc(e.name);
    doc.RefreshTemplates();
    ASSERT_FALSE(doc.Templates().Empty()) << e.name;
    // Listed under the file name: no template of a dictionary is "Стандартный".
    EXPECT_NE(doc.Templates().entries[0].name, "Стандартный") << e.name;
    EXPECT_TRUE(doc.Templates().problems.empty()) << e.name;
    // The template reads and prepares over an empty list.
    const auto& path = doc.Templates().entries[0].path;
    const report::ReportTemplate tpl = report::ParseReportTemplate(ks::test::ReadFile(path), path);
    report::test::Engine engine;
    report::MemoryDataset empty;
    engine.input.datasets.Add("MASTER", &empty);
    EXPECT_NO_THROW(report::PrepareReport(tpl, engine.input)) << e.name;
  }
  // Lookup works by a lower-case table name and by an upper-case dictionary name; LINES has no
  // entry and gives null.
  EXPECT_EQ(FindPrintableDictionary("bank")->name, std::string("Справочник банков"));
  EXPECT_EQ(FindPrintableDictionary("ФИРМЫ")->table, std::string("FIRM"));
  EXPECT_EQ(FindPrintableDictionary("LINES"), nullptr);
}

TEST_F(DictPrintTest, OwnTemplatesWinAndSettingsLiveInTheirSection) {
  const auto folder = dir_.path() / "REPORTS" / "Справочники" / "Должности";
  std::filesystem::create_directories(folder);
  ks::test::WriteFile(
      folder / "Мой список.ksr",
      report::test::Ksr(
          R"(<band type="title" height="10"><text x="0" y="0" width="50" height="10">[DICTNAME]</text></band>)"));
  TksDictPrint doc("Должности");
  doc.RefreshTemplates();
  // A single entry shows that the own template replaces the shipped one instead of joining it.
  ASSERT_EQ(doc.Templates().Size(), 1u);
  EXPECT_EQ(doc.Templates().entries[0].name, "Мой список");

  // Before anything is saved, the defaults are one copy and Arial.
  EXPECT_EQ(doc.GetCopies(), 1);
  EXPECT_EQ(doc.GetFontName(), "Arial");
  doc.SetCopies(3);
  doc.SetReportName("Мой список");
  // The section is "DICTPRINT." followed by the dictionary's name.
  EXPECT_EQ(Settings().ReadInteger("DICTPRINT.Должности", "COPIES", 0), 3);
  EXPECT_EQ(Settings().ReadString("DICTPRINT.Должности", "DEFAULTREPORT"), "Мой список");
  // Dictionary reports have no report definition, and asking for one throws with a fixed message.
  EXPECT_FALSE(doc.HasReportDef());
  try {
    doc.GetReportDef();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "function ReportDef undefined for dictionary reports");
  }
}

}  // namespace
}  // namespace ks
