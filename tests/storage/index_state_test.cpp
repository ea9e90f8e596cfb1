// An index that may disagree with its table is never trusted: a write cut
// short anywhere leaves the in-change mark (the next open rebuilds the
// index), and rows another program added without the index (python3-dbf)
// or a header date it changed are noticed at the open. The full check of
// a table finds tags and memos that disagree with the records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "base/errors.h"
#include "base/keytext.h"
#include "crash_fixture.h"
#include "dataset_fixture.h"
#include "process_fixture.h"
#include "storage/engine/cdx_format.h"
#include "storage/openrepair.h"
#include "support/runcommand.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;
namespace cdx = engine::cdx;

constexpr int kRows = 40;

class IndexState : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.CreateFromSchema("DOC");
    auto ds = folder_.Open("DOC.DBF");
    for (int uid = 1; uid <= kRows; ++uid) AddDoc(*ds, uid);
  }

  static void AddDoc(TCBDataSet& ds, int uid) {
    ds.Append();
    ds.FieldByName("UID").SetAsInteger(uid);
    ds.FieldByName("STRNUM").SetAsString("Документ " + std::to_string(uid * 7919 % 1000));
    ds.FieldByName("FCOMPLEX").SetAsString("ТЕКСТ=" + std::to_string(uid));
    ds.Post();
  }

  fs::path Dbf() const { return folder_ / "DOC.DBF"; }
  fs::path Cdx() const { return folder_ / "DOC.CDX"; }

  std::unique_ptr<TCBDataSet> OpenRepaired(const std::string& tag) {
    auto ds = std::make_unique<TCBDataSet>(&folder_.db(), "DOC.DBF");
    ds->SetTableName("DOC.DBF");
    ds->SetIndexName(tag);
    OpenWithRepair(*ds);
    return ds;
  }

  // The read error of a plain open, naming the index and the cause.
  static void ExpectUntrusted(const std::function<void()>& open, const fs::path& cdx,
                              const std::string& cause) {
    try {
      open();
      ADD_FAILURE() << "the index was trusted";
    } catch (const engine::CdxDamaged& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("Ошибка чтения файла " + cdx.string(), 0), 0u) << what;
      EXPECT_NE(what.find(cause), std::string::npos) << what;
    }
  }

  void PutCdxByte(int offset, uint8_t value) {
    std::string bytes = ReadFile(Cdx());
    bytes[size_t(offset)] = char(value);
    WriteFile(Cdx(), bytes);
  }

  TableFolder folder_;
};

TEST_F(IndexState, AWriteSectionLeftOpenIsNotTrustedAndTheOpenWithRepairRebuildsIt) {
  ASSERT_EQ(ReadFile(Cdx())[cdx::kStateOffset] & cdx::kStateInChange, 0);
  PutCdxByte(cdx::kStateOffset, ReadFile(Cdx())[cdx::kStateOffset] | cdx::kStateInChange);
  ExpectUntrusted([&] { folder_.Open("DOC.DBF"); }, Cdx(), "запись в индекс была прервана");
  auto ds = OpenRepaired("IPRIMARY");
  ASSERT_TRUE(ds->FindKey(Str(kRows)));
  ds->Close();
  EXPECT_EQ(ExpectIndexWhole(Dbf()), uint32_t(kRows));
  EXPECT_EQ(ReadFile(Cdx())[cdx::kStateOffset] & cdx::kStateInChange, 0);
}

TEST_F(IndexState, AnIndexOfAnOlderCopyWithoutATableStateIsTrusted) {
  PutCdxByte(cdx::kStateOffset, 0);
  auto ds = folder_.Open("DOC.DBF", "IPRIMARY");
  EXPECT_TRUE(ds->FindKey(Str(3)));
  AddDoc(*ds, kRows + 1);  // and gets the state with its next write
  ds->Close();
  EXPECT_NE(ReadFile(Cdx())[cdx::kStateOffset] & cdx::kStateRecorded, 0);
}

TEST_F(IndexState, ARowAddedByAnotherProgramWithoutTheIndexIsNoticedAndIndexed) {
  if (std::system("/usr/bin/python3 -c 'import dbf' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-dbf (/usr/bin/python3 with the dbf module) is not installed";
  const std::string script = std::string(std::getenv("KS_SOURCE_DIR") ? std::getenv("KS_SOURCE_DIR") : ".") +
                             "/tests/storage/dbf_append.py";
  const std::string out = RunCommand("/usr/bin/python3 '" + script + "' '" + Dbf().string() +
                                     "' UID=" + std::to_string(kRows + 1) + " 2>&1");
  ASSERT_EQ(out, "") << out;
  ExpectUntrusted(
      [&] { folder_.Open("DOC.DBF"); }, Cdx(),
      "индекс построен для " + std::to_string(kRows) + " записей, в таблице " + std::to_string(kRows + 1));
  auto ds = OpenRepaired("IPRIMARY");
  EXPECT_TRUE(ds->FindKey(Str(kRows + 1)));
  ds->Close();
  EXPECT_EQ(ExpectIndexWhole(Dbf()), uint32_t(kRows + 1));
}

TEST_F(IndexState, AHeaderDateChangedByAnotherProgramIsNoticed) {
  std::string bytes = ReadFile(Dbf());
  bytes[1] = char(uint8_t(bytes[1]) == 99 ? 98 : 99);  // another year of last update
  WriteFile(Dbf(), bytes);
  ExpectUntrusted([&] { folder_.Open("DOC.DBF"); }, Cdx(), "таблица изменена другой программой без индекса");
  auto ds = OpenRepaired("IPRIMARY");
  EXPECT_TRUE(ds->FindKey(Str(1)));
}

// A failure inside a write section before anything reached the files
// leaves no mark: the table and its index still agree.
TEST_F(IndexState, ARowRefusedBeforeAnyWriteLeavesTheIndexTrusted) {
  auto ds = folder_.Open("DOC.DBF");
  // The memo file cannot grow: the memo is refused before the record.
  const fs::path fpt = folder_ / "DOC.FPT";
  std::string bytes = ReadFile(fpt);
  for (int i = 0; i < 4; ++i) bytes[size_t(i)] = char(0xFF);
  WriteFile(fpt, bytes);
  ds->Append();
  ds->FieldByName("UID").SetAsInteger(kRows + 1);
  ds->FieldByName("FCOMPLEX").SetAsString(std::string(5000, 'x'));
  EXPECT_THROW(ds->Post(), EcbException);
  ds->Cancel();
  ds->Close();
  EXPECT_EQ(ReadFile(Cdx())[cdx::kStateOffset] & cdx::kStateInChange, 0);
  EXPECT_EQ(ExpectIndexWhole(Dbf()), uint32_t(kRows));
}

// Appends, a batch of them, cut at every write, truncate and rename they
// make: a plain open that succeeds finds every tag whole, the open with
// repair always does, and the rows stored before are all there.
TEST_F(IndexState, AppendsCutAtEveryChangeNeverLeaveATagBehindItsTable) {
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
    for (int uid = kRows + 1; uid <= kRows + 3; ++uid) AddDoc(*ds, uid);
  };
  auto restore = [&] {
    for (const auto& e : fs::directory_iterator(folder_.path())) fs::remove_all(e.path());
    for (const auto& e : fs::directory_iterator(pristine.path() / "data"))
      fs::copy(e.path(), folder_.path() / e.path().filename(), fs::copy_options::recursive);
  };
  int plain_refusals = 0;
  CutAtEveryChange(restore, prepare, operation, [&](int, const CrashRun&) {
    try {
      folder_.Open("DOC.DBF")->Close();
      ExpectIndexWhole(Dbf());  // trusted only when whole
    } catch (const ECBReadFile&) {
      ++plain_refusals;
    }
    auto repaired = OpenRepaired("IPRIMARY");
    for (int uid = 1; uid <= kRows; ++uid) {
      ASSERT_TRUE(repaired->FindKey(Str(uid))) << uid;
      ASSERT_EQ(repaired->FieldByName("FCOMPLEX").AsString(), "ТЕКСТ=" + std::to_string(uid));
    }
    // A new row stored by the cut operation is whole.
    for (int uid = kRows + 1; uid <= kRows + 3; ++uid)
      if (repaired->FindKey(Str(uid))) {
        const std::string memo = repaired->FieldByName("FCOMPLEX").AsString();
        EXPECT_TRUE(memo == "ТЕКСТ=" + std::to_string(uid) || memo.empty()) << memo;
      }
    repaired->Close();
    const uint32_t live = ExpectIndexWhole(Dbf());
    EXPECT_GE(live, uint32_t(kRows));
    EXPECT_LE(live, uint32_t(kRows + 3));
  });
  EXPECT_GT(plain_refusals, 0);  // some cuts left the mark on
}

// --- The full check of a table --------------------------------------------------

TEST_F(IndexState, VerifyFindsNothingInAWholeTable) {
  auto table = engine::Table::Open(Dbf());
  EXPECT_EQ(table->Verify(), std::vector<std::string>{});
}

TEST_F(IndexState, VerifyNamesATagThatLacksARecord) {
  // A record that no tag lists: appended behind the index's back, with
  // the state of the table written as the index expects it.
  const std::string before = ReadFile(Cdx());
  {
    auto ds = folder_.Open("DOC.DBF");
    AddDoc(*ds, kRows + 1);
  }
  const std::string dbf_after = ReadFile(Dbf());
  std::string cdx_bytes = before;
  std::string after_cdx = ReadFile(Cdx());
  // The old pages with the new state (count and date) beside the stamp.
  std::copy(after_cdx.begin() + cdx::kStateOffset, after_cdx.begin() + cdx::kStateOffset + cdx::kStateSize,
            cdx_bytes.begin() + cdx::kStateOffset);
  WriteFile(Cdx(), cdx_bytes);
  auto table = engine::Table::Open(Dbf());
  const auto faults = table->Verify();
  ASSERT_FALSE(faults.empty());
  EXPECT_NE(faults.front().find("тег IPRIMARY: записей нет в теге: 1 (первая — запись " +
                                std::to_string(kRows + 1)),
            std::string::npos)
      << faults.front();
}

TEST_F(IndexState, VerifyNamesMemoPointersThatReachNoMemoOfTheirOwn) {
  const auto width = RecordWidth(*TableDefByName("DOC"));
  auto table = engine::Table::Open(Dbf());
  const int field = table->FieldIndex("FCOMPLEX");
  const int offset = table->fields()[size_t(field)].offset;
  const uint64_t header = fs::file_size(Dbf()) - 1 - uint64_t(kRows) * width;
  std::string image;
  table->dbf().ReadRecord(2, image);
  const std::string second_pointer = image.substr(size_t(offset), 4);
  table.reset();
  struct Case {
    const char* what;
    std::string pointer;
    const char* expected;
  };
  const Case cases[] = {
      {"past the end", std::string("\xFF\xFF\x00\x00", 4), "за концом файла"},
      {"inside the header", std::string("\x01\x00\x00\x00", 4), "внутри заголовка"},
      {"another record's memo", second_pointer, "занят примечанием записи"},
  };
  const std::string pristine = ReadFile(Dbf());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = pristine;
    bytes.replace(header + uint64_t(width) * 4 + uint64_t(offset), 4, c.pointer);  // record 5
    WriteFile(Dbf(), bytes);
    auto t = engine::Table::Open(Dbf());
    const auto faults = t->Verify();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("DOC.FPT: запись 5, поле FCOMPLEX: "), std::string::npos) << faults[0];
    EXPECT_NE(faults[0].find(c.expected), std::string::npos) << faults[0];
  }
}

}  // namespace
}  // namespace ks::test
