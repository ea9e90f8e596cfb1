// The packed copy of a table (what the optimisation swaps in): the live
// records in their order with their memos, densely, the table itself
// untouched; and the in-place pack never overwrites a work file that an
// earlier pack left behind.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/errors.h"
#include "dataset_fixture.h"
#include "storage/engine/table.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;

class PackCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.CreateFromSchema("DOC");
    auto ds = folder_.Open("DOC.DBF");
    for (int uid = 1; uid <= 9; ++uid) {
      ds->Append();
      ds->FieldByName("UID").SetAsInteger(uid);
      ds->FieldByName("STRNUM").SetAsString("№" + std::to_string(uid));
      // Every third document has no memo; the others grow with the uid.
      if (uid % 3 != 0) ds->FieldByName("FCOMPLEX").SetAsString(Memo(uid));
      ds->Post();
    }
    for (ds->First(); !ds->Eof();)
      if (ds->FieldByName("UID").AsInteger() % 2 == 0)
        ds->Delete();
      else
        ds->Next();
  }

  static std::string Memo(int uid) { return "ТЕКСТ=" + std::string(size_t(uid) * 100, char('a' + uid)); }

  TableFolder folder_;
};

TEST_F(PackCopy, HoldsTheLiveRecordsInOrderWithTheirMemosAndLeavesTheTable) {
  const std::string dbf = ReadFile(folder_ / "DOC.DBF"), fpt = ReadFile(folder_ / "DOC.FPT");
  fs::create_directories(folder_ / "work");
  const fs::path copy = folder_ / "work" / "DOC.DBF";
  std::map<int, std::string> memos;  // uid -> stored memo bytes
  {
    auto table = engine::Table::Open(folder_ / "DOC.DBF");
    for (uint32_t r = 1; r <= table->RecordCount(); ++r) {
      table->Go(r);
      memos[std::stoi(std::string(table->FieldBytes(table->FieldIndex("UID"))))] =
          table->MemoBytes(table->FieldIndex("FCOMPLEX"));
    }
    EXPECT_EQ(table->WritePacked(copy), 5u);
  }
  EXPECT_EQ(ReadFile(folder_ / "DOC.DBF"), dbf);
  EXPECT_EQ(ReadFile(folder_ / "DOC.FPT"), fpt);

  auto packed = engine::Table::Open(copy, {.read_only = true, .open_index = false});
  ASSERT_EQ(packed->RecordCount(), 5u);
  const int uid_field = packed->FieldIndex("UID"), memo_field = packed->FieldIndex("FCOMPLEX");
  const int live[] = {1, 3, 5, 7, 9};
  for (uint32_t r = 1; r <= 5; ++r) {
    packed->Go(r);
    const int uid = live[r - 1];
    EXPECT_FALSE(packed->Deleted());
    EXPECT_EQ(std::stoi(std::string(packed->FieldBytes(uid_field))), uid);
    EXPECT_EQ(packed->MemoBytes(memo_field), memos[uid]) << uid;
    EXPECT_EQ(memos[uid].empty(), uid % 3 == 0) << uid;
  }
  EXPECT_EQ(packed->Verify(), std::vector<std::string>{});
  // Dense: the 512-byte header, then the live memos' blocks of 64 bytes.
  uint64_t dense = 512;
  for (int uid : live) dense += memos[uid].empty() ? 0 : (8 + memos[uid].size() + 63) / 64 * 64;
  EXPECT_EQ(fs::file_size(folder_ / "work" / "DOC.FPT"), dense);
  // The header is the table's with the new count, the records end with 0x1A.
  const std::string bytes = ReadFile(copy);
  EXPECT_EQ(bytes.substr(8, 4), dbf.substr(8, 4));
  EXPECT_EQ(bytes.back(), '\x1A');
}

TEST_F(PackCopy, TheInPlacePackNeverOverwritesAWorkFileLeftBehind) {
  WriteFile(folder_ / "DOC.FPT.pack", "the only copy of some memos");
  auto ds = folder_.Open("DOC.DBF");
  EXPECT_THROW(ds->Pack(), EcbException);
  EXPECT_EQ(ReadFile(folder_ / "DOC.FPT.pack"), "the only copy of some memos");
  fs::remove(folder_ / "DOC.FPT.pack");
  ds->Pack();
  EXPECT_EQ(ds->RecordCount(), 5);
}

}  // namespace
}  // namespace ks::test
