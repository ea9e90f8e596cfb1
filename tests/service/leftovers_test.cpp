// What an interrupted operation leaves in the data folder (work folders,
// parked originals, work files) is never deleted: `check` names it, and
// the next pack or restore first undoes a swap left pending and then moves
// its work folder aside into NNNNNNNN.old, saying where.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <sstream>

#include "base/userinterface.h"
#include "service/backup.h"
#include "shell/cli.h"
#include "shell/cli_dicts.h"
#include "shell/cli_service.h"
#include "shell/cli_storage.h"
#include "storage/fileswap.h"
#include "storage/folderops.h"
#include "support/tempdir.h"

namespace ks {
namespace {
namespace fs = std::filesystem;

struct CliRun {
  int rc;
  std::string out, err;
};

class Leftovers : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_DATA_HOME", home_.str().c_str(), 1);
    ASSERT_EQ(Run({"init"}).rc, 0);
    ASSERT_EQ(Run({"firm", "add", "SHRTNAME=Первая"}).rc, 0);
  }
  fs::path Data() const { return home_ / "DATA"; }

  CliRun Run(std::vector<std::string> argv) {
    argv.insert(argv.begin(), {"--data", Data().string()});
    CliRegistry registry;
    RegisterStorageCommands(registry);
    RegisterDictionaryCommands(registry);
    RegisterServiceCommands(registry);
    // The tool's messages and progress go to the process's standard error.
    std::ostringstream out, err;
    std::streambuf* const stderr_buffer = std::cerr.rdbuf(err.rdbuf());
    const int rc = RunCli(argv, registry, home_ / "bin" / "dokumentor-cli", out, err);
    std::cerr.rdbuf(stderr_buffer);
    return {rc, out.str(), err.str()};
  }

  std::string Firms() { return Run({"dump", "FIRM"}).out; }

  test::TempDir home_;
};

TEST_F(Leftovers, CheckNamesEveryKindAndStillPasses) {
  const fs::path files[] = {Data() / "DOC.FPT.pack", Data() / "FIRM.dbr",
                            Data() / "restore.tmp" / "old" / "FIRM.DBF", Data() / "pack.tmp" / "DOC.DBF"};
  for (const fs::path& f : files) {
    fs::create_directories(f.parent_path());
    test::WriteFile(f, "единственная копия");
  }
  fs::create_directories(Data() / "restruct.tmp");  // not a leftover of these operations
  const CliRun check = Run({"check"});
  EXPECT_EQ(check.rc, 0) << check.err;
  for (const char* name : {"DOC.FPT.pack", "FIRM.dbr", "restore.tmp", "pack.tmp"})
    EXPECT_NE(check.err.find("Остались файлы прерванной операции: " + (Data() / name).string()),
              std::string::npos)
        << name << "\n"
        << check.err;
  for (const fs::path& f : files) EXPECT_EQ(test::ReadFile(f), "единственная копия") << f;
}

// A work folder a command needs is moved aside, whole, and the command runs.
TEST_F(Leftovers, PackAndRestoreMoveTheirWorkFoldersAsideAndRun) {
  const fs::path archive = home_ / "a.zip";
  ASSERT_EQ(Run({"backup", archive.string()}).rc, 0);
  struct Case {
    const char* folder;
    std::vector<std::string> command;
  } cases[] = {{"pack.tmp", {"pack"}}, {"restore.tmp", {"restore", archive.string()}}};
  int set_aside = 0;
  for (const Case& c : cases) {
    const fs::path parked = Data() / c.folder / "old" / "FIRM.DBF";
    fs::create_directories(parked.parent_path());
    test::WriteFile(parked, c.folder);
    const CliRun run = Run(c.command);
    ASSERT_EQ(run.rc, 0) << c.folder << ": " << run.err;
    char aside[16];
    std::snprintf(aside, sizeof aside, "%08X.old", set_aside++);
    EXPECT_EQ(test::ReadFile(Data() / aside / c.folder / "old" / "FIRM.DBF"), c.folder);
    EXPECT_NE(run.err.find((Data() / aside).string()), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Data() / c.folder)) << c.folder;
    EXPECT_NE(Firms().find("Первая"), std::string::npos);
  }
}

TEST_F(Leftovers, TheHeaderRepairMovesAnEarlierWorkFileAside) {
  test::WriteFile(Data() / "FIRM.dbr", "единственная копия");
  const CliRun run = Run({"repair"});
  ASSERT_EQ(run.rc, 0) << run.err;
  EXPECT_EQ(test::ReadFile(Data() / "00000000.old" / "FIRM.dbr"), "единственная копия");
  EXPECT_FALSE(fs::exists(Data() / "FIRM.dbr"));
  EXPECT_NE(Firms().find("Первая"), std::string::npos);
}

// A restore cut short after its swap (the journal and the parked originals
// in restore.tmp) followed at once by another restore, with no open in
// between: the parked originals come back first, so the warning copy of
// the second restore holds them, and the second archive's data is in place.
TEST_F(Leftovers, ARestoreAfterACutRestoreBringsTheParkedFilesBackFirst) {
  const fs::path first = home_ / "first.zip";
  ASSERT_EQ(Run({"backup", first.string()}).rc, 0);
  ASSERT_EQ(Run({"firm", "add", "SHRTNAME=Вторая"}).rc, 0);
  const fs::path second = home_ / "second.zip";
  ASSERT_EQ(Run({"backup", second.string()}).rc, 0);
  ASSERT_EQ(Run({"firm", "add", "SHRTNAME=Третья"}).rc, 0);
  const std::string current = test::ReadFile(Data() / "FIRM.DBF");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ScriptedUI ui;
    SetUI(&ui);
    auto hold = TFolderHold::TryAcquire(Data());
    if (hold) RestoreBackup(*hold, first, false);
    _exit(hold && SwapPending(Data()) ? 0 : 1);  // stops before it knows the data is good
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(fs::exists(Data() / "restore.tmp" / "old" / "FIRM.DBF"));
  const CliRun run = Run({"restore", second.string()});
  ASSERT_EQ(run.rc, 0) << run.err;
  EXPECT_NE(run.err.find("Прерванная замена файлов данных отменена"), std::string::npos) << run.err;
  EXPECT_EQ(test::ReadFile(Data() / "00000000.wrn" / "FIRM.DBF"), current);
  const std::string firms = Firms();
  EXPECT_NE(firms.find("Вторая"), std::string::npos) << firms;
  EXPECT_EQ(firms.find("Третья"), std::string::npos) << firms;
  EXPECT_FALSE(SwapPending(Data()));
}

}  // namespace
}  // namespace ks
