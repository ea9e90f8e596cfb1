// Damaged table files met through the table layer: a .dbf cut short, a .cdx
// with a garbage page and an .fpt whose block pointer runs past its end each
// give the read error naming the file, never a crash; the first two are
// put right by opening with repair.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "base/errors.h"
#include "base/keytext.h"
#include "dataset_fixture.h"
#include "storage/engine/cdx_format.h"
#include "storage/engine/codes.h"
#include "storage/openrepair.h"
#include "storage/schema.h"
#include "storage/schemalayout.h"

namespace ks::test {
namespace {

namespace cdx = engine::cdx;
namespace fs = std::filesystem;

class Damage : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.CreateFromSchema("DOC");
    auto ds = folder_.Open("DOC.DBF");
    for (int uid = 1; uid <= kRows; ++uid) {
      ds->Append();
      ds->FieldByName("UID").SetAsInteger(uid);
      ds->FieldByName("STRNUM").SetAsString("Документ " + std::to_string(uid));
      ds->FieldByName("FCOMPLEX").SetAsString("ТЕКСТ=" + std::to_string(uid));
      ds->Post();
    }
  }

  // A dataset opened through the program's wrapper.
  std::unique_ptr<TCBDataSet> OpenRepaired(const std::string& tag) {
    auto ds = std::make_unique<TCBDataSet>(&folder_.db(), "DOC.DBF");
    ds->SetTableName("DOC.DBF");
    ds->SetIndexName(tag);
    OpenWithRepair(*ds);
    return ds;
  }

  // The header of the tag whose key expression this is, and its offset.
  cdx::Header TagHeader(const std::string& expression, uint32_t& offset) {
    const std::string bytes = ReadFile(folder_ / "DOC.CDX");
    for (offset = cdx::kHeaderSize; offset + cdx::kHeaderSize <= bytes.size(); offset += cdx::kPageSize) {
      cdx::Header h;
      if (cdx::DecodeHeader(reinterpret_cast<const uint8_t*>(bytes.data()) + offset, false, h).empty() &&
          h.expression == expression)
        return h;
    }
    ADD_FAILURE() << "no tag " << expression;
    return {};
  }

  void Garble(const fs::path& file, uint64_t offset, size_t n) {
    std::string bytes = ReadFile(file);
    for (size_t i = 0; i < n; ++i) bytes[offset + i] = char(0xA5 ^ (i * 31));
    WriteFile(file, bytes);
  }

  static void ExpectReadError(const std::function<void()>& f, const fs::path& file) {
    try {
      f();
      ADD_FAILURE() << "no error for " << file;
    } catch (const ECBReadFile& e) {
      EXPECT_EQ(e.code(), engine::kErrRead);
      EXPECT_EQ(std::string(e.what()).rfind("Ошибка чтения файла " + file.string(), 0), 0u) << e.what();
    }
  }

  static int Walk(TCBDataSet& ds) {
    int n = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) ++n;
    return n;
  }

  static constexpr int kRows = 400;
  TableFolder folder_;
};

TEST_F(Damage, ATableCutShortIsReportedAndRepairedToItsWholeRecords) {
  const fs::path dbf = folder_ / "DOC.DBF";
  const int width = RecordWidth(*TableDefByName("DOC"));
  const uint64_t header = fs::file_size(dbf) - 1 - uint64_t(kRows) * width;
  fs::resize_file(dbf, header + uint64_t(width) * 250 + width / 2);  // record 251 in part
  ExpectReadError([&] { folder_.Open("DOC.DBF"); }, dbf);

  const std::string cut = ReadFile(dbf);
  auto ds = OpenRepaired("IPRIMARY");
  // The count is rewritten only after the warning copy.
  EXPECT_EQ(ReadFile(folder_ / "00000000.wrn" / "DOC.DBF"), cut);
  EXPECT_EQ(ds->RecordCount(), 250u);
  EXPECT_EQ(Walk(*ds), 250);
  ASSERT_TRUE(ds->FindKey(Str(250)));
  EXPECT_EQ(ds->FieldByName("FCOMPLEX").AsString(), "ТЕКСТ=250");
  EXPECT_FALSE(ds->FindKey(Str(251)));
  // The next row takes the place of the one cut off.
  ds->Append();
  ds->FieldByName("UID").SetAsInteger(251);
  ds->Post();
  EXPECT_EQ(ds->RecNo(), 251u);
  ds->Close();
  EXPECT_EQ(ExpectIndexWhole(dbf), 251u);
}

TEST_F(Damage, AGarbagePageInTheIndexIsReportedAndRebuiltByOpenWithRepair) {
  const fs::path cdx_path = folder_ / "DOC.CDX";
  uint32_t offset = 0;
  const cdx::Header primary = TagHeader("Str(UID, 10)", offset);
  ASSERT_NE(primary.root, cdx::kNoPage);
  const std::string pristine = ReadFile(cdx_path);

  // Garbage in a leaf the walk reaches late: the dataset reports it when it
  // gets there and closes.
  {
    cdx::Node root;
    ASSERT_EQ(cdx::DecodePage(reinterpret_cast<const uint8_t*>(pristine.data()) + primary.root, primary.root,
                              10, ' ', root),
              "");
    ASSERT_FALSE(root.leaf());
    uint32_t page = root.children[root.children.size() / 2];
    // Down the middle to a leaf.
    for (cdx::Node node = root; !node.leaf();) {
      page = node.children[node.children.size() / 2];
      ASSERT_EQ(
          cdx::DecodePage(reinterpret_cast<const uint8_t*>(pristine.data()) + page, page, 10, ' ', node), "");
    }
    Garble(cdx_path, page, cdx::kPageSize);
    auto ds = folder_.Open("DOC.DBF", "IPRIMARY");
    ExpectReadError([&] { Walk(*ds); }, cdx_path);
    EXPECT_FALSE(ds->Active());
  }

  // Garbage in the root of the tag the dataset opens on: opening with
  // repair rebuilds the index from the schema.
  WriteFile(cdx_path, pristine);
  Garble(cdx_path, primary.root, cdx::kPageSize);
  ExpectReadError([&] { folder_.Open("DOC.DBF", "IPRIMARY"); }, cdx_path);
  auto ds = OpenRepaired("IPRIMARY");
  EXPECT_EQ(Walk(*ds), kRows);
  ds->Close();
  EXPECT_EQ(ExpectIndexWhole(folder_ / "DOC.DBF"), uint32_t(kRows));

  // Garbage over the tag directory is met at every open and repaired the same way.
  Garble(cdx_path, cdx::kHeaderSize, cdx::kPageSize);
  ExpectReadError([&] { folder_.Open("DOC.DBF"); }, cdx_path);
  ds = OpenRepaired("ICOMMON");
  EXPECT_EQ(Walk(*ds), kRows);
  ds->Close();
  EXPECT_EQ(ExpectIndexWhole(folder_ / "DOC.DBF"), uint32_t(kRows));
}

TEST_F(Damage, AMemoPointerPastTheEndOfTheMemoFileIsReported) {
  const fs::path fpt = folder_ / "DOC.FPT";
  const fs::path dbf = folder_ / "DOC.DBF";
  const engine::DbfField memo = [] {
    for (const engine::DbfField& f : DbfFieldsOf(*TableDefByName("DOC")))
      if (f.name == "FCOMPLEX") return f;
    return engine::DbfField{};
  }();
  const uint64_t blocks = fs::file_size(fpt) / 64;
  std::string bytes = ReadFile(dbf);
  const uint64_t header = bytes.size() - 1 - uint64_t(kRows) * RecordWidth(*TableDefByName("DOC"));
  // Record 3 points far past the end; record 4 at the last block, whose
  // stored length then runs past the end.
  const auto point = [&](uint32_t recno, uint32_t block) {
    const uint64_t at = header + uint64_t(recno - 1) * RecordWidth(*TableDefByName("DOC")) + memo.offset;
    for (int i = 0; i < 4; ++i) bytes[at + i] = char(block >> (8 * i));
  };
  point(3, uint32_t(blocks + 1000));
  point(4, uint32_t(blocks - 1));
  WriteFile(dbf, bytes);
  std::string memo_bytes = ReadFile(fpt);
  memo_bytes[(blocks - 1) * 64 + 4] = '\x7F';  // a length of about 2 GB
  WriteFile(fpt, memo_bytes);

  auto ds = folder_.Open("DOC.DBF");
  for (uint32_t recno : {3u, 4u}) {
    ds->SetRecNo(recno);
    EXPECT_EQ(ds->FieldByName("STRNUM").AsString(), "Документ " + std::to_string(recno));
    ExpectReadError([&] { ds->FieldByName("FCOMPLEX").AsString(); }, fpt);
  }
  ds->SetRecNo(5);
  EXPECT_EQ(ds->FieldByName("FCOMPLEX").AsString(), "ТЕКСТ=5");
}

// A memo file whose next-free pointer stands at the end of the block
// numbers (damaged, or full) takes no memo that needs new blocks: the post
// is refused with the engine's text and the row keeps its stored memo.
TEST_F(Damage, AMemoFileThatCannotGrowRefusesTheMemoAndKeepsTheRow) {
  const fs::path fpt = folder_ / "DOC.FPT";
  std::string bytes = ReadFile(fpt);
  for (int i = 0; i < 4; ++i) bytes[size_t(i)] = char(0xFF);
  bytes[3] = char(0xF0);
  WriteFile(fpt, bytes);
  const auto size = fs::file_size(fpt);
  auto ds = folder_.Open("DOC.DBF", "IPRIMARY");
  ASSERT_TRUE(ds->FindKey(Str(7)));
  ds->Edit();
  ds->FieldByName("FCOMPLEX").SetAsString(std::string(5000, 'x'));
  try {
    ds->Post();
    ADD_FAILURE() << "a memo was stored past the block numbers";
  } catch (const EcbException& e) {
    EXPECT_STREQ(e.what(), "Could not replace BLOB data.");
  }
  ds->Cancel();
  EXPECT_EQ(fs::file_size(fpt), size);
  ASSERT_TRUE(ds->FindKey(Str(7)));
  EXPECT_EQ(ds->FieldByName("FCOMPLEX").AsString(), "ТЕКСТ=7");
  // A text that fits the memo's own blocks is still stored in place.
  ds->Edit();
  ds->FieldByName("FCOMPLEX").SetAsString("ТЕКСТ=семь");
  ds->Post();
  ds->Append();
  ds->FieldByName("UID").SetAsInteger(9999);
  ds->Post();  // no memo, no new blocks
  ds->Close();
  ds = folder_.Open("DOC.DBF", "IPRIMARY");
  ASSERT_TRUE(ds->FindKey(Str(7)));
  EXPECT_EQ(ds->FieldByName("FCOMPLEX").AsString(), "ТЕКСТ=семь");
  ds->Close();
  EXPECT_EQ(ExpectIndexWhole(folder_ / "DOC.DBF"), uint32_t(kRows + 1));
}

// An index file that reaches the end of its 32-bit page offsets takes no
// more keys: the row that needs a new page is refused with the engine's
// message, and neither its record nor any of its keys stays behind.
TEST_F(Damage, AnIndexAtTheEndOfItsOffsetsRefusesTheRowAndStaysWhole) {
  fs::resize_file(folder_ / "DOC.CDX", 0xFFFFF000u);  // sparse: a few pages left
  auto ds = folder_.Open("DOC.DBF");
  int stored = 0;
  bool refused = false;
  for (int uid = 5000; uid < 5200 && !refused; ++uid) {
    ds->Append();
    ds->FieldByName("UID").SetAsInteger(uid);
    ds->FieldByName("STRNUM").SetAsString("Новый " + std::to_string(uid * 7919 % 1000));
    ds->FieldByName("FCOMPLEX").SetAsString("ТЕКСТ=" + std::to_string(uid));
    try {
      ds->Post();
      ++stored;
    } catch (const EcbException& e) {
      refused = true;
      EXPECT_NE(std::string(e.what()).find("превысил допустимый размер"), std::string::npos) << e.what();
      ds->Cancel();
    }
  }
  EXPECT_TRUE(refused);
  EXPECT_EQ(ds->RecordCount(), uint32_t(kRows + stored));
  EXPECT_EQ(Walk(*ds), kRows + stored);
  ds->Close();
  EXPECT_EQ(ExpectIndexWhole(folder_ / "DOC.DBF"), uint32_t(kRows + stored));
}

}  // namespace
}  // namespace ks::test

namespace ks::test {
namespace {

// Damaged headers are refused at the open with the read error naming the
// file and the cause, and the file is left as it was (no header is
// rewritten without the warning copy): a count below the file's records
// would let the next append overwrite a live row, a wrong header size or
// swapped field widths would shift every value read.
TEST_F(Damage, DamagedHeadersAreRefusedAndLeftAsTheyAre) {
  const fs::path dbf = folder_ / "DOC.DBF";
  const TTableDef& def = *TableDefByName("DOC");
  const std::string good = ReadFile(dbf);
  auto put16 = [](std::string& b, size_t at, int v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
  };
  auto put32 = [](std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
  };
  const int header = static_cast<int>(32 * def.fields.size() + 296);
  // The descriptors of the first two fields of different stored widths.
  std::vector<size_t> text;
  const std::vector<engine::DbfField> stored = DbfFieldsOf(def);
  for (size_t i = 0; i < stored.size() && text.size() < 2; ++i)
    if (text.empty() || stored[text[0]].width != stored[i].width) text.push_back(i);
  ASSERT_EQ(text.size(), 2u);
  // Two fields of one kind (type and stored width).
  std::vector<size_t> twin;
  for (size_t i = 0; i < stored.size() && twin.empty(); ++i)
    for (size_t j = i + 1; j < stored.size() && twin.empty(); ++j)
      if (stored[i].type == stored[j].type && stored[i].width == stored[j].width &&
          stored[i].decimals == stored[j].decimals)
        twin = {i, j};
  ASSERT_EQ(twin.size(), 2u);
  struct Case {
    std::string title;
    std::function<void(std::string&)> spoil;
    std::string cause;
  } cases[] = {
      {"count below the records", [&](std::string& b) { put32(b, 4, 30); }, "меньше числа записей в файле"},
      {"count 0", [&](std::string& b) { put32(b, 4, 0); }, "меньше числа записей в файле"},
      {"header size 0xFFFF", [&](std::string& b) { put16(b, 8, 0xFFFF); },
       "размер заголовка не соответствует числу полей"},
      {"header size one byte more", [&](std::string& b) { put16(b, 8, header + 1); },
       "размер заголовка не соответствует числу полей"},
      {"header size one byte less", [&](std::string& b) { put16(b, 8, header - 1); },
       "размер заголовка не соответствует числу полей"},
      {"swapped field widths",
       [&](std::string& b) { std::swap(b[32 + 32 * text[0] + 16], b[32 + 32 * text[1] + 16]); },
       "поля таблицы не совпадают с описанием"},
      {"a field renamed", [&](std::string& b) { b[32 + 32 * text[0]] ^= 0x01; },
       "поля таблицы не совпадают с описанием"},
      // Both would read as one name, the other field's values unseen.
      {"a field renamed as another of its kind",
       [&](std::string& b) { b.replace(32 + 32 * twin[0], 11, b, 32 + 32 * twin[1], 11); },
       "поля таблицы не совпадают с описанием"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::string bytes = good;
    c.spoil(bytes);
    WriteFile(dbf, bytes);
    try {
      OpenRepaired("IPRIMARY");
      ADD_FAILURE() << "opened";
    } catch (const ECBReadFile& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Ошибка чтения файла " + dbf.string(), 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.cause), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadFile(dbf), bytes);
    EXPECT_FALSE(fs::exists(folder_ / "00000000.wrn"));
  }
  WriteFile(dbf, good);
  EXPECT_EQ(Walk(*OpenRepaired("IPRIMARY")), kRows);
}

// One record more than the count (an append cut short before its count was
// written) is no damage: the table opens with its count and the next row
// takes that place.
TEST_F(Damage, AnAppendCutShortBeforeItsCountOpensAndIsOverwritten) {
  const fs::path dbf = folder_ / "DOC.DBF";
  std::string bytes = ReadFile(dbf);
  const uint32_t count = kRows - 1;
  for (int i = 0; i < 4; ++i) bytes[4 + i] = char(count >> (8 * i));
  WriteFile(dbf, bytes);
  fs::remove(folder_ / "DOC.CDX");  // the index never listed the cut row
  auto ds = OpenRepaired("IPRIMARY");
  EXPECT_EQ(ds->RecordCount(), count);
  EXPECT_FALSE(ds->FindKey(Str(kRows)));
  ds->Append();
  ds->FieldByName("UID").SetAsInteger(kRows + 1);
  ds->Post();
  EXPECT_EQ(ds->RecNo(), uint32_t(kRows));
  ds->Close();
  EXPECT_EQ(ExpectIndexWhole(dbf), uint32_t(kRows));
}

}  // namespace
}  // namespace ks::test
