/*
 * Tests how the settings file is chosen, read and written, how folder values are stored and
 * resolved, and how NormalizeShellKeys fills in and repairs settings. ChooseIniFile works on a
 * parsed CommandLine. LoadIniFile and SaveIniFile move a SettingsImage to and from disk. The
 * folder helpers relate paths to the program folder. LoadSettingsTest fixes the clock at noon on
 * 12 December 2026 and registers the document kinds, which NormalizeShellKeys is given.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/clock.h"
#include "base/codepage.h"
#include "base/date.h"
#include "base/settingkeys.h"
#include "documents/kinds.h"
#include "shell/helpmap.h"
#include "shell/inifile.h"
#include "shell/loadsettings.h"
#include "shell/programfolder.h"
#include "support/tempdir.h"

namespace ks {
namespace {
namespace fs = std::filesystem;
using test::TempDir;

// Without switches, the program folder's ks.ini is used. /i names a file in that folder, and the
// last /i wins. --ini-file gives a path used as it stands and beats /i. A /i with no value falls
// back to the default.
TEST(IniFile, ChoiceOfTheFile) {
  const fs::path program = "/opt/prog";
  struct Case {
    std::vector<std::string> params;
    fs::path file;
  } cases[] = {
      {{}, "/opt/prog/ks.ini"},
      {{"/i", "other.ini"}, "/opt/prog/other.ini"},
      {{"--ini-file", "other.ini"}, "other.ini"},
      {{"--ini-file", "x.ini", "/i", "other.ini"}, "x.ini"},  // --ini-file wins
      {{"/i", "a.ini", "/i", "b.ini"}, "/opt/prog/b.ini"},
      {{"/i"}, "/opt/prog/ks.ini"},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseIniFile(program, ParseCommandLine(c.params)), c.file);
}

// Input in CP1251 and in UTF-8 both load. Saving writes CP1251 with CRLF line ends and a blank
// line after each section.
TEST(IniFile, ReadsCp1251OrUtf8AndWritesCp1251WithCrLf) {
  TempDir dir;
  test::WriteFile(dir / "a.ini", Utf8ToCp1251("[DEFAULTS]\r\nDEFUSER=Иванов\r\n"));
  test::WriteFile(dir / "b.ini", "[DEFAULTS]\nDEFUSER=Петров\n");
  SettingsImage a, b;
  LoadIniFile(dir / "a.ini", a);
  LoadIniFile(dir / "b.ini", b);
  EXPECT_EQ(a.ReadString("DEFAULTS", "DEFUSER"), "Иванов");
  EXPECT_EQ(b.ReadString("DEFAULTS", "DEFUSER"), "Петров");

  SaveIniFile(dir / "c.ini", a);
  EXPECT_EQ(test::ReadFile(dir / "c.ini"), Utf8ToCp1251("[DEFAULTS]\r\nDEFUSER=Иванов\r\n\r\n"));
  // A value CP1251 cannot hold is kept by writing the file as UTF-8.
  a.WriteString("DEFAULTS", "DEFUSER", "漢字");
  SaveIniFile(dir / "c.ini", a);
  SettingsImage c;
  LoadIniFile(dir / "c.ini", c);
  EXPECT_EQ(c.ReadString("DEFAULTS", "DEFUSER"), "漢字");

  // Loading a missing file leaves the image empty rather than keeping what it held.
  SettingsImage missing;
  missing.WriteInteger("X", "Y", 1);
  LoadIniFile(dir / "none.ini", missing);
  EXPECT_TRUE(missing.Sections().empty());
}

// With no templates folder beside the executable, the source tree's folder is used. A templates
// folder beside the executable is taken over that. share/dokumentor/templates next to bin wins
// over both.
TEST(FolderValues, ShippedTemplatesInstalledBesideOrFromTheSourceTree) {
  TempDir dir;
  const fs::path exe = dir / "bin" / "dokumentor";
  fs::create_directories(exe.parent_path());
  // Nothing beside the program: the source tree's templates.
  EXPECT_EQ(ShippedTemplatesFolder(exe).filename(), "templates");
  EXPECT_TRUE(fs::exists(ShippedTemplatesFolder(exe) / "README.md"));

  fs::create_directories(dir / "bin" / "templates");
  EXPECT_EQ(ShippedTemplatesFolder(exe), dir / "bin" / "templates");
  const fs::path installed = dir / "share" / "dokumentor" / "templates";
  fs::create_directories(installed);
  EXPECT_EQ(ShippedTemplatesFolder(exe), installed);
  // The guide comes the same way.
  EXPECT_TRUE(fs::exists(HelpIndex(ShippedHelpFolder(exe))));
}

// A value inside the program folder, compared without case, is stored as the relative rest without
// its trailing slash. Other absolute paths lose only a trailing slash. Relative values, and a
// sibling folder whose name merely starts the same, are stored unchanged. A drive letter and a
// leading slash both count as absolute.
TEST(FolderValues, StoredRelativeInsideTheProgramFolder) {
  const fs::path program = "/home/u/.local/share/dokumentor";
  struct Case {
    const char* value;
    const char* stored;
  } cases[] = {
      {"/home/u/.local/share/dokumentor/DATABASE/", "DATABASE"},
      {"/HOME/U/.LOCAL/SHARE/DOKUMENTOR/Data", "Data"},  // inside, compared without case
      {"/srv/shared/Data/", "/srv/shared/Data"},
      {"DATABASE", "DATABASE"},
      {"./db", "./db"},
      {"/home/u/.local/share/dokumentor2/db", "/home/u/.local/share/dokumentor2/db"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeFolderValue(c.value, program), c.stored) << c.value;
  EXPECT_TRUE(IsAbsoluteFolderValue("C:\\DATA"));
  EXPECT_TRUE(IsAbsoluteFolderValue("/data"));
  EXPECT_FALSE(IsAbsoluteFolderValue(".\\data"));
  EXPECT_FALSE(IsAbsoluteFolderValue("data"));
}

// An existing folder is found whatever the case of the value, and a missing one is joined as
// given. When two spellings exist, the value is also joined as given, matching neither.
TEST(FolderValues, ResolvedToAnExistingFolderWhateverItsCase) {
  TempDir dir;
  fs::create_directories(dir / "Database");
  EXPECT_EQ(ResolveFolderValue("DATABASE", dir.path()), dir / "Database");
  EXPECT_EQ(ResolveFolderValue("Database", dir.path()), dir / "Database");
  EXPECT_EQ(ResolveFolderValue("NEW", dir.path()), dir / "NEW");
  fs::create_directories(dir / "database");  // two spellings: no silent choice
  EXPECT_EQ(ResolveFolderValue("DATABASE", dir.path()), dir / "DATABASE");
}

class LoadSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterDocumentKinds(kinds_); }
  KindRegistry kinds_;
  TempDir dir_;
  FixedClock clock_{EncodeDate(2026, 12, 12) + 0.5};
  ScopedClock scoped_{clock_};
};

// A non-numeric DEFNDS becomes 18 and a bad MAXCOUNT becomes 7, while valid values stay. The path
// keys get defaults, DEFEPDPATH becomes the folder passed in, DefPayPeriodMonth takes the clock's
// month, 12, and the document tab order gets a full default list ending in 0.
TEST_F(LoadSettingsTest, DefaultsAreMaterialisedAndBadValuesReplaced) {
  SettingsImage ini;
  ini.Parse(
      "[DEFAULTS]\nDEFNDS=abc\nDEFMODELID=12\n[AUTOSAVE]\nLAST1=99999\nMAXCOUNT=x\n"
      "[GLOBAL]\nSESSION=77\n");
  NormalizeShellKeys(ini, dir_.path(), kinds_);
  EXPECT_EQ(ini.ReadFloat("DEFAULTS", "DEFNDS", -1), 18);
  EXPECT_EQ(ini.ReadInteger("DEFAULTS", "DEFMODELID", -1), 12);
  EXPECT_EQ(ini.ReadInteger("AUTOSAVE", "MAXCOUNT", -1), 7);
  EXPECT_EQ(ini.ReadFloat("AUTOSAVE", "LAST1", 0), EncodeDate(2026, 12, 12));  // future -> today
  EXPECT_EQ(ini.ReadInteger("GLOBAL", "SESSION", -1), 77);
  EXPECT_EQ(ini.ReadString("PATH", "DATABASE"), "DATABASE");
  EXPECT_EQ(ini.ReadString("PATH", "REPORTS"), "REPORTS");
  EXPECT_EQ(ini.ReadString("DEFAULTS", "DEFEPDPATH"), dir_.str());
  EXPECT_EQ(ini.ReadInteger("PAYWIZARD", "DefPayPeriodMonth", 0), 12);
  EXPECT_EQ(ini.ReadString("VIEW", "DOCSHEETORDER"),
            "0010;0020;0030;0040;0050;0060;0070;0080;0090;0100;0110;0120;0140;0150;0160;0170;0");
  EXPECT_FALSE(ini.HasKey("DEFAULTS", "FASTLOCATE2"));  // read-only keys stay out

  // An empty image gets a generated session number from 0 to 2147483646.
  SettingsImage fresh;
  NormalizeShellKeys(fresh, dir_.path(), kinds_);
  const int64_t session = fresh.ReadInteger("GLOBAL", "SESSION", -1);
  EXPECT_GE(session, 0);
  EXPECT_LT(session, 2147483647);
}

// A reports folder is kept, stored relative to the program folder, only while it holds a subfolder
// for every kind's full caption. Removing one subfolder brings back the default REPORTS.
TEST_F(LoadSettingsTest, ReportsFolderFallsBackWhenAKindFolderIsMissing) {
  const fs::path reports = dir_ / "MyReports";
  for (const DocKind& k : kinds_.kinds()) fs::create_directories(reports / k.full_caption);
  SettingsImage ini;
  ini.WriteString("PATH", "REPORTS", reports.string());
  NormalizeShellKeys(ini, dir_.path(), kinds_);
  EXPECT_EQ(ini.ReadString("PATH", "REPORTS"), "MyReports");

  fs::remove(reports / "Договор");
  NormalizeShellKeys(ini, dir_.path(), kinds_);
  EXPECT_EQ(ini.ReadString("PATH", "REPORTS"), "REPORTS");
}

}  // namespace
}  // namespace ks
