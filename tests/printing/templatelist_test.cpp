/*
 * Tests for building the list of report templates in a folder. ReadDirectives pulls {$KEY value}
 * pairs out of a text, and ScanTemplates turns the files of the given kinds into a TemplateList.
 * In that list a numbered template with directives can head the list as the standard one, and
 * names can be looked up without regard to case. Each test writes its files into a fresh TempDir
 * before scanning it.
 */
#include <gtest/gtest.h>

#include "printing/templatelist.h"
#include "support/tempdir.h"

namespace ks {
namespace {

using ks::test::TempDir;
using ks::test::WriteFile;

// Only .ksr files are listed, for the report device.
const std::vector<TemplateFileKind> kOurs = {{".ksr", kDeviceReport, true}};

// Builds a file whose directives sit in an XML comment ahead of the root element.
std::string Head(const std::string& directives) {
  return "<?xml version=\"1.0\"?>\n<!-- " + directives + " -->\n<report/>\n";
}

std::vector<std::string> Names(const TemplateList& list) {
  std::vector<std::string> out;
  for (const TemplateEntry& e : list.entries) out.push_back(e.name);
  return out;
}

TEST(TemplateListTest, DirectivesOfTheHead) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(ReadDirectives("{$REPORTNAME Счет на оплату} {$STANDALONE ON}"),
            (Pairs{{"REPORTNAME", "Счет на оплату"}, {"STANDALONE", "ON"}}));
  // Neither is kept: "{$ X}" has an empty key and "{$Y }" has an empty value.
  EXPECT_EQ(ReadDirectives("{$ X} {$Y }"), Pairs{});  // empty key, empty value
  EXPECT_EQ(ReadDirectives("{$A B C}"), (Pairs{{"A", "B C"}}));
  // With no space after the key there is no pair.
  EXPECT_EQ(ReadDirectives("{$NOSPACE}"), Pairs{});
  // A directive that starts after 4090 leading characters is not found.
  EXPECT_EQ(ReadDirectives(std::string(4090, ' ') + "{$LATE ON}"), Pairs{});
}

TEST(TemplateListTest, HighestNumberedTemplateWithADirectiveIsStandard) {
  TempDir dir;
  WriteFile(dir / "r0Ad0001.ksr", Head("{$REPORTNAME Платежка кратко}"));
  WriteFile(dir / "r0Ad0002.ksr", Head("{$REPORTNAME Платежка полностью}"));
  WriteFile(dir / "r0Ad0009.ksr", Head("без директив"));
  WriteFile(dir / "r0Bd0005.ksr", Head("{$REPORTNAME Чужой номер}"));
  WriteFile(dir / "архив писем.KSR", Head(""));
  WriteFile(dir / "старый.frf", "FRF binary");
  WriteFile(dir / "notes.txt", "");
  const TemplateList list = ScanTemplates("r0Ad", dir.path(), kOurs);
  // r0Ad0002 is the highest-numbered prefixed file with a directive, so it heads the list as
  // "Стандартный". r0Ad0009, which has no directive, and r0Bd0005, which has another prefix, keep
  // their file names. The .KSR file is listed despite the upper-case extension, while the .frf and
  // .txt files are not.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Стандартный", "r0Ad0009", "r0Bd0005", "архив писем",
                                                   "Платежка кратко"}));
  // The standard entry points at the file with the highest number, not at one found by its
  // REPORTNAME.
  EXPECT_EQ(list.entries[0].path, (dir / "r0Ad0002.ksr").string());
  EXPECT_TRUE(list.problems.empty());
  EXPECT_EQ(list.IndexOf("стандартный"), 0);
  // IndexOf and Find match names regardless of case, Cyrillic included.
  EXPECT_EQ(list.Find("ПЛАТЕЖКА КРАТКО")->path, (dir / "r0Ad0001.ksr").string());
}

TEST(TemplateListTest, NumberedTemplateWithoutDirectivesIsNeverStandard) {
  TempDir dir;
  WriteFile(dir / "r0Ad0001.ksr", Head(""));
  WriteFile(dir / "r0Ad0002.ksr", Head(""));
  EXPECT_EQ(Names(ScanTemplates("r0Ad", dir.path(), kOurs)),
            (std::vector<std::string>{"r0Ad0001", "r0Ad0002"}));
}

TEST(TemplateListTest, TiesOnTheNumberGoToTheLaterFileAndPrefixIgnoresCase) {
  TempDir dir;
  WriteFile(dir / "R0AD0002.ksr", Head("{$REPORTNAME Первый}"));
  WriteFile(dir / "r0ad0002.ksr", Head("{$REPORTNAME Второй}"));
  const TemplateList list = ScanTemplates("r0Ad", dir.path(), kOurs);
  // Two files with the same number differ only in case; the one scanned later becomes the standard
  // entry, and the other keeps its REPORTNAME.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Стандартный", "Первый"}));
  EXPECT_EQ(list.entries[0].path, (dir / "r0ad0002.ksr").string());
}

TEST(TemplateListTest, FlagsFromDirectivesAndDeviceKinds) {
  TempDir dir;
  WriteFile(dir / "a.ksr", Head("{$FONTSIZEFIXED ON}{$FONTNAMEFIXED ON}{$STANDALONE ON}"));
  WriteFile(dir / "b.ksr", Head("{$FONTSIZEFIXED on} {$fontnamefixed ON}"));
  WriteFile(dir / "c.xlsx", "{$STANDALONE ON}");
  const std::vector<TemplateFileKind> with_office = {{".ksr", kDeviceReport, true},
                                                     {".xlsx", kDeviceExcel, false}};
  const TemplateList list = ScanTemplates("r0Ad", dir.path(), with_office);
  ASSERT_EQ(list.Size(), 3u);
  // The file with all three directives set to ON is expected to give 7; "on" and the lower-case
  // key give 0. The workbook file is expected to give 256 although it also says STANDALONE ON.
  EXPECT_EQ(list.Find("a")->flags, 7);
  EXPECT_EQ(list.Find("b")->flags, 0);  // values and keys are compared exactly
  EXPECT_EQ(list.Find("c")->flags, 256);
  // Without the workbook device its files are not listed.
  EXPECT_EQ(ScanTemplates("r0Ad", dir.path(), kOurs).Size(), 2u);
}

TEST(TemplateListTest, MissingFolderListsNothing) {
  TempDir dir;
  // A missing folder yields an empty list, and HasTemplates is false. Any file with a listed
  // extension in any case, even an empty one, makes HasTemplates true.
  EXPECT_TRUE(ScanTemplates("r0Ad", dir / "нет", kOurs).Empty());
  EXPECT_FALSE(HasTemplates(dir / "нет", kOurs));
  WriteFile(dir / "x.KSR", "");
  EXPECT_TRUE(HasTemplates(dir.path(), kOurs));
}

}  // namespace
}  // namespace ks
