// Several programs on one table: worker processes forked after the set-up
// open the data folder themselves and append, edit and lock rows of the
// document table at once. Pipes order their turns (never sleeps); each
// worker ends with _exit and a status the parent checks, then the parent
// checks the rows and every tag.
#include <gtest/gtest.h>
#include <sched.h>

#include <map>

#include "base/keytext.h"
#include "dataset_fixture.h"
#include "process_fixture.h"
#include "storage/engine/codes.h"

namespace ks::test {
namespace {

class DocProcesses : public ::testing::Test {
 protected:
  void SetUp() override { folder_.CreateFromSchema("DOC"); }

  static void Put(TCBDataSet& ds, int uid, const std::string& strnum, const std::string& memo,
                  int ftype = 10) {
    ds.FieldByName("UID").SetAsInteger(uid);
    ds.FieldByName("FTYPE").SetAsInteger(ftype);
    ds.FieldByName("FIRM").SetAsInteger(uid % 7);
    ds.FieldByName("INTNUM").SetAsInteger(uid % 100);
    ds.FieldByName("STRNUM").SetAsString(strnum);
    ds.FieldByName("FCOMPLEX").SetAsString(memo);
    ds.FieldByName("FDATE").SetAsDate(38000 + uid % 300);
  }

  TableFolder folder_;
};

std::string Memo(int uid, int version) {
  return "ROW=" + std::to_string(uid) + "\r\nV=" + std::to_string(version) + "\r\n" +
         std::string(size_t(version) * 70, 'M');
}

// Appends, edits of own rows, deletions and a shared counter row that every
// worker advances under its lock: nothing lost, every tag whole.
TEST_F(DocProcesses, WorkersAppendEditAndLockAtOnce) {
  constexpr int kWorkers = 3, kRows = 100, kCounts = 25;
  {
    auto ds = folder_.Open("DOC.DBF");
    ds->Append();
    Put(*ds, 1, "COUNTER", "");
    ds->FieldByName("FVERSION").SetAsInteger(0);
    ds->Post();
  }
  const auto path = folder_.path();
  std::vector<std::unique_ptr<Worker>> workers;
  for (int w = 1; w <= kWorkers; ++w) {
    workers.push_back(std::make_unique<Worker>([&, w](Worker& self) {
      Program program(path);
      auto ds = program.Open("DOC.DBF", "IPRIMARY");
      auto counter = program.Open("DOC.DBF", "IPRIMARY");
      if (!counter->FindKey(Str(1))) return 2;
      if (self.Await() != 'g') return 3;
      for (int i = 0; i < kRows; ++i) {
        const int uid = w * 10000 + i;
        ds->Append();
        Put(*ds, uid, "W" + std::to_string(w) + "-" + std::to_string(i), Memo(uid, 1), 10 * (1 + i % 16));
        ds->Post();
        if (i % 4 == 3) {
          // An earlier row of this worker gets a new key and a longer memo.
          const int old = uid - 2;
          if (!ds->FindKey(Str(old))) return 4;
          ds->Edit();
          ds->FieldByName("STRNUM").SetAsString("E" + std::to_string(old));
          ds->FieldByName("FCOMPLEX").SetAsString(Memo(old, 3));
          ds->Post();
        }
        if (i % 10 == 9) {
          if (!ds->FindKey(Str(uid - 5))) return 5;
          ds->Delete();
        }
        if (i % (kRows / kCounts) == 0) {
          while (!counter->LockRecord()) sched_yield();
          counter->Edit();  // re-reads the row under our lock
          auto& version = counter->FieldByName("FVERSION");
          version.SetAsInteger(version.AsInteger() + 1);
          counter->Post();
          counter->UnlockAll();
        }
      }
      return 0;
    }));
  }
  for (auto& w : workers) ASSERT_TRUE(w->Tell('g'));
  for (auto& w : workers) EXPECT_EQ(w->Wait(), 0);

  // Every row as its worker left it.
  std::map<int, std::pair<std::string, std::string>> want;
  for (int w = 1; w <= kWorkers; ++w)
    for (int i = 0; i < kRows; ++i) {
      const int uid = w * 10000 + i;
      if (i % 10 == 4) continue;  // deleted (uid - 5 of i % 10 == 9)
      const bool edited = (i + 2) % 4 == 3 && i + 2 < kRows;
      want[uid] = {edited ? "E" + std::to_string(uid) : "W" + std::to_string(w) + "-" + std::to_string(i),
                   Memo(uid, edited ? 3 : 1)};
    }
  auto ds = folder_.Open("DOC.DBF", "IPRIMARY");
  ASSERT_TRUE(ds->FindKey(Str(1)));
  EXPECT_EQ(ds->FieldByName("FVERSION").AsInteger(), kWorkers * kCounts);
  std::map<int, std::pair<std::string, std::string>> got;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const int uid = int(ds->FieldByName("UID").AsInteger());
    if (uid == 1) continue;
    EXPECT_TRUE(got.emplace(uid, std::make_pair(ds->FieldByName("STRNUM").AsString(),
                                                ds->FieldByName("FCOMPLEX").AsString()))
                    .second);
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(ds->RecordCount(), uint32_t(1 + kWorkers * kRows));
  ds->Close();
  EXPECT_EQ(ExpectIndexWhole(folder_ / "DOC.DBF"), uint32_t(1 + want.size()));
}

// A row locked by one program: refused to the other and shown there as
// isLocked, never in the program that holds it (where another dataset over
// the same table sees it through IsLockedHere).
TEST_F(DocProcesses, ALockedRowIsRefusedToTheOtherProgramOnly) {
  {
    auto ds = folder_.Open("DOC.DBF");
    for (int uid = 1; uid <= 3; ++uid) {
      ds->Append();
      Put(*ds, uid, "R" + std::to_string(uid), "");
      ds->Post();
    }
  }
  const auto path = folder_.path();
  Worker holder([&](Worker& self) {
    Program program(path);
    auto ds = program.Open("DOC.DBF", "IPRIMARY");
    auto twin = program.Open("DOC.DBF", "IPRIMARY");
    if (!ds->FindKey(Str(2))) return 2;
    ds->Edit();  // takes the row's lock
    ds->FieldByName("STRNUM").SetAsString("HELD");
    if (!twin->FindKey(Str(2))) return 3;
    // Our own locks never show as isLocked; the other dataset sees ours.
    if (ds->FieldByName("isLocked").AsBoolean() || twin->FieldByName("isLocked").AsBoolean()) return 4;
    if (!twin->IsLockedHere() || ds->IsLockedHere()) return 5;
    if (!self.Reply('L') || self.Await() != 'p') return 6;
    ds->Post();  // releases it
    if (twin->IsLockedHere()) return 7;
    if (!self.Reply('P') || self.Await() != 'c') return 8;
    // Now the other program holds row 3.
    if (!twin->FindKey(Str(3))) return 9;
    if (!twin->FieldByName("isLocked").AsBoolean() || twin->LockRecord()) return 10;
    if (twin->IsLockedHere()) return 11;
    return 0;
  });
  ASSERT_EQ(holder.Hear(), 'L');
  auto ds = folder_.Open("DOC.DBF", "IPRIMARY");
  ASSERT_TRUE(ds->FindKey(Str(2)));
  EXPECT_TRUE(ds->FieldByName("isLocked").AsBoolean());
  EXPECT_TRUE(ds->RecordIsLocked());
  EXPECT_FALSE(ds->IsLockedHere());
  EXPECT_FALSE(ds->LockRecord());
  EXPECT_THROW(ds->Delete(), EDatabaseError);
  ASSERT_TRUE(ds->FindKey(Str(1)));
  EXPECT_FALSE(ds->FieldByName("isLocked").AsBoolean());
  ASSERT_TRUE(holder.Tell('p'));
  ASSERT_EQ(holder.Hear(), 'P');
  ASSERT_TRUE(ds->FindKey(Str(2)));
  EXPECT_FALSE(ds->FieldByName("isLocked").AsBoolean());
  EXPECT_EQ(ds->FieldByName("STRNUM").AsString(), "HELD");
  ASSERT_TRUE(ds->FindKey(Str(3)));
  ASSERT_TRUE(ds->LockRecord());
  EXPECT_FALSE(ds->FieldByName("isLocked").AsBoolean());
  ASSERT_TRUE(holder.Tell('c'));
  EXPECT_EQ(holder.Wait(), 0);
  ds->UnlockAll();
}

// A reader walks a tag step by step while another program appends rows
// whose keys fall all around its position, splitting the pages it has
// cached: the walk never reports damage, keys never go back, and every row
// that stood before the walk is met exactly once.
TEST_F(DocProcesses, AReaderWalksATagWhileAnotherProgramSplitsItsPages) {
  constexpr int kRounds = 12, kSteps = 25, kAppends = 60;
  {
    auto ds = folder_.Open("DOC.DBF");
    for (int uid = 0; uid < kRounds * kSteps; ++uid) {
      ds->Append();
      Put(*ds, 2 * uid + 1, "ROW" + std::to_string(uid), "");
      ds->Post();
    }
  }
  const auto path = folder_.path();
  Worker writer([&](Worker& self) {
    Program program(path);
    auto ds = program.Open("DOC.DBF");
    for (int round = 0; round < kRounds; ++round) {
      if (self.Await() != 'a') return 2;
      for (int i = 0; i < kAppends; ++i) {
        const int uid = 2 * ((round * 37 + i * 11) % (kRounds * kSteps)) + 2;  // between the stored ones
        ds->Append();
        Put(*ds, uid, "NEW" + std::to_string(round), "");
        ds->Post();
      }
      if (!self.Reply('d')) return 3;
    }
    return 0;
  });
  auto ds = folder_.Open("DOC.DBF", "ICOMMON");
  std::map<int, int> met;
  std::string last_key;
  ds->First();
  for (int round = 0; round < kRounds && !ds->Eof(); ++round) {
    for (int step = 0; step < kSteps && !ds->Eof(); ++step, ds->Next()) {
      const std::string key = ds->table()->CurrentKey();
      ASSERT_LE(last_key, key);
      last_key = key;
      const int uid = int(ds->FieldByName("UID").AsInteger());
      if (uid % 2) ++met[uid];
    }
    ASSERT_TRUE(writer.Tell('a'));
    ASSERT_EQ(writer.Hear(), 'd');
  }
  for (; !ds->Eof(); ds->Next()) {
    const std::string key = ds->table()->CurrentKey();
    ASSERT_LE(last_key, key);
    last_key = key;
    const int uid = int(ds->FieldByName("UID").AsInteger());
    if (uid % 2) ++met[uid];
  }
  EXPECT_EQ(writer.Wait(), 0);
  EXPECT_EQ(met.size(), size_t(kRounds * kSteps));
  for (const auto& [uid, times] : met) EXPECT_EQ(times, 1) << uid;
  ds->Close();
  EXPECT_EQ(ExpectIndexWhole(folder_ / "DOC.DBF"), uint32_t(kRounds * (kSteps + kAppends)));
}

// Pack and zap need the table to themselves: while another program has it
// open they are refused and change nothing.
TEST_F(DocProcesses, PackAndZapWaitForTheTableToBeFree) {
  {
    auto ds = folder_.Open("DOC.DBF");
    for (int uid = 1; uid <= 5; ++uid) {
      ds->Append();
      Put(*ds, uid, "R" + std::to_string(uid), Memo(uid, uid));
      ds->Post();
    }
    ds->First();
    ds->Delete();
  }
  const auto path = folder_.path();
  Worker user([&](Worker& self) {
    Program program(path);
    auto ds = program.Open("DOC.DBF");
    if (!self.Reply('o') || self.Await() != 'c') return 2;
    ds->Close();
    return self.Reply('C') ? 0 : 3;
  });
  ASSERT_EQ(user.Hear(), 'o');
  auto ds = folder_.Open("DOC.DBF");
  try {
    ds->Pack();
    ADD_FAILURE() << "packed a table in use";
  } catch (const EcbException& e) {
    EXPECT_EQ(e.code(), engine::kErrInUse);
    EXPECT_STREQ(e.what(), "Упаковка таблицы: таблица DOC.DBF открыта другим пользователем");
  }
  EXPECT_THROW(ds->Zap(), EcbException);
  EXPECT_EQ(ds->RecordCount(), 5u);
  ASSERT_TRUE(user.Tell('c'));
  ASSERT_EQ(user.Hear(), 'C');
  EXPECT_EQ(user.Wait(), 0);
  ds->Pack();
  EXPECT_EQ(ds->RecordCount(), 4u);
  EXPECT_EQ(ds->FieldByName("FCOMPLEX").AsString(), Memo(2, 2));
  ds->Close();
  EXPECT_EQ(ExpectIndexWhole(folder_ / "DOC.DBF"), 4u);
}

}  // namespace
}  // namespace ks::test
