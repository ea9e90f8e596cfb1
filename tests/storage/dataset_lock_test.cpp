// Record locks around editing, seen from another program: table objects of
// one program never stand in each other's way, and none of them releases a
// lock that another, or the program itself through LockRecord, still holds.
// A forked prober answers for any row whether it finds it locked.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/errors.h"
#include "dataset_fixture.h"
#include "process_fixture.h"

namespace ks::test {
namespace {

const std::vector<TCBFieldDef> kFields = {{"NAME", FieldType::String, 10}, {"QTY", FieldType::Integer}};

class RecordLocks : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Create("T.DBF", kFields, {});
    {
      auto ds = folder_.Open("T.DBF");
      for (const char* name : {"Один", "Два", "Три"}) {
        ds->Append();
        ds->FieldByName("NAME").SetAsString(name);
        ds->Post();
      }
    }
    // The other program: for each record number it is sent, whether the row
    // shows as isLocked there and its lock is refused ('L'), or neither ('F').
    const auto path = folder_.path();
    prober_ = std::make_unique<Worker>([path](Worker& self) {
      Program program(path);
      auto ds = program.Open("T.DBF");
      for (char c = self.Await(); c != 'q'; c = self.Await()) {
        if (c < '1' || c > '9') return 2;
        ds->SetRecNo(static_cast<uint32_t>(c - '0'));
        const bool shown = ds->FieldByName("isLocked").AsBoolean();
        const bool refused = !ds->LockRecord();
        ds->UnlockAll();
        if (!self.Reply(shown != refused ? '?' : shown ? 'L' : 'F')) return 3;
      }
      return 0;
    });
  }
  void TearDown() override {
    ASSERT_TRUE(prober_->Tell('q'));
    EXPECT_EQ(prober_->Wait(), 0);
  }

  // Whether the other program finds row `recno` locked.
  bool LockedElsewhere(uint32_t recno) {
    EXPECT_TRUE(prober_->Tell(static_cast<char>('0' + recno)));
    const char answer = prober_->Hear();
    EXPECT_NE(answer, '?') << "isLocked and the lock disagree on row " << recno;
    return answer == 'L';
  }

  std::unique_ptr<TCBDataSet> OnRow(uint32_t recno) {
    auto ds = folder_.Open("T.DBF");
    ds->SetRecNo(recno);
    return ds;
  }

  TableFolder folder_;
  std::unique_ptr<Worker> prober_;
};

TEST_F(RecordLocks, TwoDatasetsOfOneProgramEditTheSameRowWithoutConflict) {
  auto a = OnRow(2), b = OnRow(2);
  a->Edit();
  b->Edit();
  EXPECT_EQ(b->State(), DataSetState::Edit);
  EXPECT_FALSE(a->FieldByName("isLocked").AsBoolean());
  EXPECT_FALSE(b->FieldByName("isLocked").AsBoolean());
  EXPECT_TRUE(a->IsLockedHere());
  EXPECT_TRUE(b->IsLockedHere());
  EXPECT_TRUE(LockedElsewhere(2));

  b->FieldByName("NAME").SetAsString("Второй");
  b->Post();
  EXPECT_TRUE(LockedElsewhere(2));  // a still edits it
  EXPECT_FALSE(a->IsLockedHere());
  EXPECT_TRUE(b->IsLockedHere());
  a->Cancel();
  EXPECT_FALSE(LockedElsewhere(2));
  EXPECT_FALSE(b->IsLockedHere());
  a->Refresh();
  EXPECT_EQ(a->FieldByName("NAME").AsString(), "Второй");
}

// The program locked the row on purpose, before the edit or during it:
// posting or cancelling leave that lock in place; edits and deletes of other
// rows meanwhile take and release only their own.
TEST_F(RecordLocks, ALockTheProgramTookOutlivesThePost) {
  auto ds = OnRow(1);
  ASSERT_TRUE(ds->LockRecord());
  ds->Edit();
  ds->FieldByName("QTY").SetAsInteger(5);
  ds->Post();
  EXPECT_TRUE(LockedElsewhere(1));
  ds->Edit();
  ds->Cancel();
  EXPECT_TRUE(LockedElsewhere(1));

  ds->SetRecNo(3);
  ds->Edit();
  EXPECT_TRUE(LockedElsewhere(3));
  ds->FieldByName("QTY").SetAsInteger(7);
  ds->Post();
  EXPECT_FALSE(LockedElsewhere(3));
  ds->SetRecNo(2);
  ds->Delete();
  EXPECT_FALSE(LockedElsewhere(3));
  EXPECT_TRUE(LockedElsewhere(1));

  ds->UnlockAll();
  EXPECT_FALSE(LockedElsewhere(1));
  ds->SetRecNo(1);
  EXPECT_EQ(ds->FieldByName("QTY").AsInteger(), 5);

  ds->Edit();
  ASSERT_TRUE(ds->LockRecord());
  ds->FieldByName("QTY").SetAsInteger(6);
  ds->Post();
  EXPECT_TRUE(LockedElsewhere(1));
  ds->UnlockAll();
  EXPECT_FALSE(LockedElsewhere(1));
}

// Each table object releases only what it took: another object's UnlockAll,
// post, cancel or closing keeps this one's lock.
TEST_F(RecordLocks, OneObjectsReleaseNeverDropsAnothersLock) {
  auto holder = OnRow(1);
  ASSERT_TRUE(holder->LockRecord());
  auto other = OnRow(1);
  ASSERT_TRUE(other->LockRecord());  // never refused within the program
  EXPECT_TRUE(other->IsLockedHere());
  EXPECT_TRUE(holder->IsLockedHere());
  other->UnlockAll();
  EXPECT_TRUE(LockedElsewhere(1));
  EXPECT_FALSE(holder->IsLockedHere());
  EXPECT_TRUE(other->IsLockedHere());

  other->Edit();
  other->FieldByName("QTY").SetAsInteger(1);
  other->Post();
  EXPECT_TRUE(LockedElsewhere(1));
  other->Edit();
  other->Cancel();
  EXPECT_TRUE(LockedElsewhere(1));
  other->Close();
  EXPECT_TRUE(LockedElsewhere(1));

  // The holder going away releases its lock.
  auto third = OnRow(2);
  ASSERT_TRUE(third->LockRecord());
  holder.reset();
  EXPECT_FALSE(LockedElsewhere(1));
  EXPECT_TRUE(LockedElsewhere(2));
  third->Close();
  EXPECT_FALSE(LockedElsewhere(2));
}

// A row another program holds: the edit goes ahead without the lock (the
// frames check isLocked first), leaving the other program's lock alone, and
// the row is not deleted.
TEST_F(RecordLocks, ARowAnotherProgramHoldsCanBeEditedButNotDeleted) {
  const auto path = folder_.path();
  Worker holder([path](Worker& self) {
    Program program(path);
    auto ds = program.Open("T.DBF");
    ds->SetRecNo(2);
    if (!ds->LockRecord()) return 2;
    return self.Reply('l') && self.Await() == 'r' ? 0 : 3;
  });
  ASSERT_EQ(holder.Hear(), 'l');
  auto ds = OnRow(2);
  EXPECT_TRUE(ds->FieldByName("isLocked").AsBoolean());
  EXPECT_FALSE(ds->IsLockedHere());
  EXPECT_FALSE(ds->LockRecord());
  ds->Edit();
  EXPECT_EQ(ds->State(), DataSetState::Edit);
  ds->Cancel();
  EXPECT_TRUE(LockedElsewhere(2));
  ds->Refresh();
  EXPECT_TRUE(ds->FieldByName("isLocked").AsBoolean());
  try {
    ds->Delete();
    ADD_FAILURE() << "deleted a row another program holds";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Запись заблокирована другим пользователем и не может быть удалена");
  }
  EXPECT_EQ(ds->RecNo(), 2u);
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "Два");
  ASSERT_TRUE(holder.Tell('r'));
  EXPECT_EQ(holder.Wait(), 0);
  ds->Refresh();
  EXPECT_FALSE(ds->FieldByName("isLocked").AsBoolean());
}

}  // namespace
}  // namespace ks::test
