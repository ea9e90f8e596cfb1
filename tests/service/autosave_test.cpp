// Autosaves: their names, the interval, rotation and renumbering (with a
// fixed clock), the newest one, and the silent skip while another program
// uses the data.
#include "service/autosave.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <ctime>

#include "base/clock.h"
#include "base/date.h"
#include "base/settingkeys.h"
#include "service/servicefixture.h"
#include "shell/database.h"
#include "shell/dataservice.h"

namespace ks {
namespace {
namespace fs = std::filesystem;

// Only a lowercase "ls", exactly six uppercase hexadecimal digits and a lowercase ".zip" make an
// autosave name. Other case, a wrong digit count, non-hex letters and any suffix all disqualify
// the name.
TEST(AutosaveNames, OnlyTheExactFormCounts) {
  const std::pair<const char*, bool> cases[] = {
      {"ls000001.zip", true},  {"lsFFFFFF.zip", true},   {"ls0A9F00.zip", true},
      {"LS000001.ZIP", false}, {"ls000001.ZIP", false},  {"Ls000001.zip", false},
      {"ls00000a.zip", false}, {"ls0000001.zip", false}, {"ls00001.zip", false},
      {"ls00000G.zip", false}, {"bk040305.zip", false},  {"ls000001.zip.tmp-1", false},
  };
  for (const auto& [name, valid] : cases) EXPECT_EQ(IsAutosaveName(name), valid) << name;
  EXPECT_EQ(NextAutosaveName({}), "ls000001.zip");
  // The next name is one more than the greatest, in hexadecimal: 00000F plus 1 gives 000010.
  EXPECT_EQ(NextAutosaveName({"ls000001.zip", "ls00000F.zip"}), "ls000010.zip");
  // FFFFFE still leaves room for FFFFFF; the step past that is covered by
  // RenumbersAfterTheLastName.
  EXPECT_EQ(NextAutosaveName({"lsFFFFFE.zip"}), "lsFFFFFF.zip");
}

class AutosaveTest : public test::ServiceTest {
 protected:
  void SetUp() override {
    test::ServiceTest::SetUp();
    // Storing yesterday as the last autosave day makes the first call in each test due. Opening
    // with rows and then closing leaves data to archive.
    Settings().WriteDate(keys::kAutoSaveLast1.section, keys::kAutoSaveLast1.key, day_ - 1);
    OpenWithRows();
    CloseDatabase();
  }
  std::vector<std::string> Names() const { return ListAutosaves(Backups()); }
  void Existing(const std::vector<std::string>& names) {
    fs::create_directories(Backups());
    for (const std::string& n : names) test::WriteFile(Backups() / n, n);
  }
  double Last1() const {
    return Settings().ReadDate(keys::kAutoSaveLast1.section, keys::kAutoSaveLast1.key, 0);
  }

  // Dates are day numbers, and the clock stands at day_ + 0.5. Whole-day offsets therefore land on
  // the following days.
  const int day_ = EncodeDate(2024, 5, 20);
  FixedClock clock_{day_ + 0.5};
  ScopedClock scoped_clock_{clock_};
};

TEST_F(AutosaveTest, OncePerIntervalOfDays) {
  const auto first = Autosave();
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, Backups() / "ls000001.zip");
  EXPECT_EQ(Last1(), day_);
  EXPECT_FALSE(test::ReadZip(*first).empty());
  EXPECT_FALSE(Autosave());  // the same day again
  clock_.Set(day_ + 1.2);
  EXPECT_EQ(Autosave(), std::optional(Backups() / "ls000002.zip"));
  // Only the day is stored, without the time: day_ + 1.2 records day_ + 1.
  EXPECT_EQ(Last1(), day_ + 1);

  Set(keys::kAutoSaveInterval, 3);
  clock_.Set(day_ + 3.5);
  // With an interval of 3, day_ + 3.5 is only two days after the save on day_ + 1, so nothing is
  // written. day_ + 4.5 is three days after and does write.
  EXPECT_FALSE(Autosave());
  clock_.Set(day_ + 4.5);
  EXPECT_TRUE(Autosave());

  Set(keys::kAutoSaveInterval, 0);  // every exit
  EXPECT_TRUE(Autosave());
  EXPECT_TRUE(Autosave());
  Set(keys::kAutoSaveEnabled, false);
  EXPECT_FALSE(Autosave());
  // The five archives come from day_, day_ + 1, day_ + 4 and the two interval-0 calls; the
  // disabled call adds none.
  EXPECT_EQ(Names().size(), 5u);
}

TEST_F(AutosaveTest, KeepsMaxCountNewest) {
  Existing({"ls000001.zip", "ls000002.zip", "ls000003.zip", "ls000004.zip", "ls000005.zip", "ls000006.zip",
            "ls000007.zip", "LS000001.ZIP", "notes.txt"});
  // Seven existing autosaves plus the new one leave seven kept, so ls000001.zip, the smallest,
  // goes. LS000001.ZIP and notes.txt do not have the exact form and are not touched.
  ASSERT_TRUE(Autosave());
  EXPECT_EQ(Names(), (std::vector<std::string>{"ls000002.zip", "ls000003.zip", "ls000004.zip", "ls000005.zip",
                                               "ls000006.zip", "ls000007.zip", "ls000008.zip"}));
  EXPECT_TRUE(fs::exists(Backups() / "LS000001.ZIP"));  // not an autosave
  EXPECT_TRUE(fs::exists(Backups() / "notes.txt"));

  Set(keys::kAutoSaveMaxCount, 2);
  Set(keys::kAutoSaveInterval, 0);
  ASSERT_TRUE(Autosave());
  EXPECT_EQ(Names(), (std::vector<std::string>{"ls000008.zip", "ls000009.zip"}));
  Set(keys::kAutoSaveMaxCount, 0);  // the archive just written stays all the same
  ASSERT_TRUE(Autosave());
  EXPECT_EQ(Names(), (std::vector<std::string>{"ls00000A.zip"}));
}

TEST_F(AutosaveTest, RenumbersAfterTheLastName) {
  Existing({"lsFFFFFD.zip", "lsFFFFFE.zip"});
  const auto archive = Autosave();
  ASSERT_TRUE(archive);
  // No name fits after lsFFFFFE.zip, so the existing autosaves are renumbered from ls000000.zip in
  // their old order. The new archive takes the next number.
  EXPECT_EQ(*archive, Backups() / "ls000002.zip");
  EXPECT_EQ(Names(), (std::vector<std::string>{"ls000000.zip", "ls000001.zip", "ls000002.zip"}));
  // Renumbering moves the files: each keeps its content, which is the old name written by
  // Existing.
  EXPECT_EQ(test::ReadFile(Backups() / "ls000000.zip"), "lsFFFFFD.zip");
  EXPECT_EQ(test::ReadFile(Backups() / "ls000001.zip"), "lsFFFFFE.zip");
  EXPECT_FALSE(test::ReadZip(Backups() / "ls000002.zip").empty());
  Set(keys::kAutoSaveInterval, 0);
  EXPECT_EQ(Autosave(), std::optional(Backups() / "ls000003.zip"));
}

TEST_F(AutosaveTest, SkippedSilentlyWhileAnotherProgramUsesTheData) {
  {
    test::OtherProgram other(Data() / "FIRM.DBF");
    // While another program holds FIRM.DBF, no archive is made, nothing is shown and the last-save
    // day stays. The call after release is therefore still due.
    EXPECT_FALSE(Autosave());
  }
  EXPECT_TRUE(ui_.shown.empty());
  EXPECT_TRUE(Names().empty());
  EXPECT_EQ(Last1(), day_ - 1);
  EXPECT_TRUE(Autosave());
}

TEST_F(AutosaveTest, TheNewestIsTheGreatestName) {
  EXPECT_FALSE(NewestAutosave(Backups()));
  Existing({"ls000003.zip", "ls00000A.zip", "LS00000F.ZIP"});
  // Its file date, in local time.
  const std::time_t when = 1700000000;
  const timeval times[2] = {{when, 0}, {when, 0}};
  // Sets the modification time of ls00000A.zip to a known instant. The expected date is that
  // instant's calendar day in local time.
  ASSERT_EQ(utimes((Backups() / "ls00000A.zip").c_str(), times), 0);
  std::tm tm{};
  localtime_r(&when, &tm);
  const auto newest = NewestAutosave(Backups());
  ASSERT_TRUE(newest);
  // The greatest exact name beats ls000003.zip, and LS00000F.ZIP is ignored despite its larger
  // digits.
  EXPECT_EQ(newest->path, Backups() / "ls00000A.zip");
  EXPECT_EQ(newest->date, EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday));
}

}  // namespace
}  // namespace ks
