/*
 * Tests the per-table identifier counters kept in the lines table, where each row is keyed by the
 * table file name upper-cased and padded to 20 characters, and NEXTUID holds the next identifier
 * to hand out. Adding a row without a UID draws from the counter, starting at 1000. CheckCounters
 * only raises counters above the highest stored UID, and RepairIdentifiers renumbers duplicate
 * UIDs without lowering any counter. Forked processes drawing from one counter at once must never
 * receive the same value.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "base/keytext.h"
#include "base/rucase.h"
#include "storage/identifiers.h"
#include "support/data/datafolder.h"

namespace ks {
namespace {

// Refresh first so that writes made by GetNextUID are seen. The result is -1 when the table has no
// counter row yet.
int64_t CounterOf(TCBDataSet& lines, const std::string& table) {
  lines.Refresh();
  if (!lines.FindKey(RuUpper(PadRight(table, 20)))) return -1;
  return lines.FieldByName("NEXTUID").AsInteger();
}

TEST(Identifiers, FirstRowOfATableGets1000) {
  test::DataFolder data;
  auto country = data.Table("COUNTRY");
  country->Open();
  test::DataFolder::AddRow(*country, {{"FNAME", Value("Франция")}});
  EXPECT_EQ(country->FieldByName("UID").AsInteger(), 1000);
  EXPECT_EQ(CounterOf(data.lines(), "COUNTRY.dbf"), 1001);
  test::DataFolder::AddRow(*country, {{"FNAME", Value("Италия")}});
  EXPECT_EQ(country->FieldByName("UID").AsInteger(), 1001);
  // A row that has its UID keeps it.
  test::DataFolder::AddRow(*country, {{"UID", Value(5)}, {"FNAME", Value("Чили")}});
  EXPECT_EQ(country->FieldByName("UID").AsInteger(), 5);
  // The name matches regardless of case, and the row given UID 5 used nothing, so the next draw is
  // 1002.
  EXPECT_EQ(GetNextUID(data.lines(), "Country.DBF"), 1002);
}

TEST(Identifiers, QuickCheckOnlyRaisesCounters) {
  test::DataFolder data;
  auto model = data.Table("MODEL");
  model->Open();
  test::DataFolder::AddRow(*model, {{"UID", Value(2000)}, {"FNAME", Value("Стол")}});
  auto group = data.Table("TGROUP");
  group->Open();
  test::DataFolder::AddRow(*group, {{"UID", Value(1500)}, {"FNAME", Value("Мебель")}});
  GetNextUID(data.lines(), "MODEL.DBF");  // creates the counter at 1001
  for (int i = 0; i < 4; ++i) GetNextUID(data.lines(), "MODEL.DBF");
  EXPECT_EQ(CounterOf(data.lines(), "MODEL.DBF"), 1005);
  CheckCounters(data.lines(), data.modules().find);
  // Raised to one above the highest stored UID, so 2000 becomes 2001 and 1500 becomes 1501. A
  // table with no rows gets 1000.
  EXPECT_EQ(CounterOf(data.lines(), "MODEL.DBF"), 2001);
  EXPECT_EQ(CounterOf(data.lines(), "tGroup.DBF"), 1501);
  EXPECT_EQ(CounterOf(data.lines(), "Firm.dbf"), 1000);  // an empty table: 1000
  // A counter above the floor stays.
  ASSERT_TRUE(data.lines().FindKey(RuUpper(PadRight("MODEL.DBF", 20))));
  data.lines().Edit();
  data.lines().FieldByName("NEXTUID").SetAsInteger(3000);
  data.lines().Post();
  CheckCounters(data.lines(), data.modules().find);
  EXPECT_EQ(CounterOf(data.lines(), "MODEL.DBF"), 3000);
  // Nor does the full repair lower it: identifiers up to it may be out.
  RepairIdentifiers(data.lines(), data.modules().find);
  EXPECT_EQ(CounterOf(data.lines(), "MODEL.DBF"), 3000);
}

TEST(Identifiers, RepairRenumbersDuplicates) {
  test::DataFolder data;
  auto country = data.Table("COUNTRY");
  // With the hook cleared, rows keep their duplicate UIDs as given.
  country->BeforePost = nullptr;
  country->Open();
  for (int uid : {1000, 1001, 1001, 1001, 1002})
    test::DataFolder::AddRow(*country, {{"UID", Value(uid)}, {"FNAME", Value("x")}});
  RepairIdentifiers(data.lines(), data.modules().find);
  std::set<int64_t> uids;
  for (country->First(); !country->Eof(); country->Next())
    uids.insert(country->FieldByName("UID").AsInteger());
  EXPECT_EQ(uids, (std::set<int64_t>{1000, 1001, 1002, 1003, 1004}));
}

TEST(Identifiers, DatabaseIdentifierIsDrawnOnceAndVersionRowKept) {
  test::DataFolder data;
  EXPECT_EQ(ReadStoredVersion(data.lines()), 4200);
  const int32_t id = ReadOrCreateDbgid(data.lines());
  EXPECT_GE(id, 0);
  EXPECT_EQ(ReadOrCreateDbgid(data.lines()), id);
  WriteDbgid(data.lines(), 77);
  EXPECT_EQ(ReadOrCreateDbgid(data.lines()), 77);
  WriteStoredVersion(data.lines(), 12);
  EXPECT_EQ(ReadStoredVersion(data.lines()), 12);
}

// Four programs take 2,000 identifiers each from one counter at once.
TEST(Identifiers, ConcurrentProgramsNeverShareAnIdentifier) {
  test::DataFolder data;
  const std::filesystem::path folder = data.path();
  constexpr int kWorkers = 4, kEach = 2000;
  // Every child blocks reading this pipe. Once the parent and all children have closed its write
  // end, the read returns EOF and releases them together; a child keeping its copy open would
  // block everyone.
  int start_pipe[2];
  ASSERT_EQ(pipe(start_pipe), 0);
  std::vector<std::pair<pid_t, int>> workers;
  for (int w = 0; w < kWorkers; ++w) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(out[0]);
      close(start_pipe[1]);
      char go;
      if (read(start_pipe[0], &go, 1) < 0) _exit(2);  // EOF is the signal
      try {
        // Each child opens its own engine on the folder, so the counter is shared only through the
        // files.
        TCBEngine engine;
        TCBDataBase db(&engine);
        db.SetDataPath(folder);
        TCBDataSet lines(&db, "cbtLines");
        lines.SetTableName("LINES.DBF");
        lines.SetIndexName("ITBLNAME");
        lines.Open();
        std::vector<int32_t> got;
        for (int i = 0; i < kEach; ++i) got.push_back(GetNextUID(lines, "DOC.DBF"));
        const auto bytes = got.size() * sizeof(int32_t);
        if (write(out[1], got.data(), bytes) != static_cast<ssize_t>(bytes)) _exit(3);
      } catch (...) {
        _exit(4);
      }
      // _exit skips the exit handling inherited from the parent's test process.
      _exit(0);
    }
    close(out[1]);
    workers.emplace_back(pid, out[0]);
  }
  close(start_pipe[0]);
  close(start_pipe[1]);  // all workers start together
  std::set<int32_t> all;
  for (const auto& [pid, fd] : workers) {
    std::vector<int32_t> got(kEach);
    size_t done = 0;
    auto* p = reinterpret_cast<char*>(got.data());
    // A pipe read may return part of the data, so reading repeats until one worker's 8,000 bytes
    // arrive or the pipe ends.
    while (done < got.size() * sizeof(int32_t)) {
      const ssize_t r = read(fd, p + done, got.size() * sizeof(int32_t) - done);
      if (r <= 0) break;
      done += static_cast<size_t>(r);
    }
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    all.insert(got.begin(), got.end());
  }
  // 8,000 distinct values running from 1000 to 8999 mean that no identifier was skipped or drawn
  // twice.
  EXPECT_EQ(all.size(), size_t{kWorkers * kEach});
  EXPECT_EQ(*all.begin(), 1000);
  EXPECT_EQ(*all.rbegin(), 1000 + kWorkers * kEach - 1);
}

}  // namespace
}  // namespace ks
