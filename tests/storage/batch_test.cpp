// Batches of changes: rows stored in a batch reach the files when a slice
// commits, another program sees none of them before and all of them after,
// and a program killed anywhere inside a batch leaves an index that is
// either whole or rebuilt by the next open, with every committed row kept
// and the rows of a slice cut short all there or none.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/keytext.h"
#include "crash_fixture.h"
#include "dataset_fixture.h"
#include "process_fixture.h"
#include "storage/engine/table_batch.h"
#include "storage/openrepair.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;

constexpr int kRows = 30;

class Batch : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.CreateFromSchema("DOC");
    auto ds = folder_.Open("DOC.DBF");
    for (int uid = 1; uid <= kRows; ++uid) AddDoc(*ds, uid);
  }

  static std::string Memo(int uid) { return "ТЕКСТ=" + std::to_string(uid); }

  static void AddDoc(TCBDataSet& ds, int uid) {
    ds.Append();
    ds.FieldByName("UID").SetAsInteger(uid);
    ds.FieldByName("STRNUM").SetAsString("Документ " + std::to_string(uid * 7919 % 1000));
    ds.FieldByName("FCOMPLEX").SetAsString(Memo(uid));
    ds.Post();
  }

  // Rows visible through a tag and in natural order.
  static int CountByTag(TCBDataSet& ds) {
    int n = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) ++n;
    return n;
  }

  std::unique_ptr<TCBDataSet> OpenRepaired(TCBDataBase& db, const std::string& tag) {
    auto ds = std::make_unique<TCBDataSet>(&db, "DOC.DBF");
    ds->SetTableName("DOC.DBF");
    ds->SetIndexName(tag);
    OpenWithRepair(*ds);
    return ds;
  }

  fs::path Dbf() const { return folder_ / "DOC.DBF"; }

  TableFolder folder_;
};

TEST_F(Batch, RowsReadBackInsideTheBatchAndStayAfterItsCommit) {
  auto ds = folder_.Open("DOC.DBF", "IPRIMARY");
  {
    engine::TableBatch batch({ds->table()}, {1000, std::chrono::hours(1)});
    for (int uid = kRows + 1; uid <= kRows + 50; ++uid) AddDoc(*ds, uid);
    // Changes of rows stored before and of rows of the batch.
    ASSERT_TRUE(ds->FindKey(Str(3)));
    ds->Edit();
    ds->FieldByName("STRNUM").SetAsString("Исправлен");
    ds->Post();
    ASSERT_TRUE(ds->FindKey(Str(kRows + 7)));
    ds->Delete();
    ASSERT_TRUE(ds->FindKey(Str(kRows + 50)));
    EXPECT_EQ(ds->FieldByName("FCOMPLEX").AsString(), Memo(kRows + 50));
    EXPECT_EQ(CountByTag(*ds), kRows + 49);
    EXPECT_EQ(batch.slices(), 0);
  }
  ds->Close();
  EXPECT_EQ(ExpectIndexWhole(Dbf()), uint32_t(kRows + 49));
  auto again = folder_.Open("DOC.DBF", "IPRIMARY");
  ASSERT_TRUE(again->FindKey(Str(3)));
  EXPECT_EQ(again->FieldByName("STRNUM").AsString(), "Исправлен");
  EXPECT_FALSE(again->FindKey(Str(kRows + 7)));
  ASSERT_TRUE(again->FindKey(Str(kRows + 49)));
  EXPECT_EQ(again->FieldByName("FCOMPLEX").AsString(), Memo(kRows + 49));
}

TEST_F(Batch, ALongBatchCommitsInSlices) {
  auto ds = folder_.Open("DOC.DBF", "IPRIMARY");
  engine::TableBatch batch({ds->table()}, {7, std::chrono::hours(1)});
  for (int uid = kRows + 1; uid <= kRows + 30; ++uid) AddDoc(*ds, uid);
  EXPECT_EQ(batch.slices(), 4);  // 30 changes: four full slices of 7, two left open
  batch.Commit();
  EXPECT_EQ(batch.slices(), 5);
  EXPECT_EQ(ExpectIndexWhole(Dbf()), uint32_t(kRows + 30));
}

// Another program reads while the batch is open: it sees the table as it
// was, by tag and in natural order; after the commit it sees every row.
TEST_F(Batch, AnotherProgramSeesTheBatchWholeAfterItsCommitAndNotBefore) {
  constexpr int kAdded = 40;
  Worker reader([&](Worker& w) {
    Program program(folder_.path());
    auto ds = program.Open("DOC.DBF", "IPRIMARY");
    auto natural = program.Open("DOC.DBF");
    CountByTag(*ds);  // the pages are cached and current
    w.Reply();
    w.Await();  // the batch has stored its rows, not committed them
    const bool none_before = CountByTag(*ds) == kRows && natural->RecordCount() == kRows &&
                             CountByTag(*natural) == kRows && !ds->FindKey(Str(kRows + 1));
    w.Reply(none_before ? 'y' : 'n');
    w.Await();  // committed
    const bool all_after = CountByTag(*ds) == kRows + kAdded && CountByTag(*natural) == kRows + kAdded &&
                           ds->FindKey(Str(kRows + kAdded)) &&
                           ds->FieldByName("FCOMPLEX").AsString() == Memo(kRows + kAdded);
    return all_after ? 0 : 1;
  });
  ASSERT_EQ(reader.Hear(), 'x');
  auto ds = folder_.Open("DOC.DBF", "IPRIMARY");
  auto batch = std::make_unique<engine::TableBatch>(std::vector<engine::Table*>{ds->table()},
                                                    engine::BatchSlice{1000, std::chrono::hours(1)});
  for (int uid = kRows + 1; uid <= kRows + kAdded; ++uid) AddDoc(*ds, uid);
  reader.Tell();
  EXPECT_EQ(reader.Hear(), 'y') << "rows of the batch were seen before its commit";
  batch.reset();
  reader.Tell();
  EXPECT_EQ(reader.Wait(), 0) << "rows of the batch were missing after its commit";
}

// A batch of appends, changes and deletions in slices of three, killed at
// every write and truncate it makes: the next plain open finds the index
// whole or refuses it, the open with repair always gives a whole table,
// every row stored before is there unchanged or as the batch changed it,
// and the batch's new rows that stayed are whole and come in the order
// they were added.
TEST_F(Batch, AProgramKilledInsideABatchLosesNoCommittedRow) {
  constexpr int kAdded = 8;
  constexpr uint32_t kSlice = 3;
  folder_.Open("DOC.DBF")->Close();
  TempDir pristine;
  CopyFolder(folder_.path(), pristine.path() / "data");
  std::unique_ptr<Program> program;
  std::unique_ptr<TCBDataSet> ds;
  auto prepare = [&] {
    program = std::make_unique<Program>(folder_.path());
    ds = program->Open("DOC.DBF", "IPRIMARY");
  };
  auto operation = [&] {
    engine::TableBatch batch({ds->table()}, {kSlice, std::chrono::hours(1)});
    for (int uid = kRows + 1; uid <= kRows + kAdded; ++uid) {
      AddDoc(*ds, uid);
      if (uid % 4 == 0) {  // a row stored before changes too
        if (!ds->FindKey(Str(uid - kRows))) throw std::runtime_error("row not found");
        ds->Edit();
        ds->FieldByName("STRNUM").SetAsString("Исправлен");
        ds->Post();
      }
    }
  };
  auto restore = [&] {
    for (const auto& e : fs::directory_iterator(folder_.path())) fs::remove_all(e.path());
    for (const auto& e : fs::directory_iterator(pristine.path() / "data"))
      fs::copy(e.path(), folder_.path() / e.path().filename(), fs::copy_options::recursive);
  };
  int refused = 0;
  // Cuts spread over all the batch's changes: inside slices and commits.
  constexpr int kCuts = 60;
  const int changes = CutAtEveryChange(
      restore, prepare, operation,
      [&](int cut, const CrashRun&) {
        try {
          folder_.Open("DOC.DBF")->Close();
          ExpectIndexWhole(Dbf());  // trusted only when whole
        } catch (const ECBReadFile&) {
          ++refused;
        }
        Program reader(folder_.path());
        auto repaired = OpenRepaired(reader.db, "IPRIMARY");
        for (int uid = 1; uid <= kRows; ++uid) {
          ASSERT_TRUE(repaired->FindKey(Str(uid))) << uid;
          ASSERT_EQ(repaired->FieldByName("FCOMPLEX").AsString(), Memo(uid));
          const std::string strnum = repaired->FieldByName("STRNUM").AsString();
          EXPECT_TRUE(strnum == "Исправлен" || strnum == "Документ " + std::to_string(uid * 7919 % 1000))
              << strnum;
        }
        int added = 0;
        while (added < kAdded && repaired->FindKey(Str(kRows + added + 1))) {
          ASSERT_EQ(repaired->FieldByName("FCOMPLEX").AsString(), Memo(kRows + added + 1));
          ++added;
        }
        EXPECT_FALSE(repaired->FindKey(Str(kRows + added + 1)));
        if (cut == 0) {
          EXPECT_EQ(added, kAdded);
        }
        repaired->Close();
        const uint32_t live = ExpectIndexWhole(Dbf());
        EXPECT_EQ(live, uint32_t(kRows + added));
      },
      kCuts);
  EXPECT_GT(changes, kAdded * 2);
  EXPECT_GT(refused, 0);  // some cuts left the mark on
}

}  // namespace
}  // namespace ks::test
