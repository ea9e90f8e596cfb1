// Commands of the tool cut at their writes, truncates and renames (`firm
// add`, `init`, `pack`, `restore`), counted from the command's own calls:
// after each cut the next open finds every table and tag whole or repairs
// them (`check` passes), and nothing stored before is lost or doubled.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/keytext.h"
#include "base/value.h"
#include "shell/cli.h"
#include "shell/cli_dicts.h"
#include "shell/cli_service.h"
#include "shell/cli_storage.h"
#include "storage/cbdataset.h"
#include "storage/crash_fixture.h"
#include "storage/engine/table.h"
#include "storage/folderops.h"
#include "storage/openrepair.h"
#include "storage/schema.h"
#include "support/data/datafolder.h"

namespace ks {
namespace {

namespace fs = std::filesystem;

// Cuts per command: spread over all its changes, enough to meet every
// phase (files written, journal, renames, the reopen) and quick in CI.
// KS_CRASH_CUTS sets another number (0: every change).
int CutsPerCommand() {
  const char* cuts = std::getenv("KS_CRASH_CUTS");
  return cuts ? std::atoi(cuts) : 40;
}

struct CliRun {
  int rc = 0;
  std::string out, err;
};

// A folder in memory when the machine offers one: the commands sync every
// file they write.
class ScratchDir {
 public:
  ScratchDir() {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string name = (base / "ks-crash-XXXXXX").string();
    if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp");
    path_ = name;
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The lines of a dump without its header, and one column of them.
std::vector<std::string> Rows(const std::string& dump) {
  std::vector<std::string> rows = SplitText(dump, "\n");
  if (!rows.empty()) rows.erase(rows.begin());
  if (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

std::vector<std::string> Column(const std::string& dump, const std::string& name) {
  const std::vector<std::string> header = SplitText(dump.substr(0, dump.find('\n')), "\t");
  const size_t at = size_t(std::find(header.begin(), header.end(), name) - header.begin());
  std::vector<std::string> values;
  for (const std::string& row : Rows(dump)) {
    const std::vector<std::string> cells = SplitText(row, "\t");
    values.push_back(at < cells.size() ? cells[at] : "");
  }
  return values;
}

class CrashTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("XDG_DATA_HOME", (dir_.path() / "home").c_str(), 1); }

  fs::path Data() const { return dir_.path() / "DATA"; }

  CliRun Cli(std::vector<std::string> argv) {
    argv.insert(argv.begin(), {"--data", Data().string()});
    CliRegistry registry;
    RegisterStorageCommands(registry);
    RegisterDictionaryCommands(registry);
    RegisterServiceCommands(registry);
    // The tool's messages and progress go to the process's standard error.
    std::ostringstream out, err;
    std::streambuf* const stderr_buffer = std::cerr.rdbuf(err.rdbuf());
    const int rc = RunCli(argv, registry, dir_.path() / "bin" / "dokumentor-cli", out, err);
    std::cerr.rdbuf(stderr_buffer);
    return {rc, out.str(), err.str()};
  }

  std::string Dump(const std::string& table) {
    const CliRun run = Cli({"dump", table});
    EXPECT_EQ(run.rc, 0) << table << ": " << run.err;
    return run.out;
  }

  // Every table's live records as the files hold them, in file order,
  // with the text of each memo in place of its block number.
  std::string DumpAll() {
    std::string all;
    for (const TTableDef* def : Schema().FileTables()) {
      all += "[" + def->name + "]\n";
      bool exists = false;
      const fs::path dbf = TableFile(Data(), *def, ".DBF", &exists);
      if (!exists) continue;
      auto table = engine::Table::Open(dbf, {.read_only = true, .open_index = false});
      for (uint32_t r = 1; r <= table->RecordCount(); ++r) {
        table->Go(r);
        if (table->Deleted()) continue;
        for (size_t f = 0; f < table->fields().size(); ++f)
          all += (table->fields()[f].type == 'M' ? table->MemoBytes(int(f))
                                                 : std::string(table->FieldBytes(int(f)))) +
                 "\t";
        all += "\n";
      }
    }
    return all;
  }

  void Run(const std::vector<std::string>& argv) {
    const CliRun run = Cli(argv);
    ASSERT_EQ(run.rc, 0) << argv[0] << ": " << run.err;
  }

  // The next open finds every table and tag whole, or repairs them.
  void ExpectChecked() {
    const CliRun run = Cli({"check"});
    EXPECT_EQ(run.rc, 0) << run.err;
  }

  void AddFirms(int count, const std::string& prefix) {
    for (int i = 1; i <= count; ++i) Run({"firm", "add", "SHRTNAME=" + prefix + std::to_string(i)});
  }

  // Documents with memos of several sizes, every other one deleted.
  void AddDocuments() {
    TCBDataBase db;
    db.SetDataPath(Data());
    TCBDataSet doc(&db, "cbtDOC");
    doc.SetTableName("DOC.DBF");
    OpenWithRepair(doc);
    for (int uid = 1; uid <= 8; ++uid)
      test::DataFolder::AddRow(
          doc, {{"UID", Value(uid)},
                {"FTYPE", Value(10)},
                {"STRNUM", Value(std::to_string(uid))},
                {"FCOMPLEX", Value("NOTE=C:" + std::string(size_t(uid) * 300, 'a' + char(uid)))}});
    doc.SetIndexName("");
    int n = 0;
    for (doc.First(); !doc.Eof();)
      if (++n % 2 == 1)
        doc.Delete();  // moves on by itself
      else
        doc.Next();
  }

  // Cuts the command at its changes; the data is put back before each run.
  void Cut(const std::vector<std::string>& argv, const std::function<void(int)>& verify) {
    const fs::path pristine = dir_.path() / "pristine";
    test::CopyFolder(Data(), pristine);
    auto restore = [&] { test::CopyFolder(pristine, Data()); };
    auto command = [&] {
      const CliRun run = Cli(argv);
      if (run.rc != 0) throw std::runtime_error(run.err);
    };
    const int changes = test::CutAtEveryChange(
        restore, [] {}, command, [&](int n, const test::CrashRun&) { verify(n); }, CutsPerCommand());
    RecordProperty("changes", changes);
  }

  ScratchDir dir_;
};

TEST_F(CrashTest, FirmAddLosesAndDoublesNothingAndNeverHandsAUidOutTwice) {
  Run({"init"});
  AddFirms(3, "Фирма ");
  const std::vector<std::string> before = Rows(Dump("FIRM"));
  Cut({"firm", "add", "SHRTNAME=Новая"}, [&](int) {
    ExpectChecked();
    const std::string firms = Dump("FIRM");
    const std::vector<std::string> rows = Rows(firms);
    for (const std::string& row : before) EXPECT_EQ(std::count(rows.begin(), rows.end(), row), 1) << row;
    EXPECT_LE(rows.size(), before.size() + 1);
    // The next firm gets an identifier that no firm has.
    const std::vector<std::string> uids = Column(firms, "UID");
    const CliRun next = Cli({"firm", "add", "SHRTNAME=Следующая"});
    ASSERT_EQ(next.rc, 0) << next.err;
    const std::string uid = Trim(next.out);
    EXPECT_EQ(std::count(uids.begin(), uids.end(), uid), 0) << uid;
  });
}

TEST_F(CrashTest, InitCutShortIsMadeWholeByTheNextInit) {
  fs::create_directories(Data());
  Cut({"init"}, [&](int) {
    Run({"init"});
    ExpectChecked();
    const std::string lines = Dump("LINES");
    std::vector<std::string> names = Column(lines, "TBLNAME");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << lines;
    EXPECT_NE(std::find(names.begin(), names.end(), "VERSION"), names.end()) << lines;
    EXPECT_EQ(Rows(Dump("DUTIES")).size(), 3u);
    EXPECT_FALSE(fs::exists(Data() / "create.tmp"));
  });
  const std::vector<std::string> names = Column(Dump("LINES"), "TBLNAME");
  const std::vector<std::string> values = Column(Dump("LINES"), "NEXTUID");
  const auto at = size_t(std::find(names.begin(), names.end(), "VERSION") - names.begin());
  ASSERT_LT(at, values.size());
  EXPECT_EQ(values[at], "4200");
}

TEST_F(CrashTest, PackLeavesEveryTableAsItWasOrPacked) {
  Run({"init"});
  AddFirms(3, "Фирма ");
  AddDocuments();
  const std::string before = DumpAll();
  const uintmax_t doc_size = fs::file_size(Data() / "DOC.DBF");
  const uintmax_t memo_size = fs::file_size(Data() / "DOC.FPT");
  Cut({"pack"}, [&](int n) {
    ExpectChecked();
    EXPECT_EQ(DumpAll(), before);
    if (n == 0) {
      EXPECT_LT(fs::file_size(Data() / "DOC.DBF"), doc_size);
      EXPECT_LT(fs::file_size(Data() / "DOC.FPT"), memo_size);
    }
    // The next pack runs whatever the cut left (its work files set aside).
    Run({"pack"});
    EXPECT_EQ(DumpAll(), before);
  });
}

TEST_F(CrashTest, RestoreLeavesTheDataAsItWasOrAsTheArchiveHoldsIt) {
  Run({"init"});
  AddFirms(2, "Архивная ");
  AddDocuments();
  const fs::path archive = dir_.path() / "a.zip";
  Run({"backup", archive.string()});
  AddFirms(2, "Новая ");
  const std::string before = DumpAll();
  std::string restored;
  Cut({"restore", archive.string()}, [&](int n) {
    ExpectChecked();
    const std::string now = DumpAll();
    if (n == 0) restored = now;
    EXPECT_TRUE(now == before || now == restored) << now;
    // The next restore runs whatever the cut left.
    Run({"restore", archive.string()});
    EXPECT_EQ(DumpAll(), restored);
  });
  EXPECT_NE(restored, before);
}

}  // namespace
}  // namespace ks
