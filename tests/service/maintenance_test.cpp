// The header repair (its exact bytes, damaged and short files, the warning
// copy), the index rebuild and the optimisation, each refused while another
// program uses the data.
#include "service/maintenance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "base/clock.h"
#include "base/date.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/rucase.h"
#include "service/servicefixture.h"
#include "shell/appstate.h"
#include "shell/database.h"
#include "shell/dataservice.h"
#include "storage/schema.h"
#include "storage/schemalayout.h"

namespace ks {
namespace {
namespace fs = std::filesystem;

// Reads four bytes with the lowest byte first: the loop goes from b[at+3] down to b[at], so
// b[at+3] ends up as the highest byte.
uint32_t Get32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
  return v;
}
// Reads two bytes with the lowest byte first, like Get32.
uint16_t Get16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

TEST(RepairedHeader, HasTheLayoutOfTheSchema) {
  TTableDef table;
  table.name = "SAMPLE";
  table.fields = {{"NAME", FieldType::String, 10}, {"NUM", FieldType::Integer, 0},
                  {"SUM", FieldType::Float, 0},    {"FLAG", FieldType::Boolean, 0},
                  {"DAY", FieldType::Date, 0},     {"TEXT", FieldType::Memo, 0}};
  const std::string h = RepairedHeader(table, 3, EncodeDate(2005, 7, 9));
  const size_t n = table.fields.size();
  ASSERT_EQ(h.size(), 32 * n + 296);
  EXPECT_EQ(static_cast<uint8_t>(h[0]), 0x30);
  // Bytes 1..3 hold the date as year modulo 100, month and day: 2005-07-09 gives 5, 7, 9, and 1999
  // gives 99 below.
  EXPECT_EQ(h[1], 5);
  EXPECT_EQ(h[2], 7);
  EXPECT_EQ(h[3], 9);
  EXPECT_EQ(Get32(h, 4), 3u);
  EXPECT_EQ(Get16(h, 8), 32 * n + 296);
  // The record width is one leading byte plus the fields' widths: 10 + 11 + 19 + 1 + 8 + 4 gives
  // 54.
  EXPECT_EQ(Get16(h, 10), 1 + 10 + 11 + 19 + 1 + 8 + 4);
  EXPECT_EQ(h.substr(12, 16), std::string(16, '\0'));
  EXPECT_EQ(h[28], 3);  // a memo field
  EXPECT_EQ(h[29], 3);
  EXPECT_EQ(h.substr(30, 2), std::string(2, '\0'));
  struct Descriptor {
    const char* name;
    char type;
    uint32_t offset;
    int width, decimals;
  } expected[] = {{"NAME", 'C', 1, 10, 0}, {"NUM", 'N', 11, 11, 0}, {"SUM", 'N', 22, 19, 6},
                  {"FLAG", 'L', 41, 1, 0}, {"DAY", 'D', 42, 8, 0},  {"TEXT", 'M', 50, 4, 0}};
  for (size_t i = 0; i < n; ++i) {
    const std::string d = h.substr(32 + 32 * i, 32);
    std::string name = expected[i].name;
    name.resize(11, '\0');
    EXPECT_EQ(d.substr(0, 11), name) << i;
    EXPECT_EQ(d[11], expected[i].type) << i;
    EXPECT_EQ(Get32(d, 12), expected[i].offset) << i;
    EXPECT_EQ(d[16], expected[i].width) << i;
    EXPECT_EQ(d[17], expected[i].decimals) << i;
    EXPECT_EQ(d.substr(18), std::string(14, '\0')) << i;
  }
  EXPECT_EQ(h[32 + 32 * n], '\x0D');
  EXPECT_EQ(h.substr(33 + 32 * n), std::string(263, '\0'));

  table.fields.pop_back();  // no memo field
  const std::string old = RepairedHeader(table, 0, EncodeDate(1999, 12, 31));
  EXPECT_EQ(old[1], 99);
  // Without the memo field byte 28 is 1, not 3.
  EXPECT_EQ(old[28], 1);
  table.fields.push_back({"DATA", FieldType::Blob, 0});
  // A field type the header repair cannot map throws Exception with this exact text instead of
  // writing a header.
  try {
    RepairedHeader(table, 0, EncodeDate(2005, 1, 1));
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "unknown field type");
  }
}

TEST(RepairedHeader, CountsWholeRecordsAfterTheHeader) {
  TTableDef table;
  // The record width is one leading byte plus 299, so 300; the header is 32 + 296 = 328. After the
  // header, 1000 or 900 bytes hold 3 whole records, 899 holds 2, and a file no longer than its
  // header holds none.
  table.fields = {{"TEXT", FieldType::String, 299}};  // width 300, header 328
  EXPECT_EQ(RepairedRecordCount(table, 328 + 1000), 3u);
  EXPECT_EQ(RepairedRecordCount(table, 328 + 900), 3u);
  EXPECT_EQ(RepairedRecordCount(table, 328 + 899), 2u);
  EXPECT_EQ(RepairedRecordCount(table, 328), 0u);
  EXPECT_EQ(RepairedRecordCount(table, 100), 0u);
  EXPECT_EQ(RepairedRecordCount(table, 0), 0u);
}

using MaintenanceTest = test::ServiceTest;

// Overwrites the header of a table file (everything before its records).
void SpoilHeader(const fs::path& dbf) {
  std::string bytes = test::ReadFile(dbf);
  // The header length is the same 32 per field plus 296 that RepairedHeader produces.
  const size_t header = 32 * TableDefByName(dbf.filename().string())->fields.size() + 296;
  // Only header bytes are overwritten with a pattern derived from each offset; the records after
  // the header stay intact for the repair to recover.
  for (size_t i = 0; i < header; ++i) bytes[i] = static_cast<char>(0x7F ^ (i * 31));
  test::WriteFile(dbf, bytes);
}

bool FindCountry(TDataModules& m, const std::string& name) {
  TCBDataSet& country = *m.find.FindTable("COUNTRY");
  country.SetIndexName("INAME");
  // The lookup goes through the INAME tag with the RuUpper form of the name, so a true result
  // means the index itself lists the row.
  return country.FindKey(RuUpper(name));
}

TEST_F(MaintenanceTest, RepairBringsBackTablesWithSpoiledHeaders) {
  OpenWithRows();
  const std::string before = DumpAll();
  CloseDatabase();
  SpoilHeader(Data() / "COUNTRY.DBF");
  SpoilHeader(Data() / "DOC.DBF");  // a table with memo texts
  const std::string spoiled = test::ReadFile(Data() / "COUNTRY.DBF");
  // With two spoiled headers a normal open fails with kOpenReadError and changes nothing.
  ASSERT_EQ(OpenDatabase(), kOpenReadError);
  CloseDatabase();

  App().command_line.repair = true;  // as /repair runs it
  ASSERT_EQ(OpenDatabase(), kOpenOk);
  // The flag is cleared again so that later opens in this test do not repair.
  App().command_line.repair = false;
  EXPECT_EQ(DumpAll(), before);
  EXPECT_TRUE(FindCountry(modules_, "Италия"));  // a fresh index
  EXPECT_NE(std::find(ui_.progress_log.begin(), ui_.progress_log.end(), kRepairTitle),
            ui_.progress_log.end());
  // The warning copy holds the files as they were before the repair.
  ASSERT_TRUE(fs::is_directory(Data() / "00000000.wrn"));
  EXPECT_EQ(test::ReadFile(Data() / "00000000.wrn" / "COUNTRY.DBF"), spoiled);
  // The warning copy holds the table file but not its index; the work file COUNTRY.dbr is gone
  // too.
  EXPECT_FALSE(fs::exists(Data() / "00000000.wrn" / "COUNTRY.CDX"));
  EXPECT_FALSE(fs::exists(Data() / "COUNTRY.dbr"));
  // The repaired file is what the header repair writes: the schema's
  // header, the records, the end mark.
  CloseDatabase();
  const std::string repaired = test::ReadFile(Data() / "COUNTRY.DBF");
  const TTableDef& country = *TableDefByName("COUNTRY");
  const std::string header = RepairedHeader(country, 2, Today());
  EXPECT_EQ(repaired.substr(0, header.size()), header);
  // The file is the header, the two rows of 62 bytes each, and a single end-mark byte.
  EXPECT_EQ(repaired.size(), header.size() + 2 * 62 + 1);
  EXPECT_EQ(repaired.back(), '\x1A');
}

TEST_F(MaintenanceTest, AFileShorterThanItsHeaderBecomesAnEmptyTable) {
  OpenWithRows();
  CloseDatabase();
  // At 100 bytes the file is shorter than its header, so the repair counts zero records and writes
  // a header with no end mark.
  test::WriteFile(Data() / "COUNTRY.DBF", std::string(100, 'x'));
  RepairDatabaseHeaders(Data());
  const std::string repaired = test::ReadFile(Data() / "COUNTRY.DBF");
  EXPECT_EQ(repaired.size(), 32 * TableDefByName("COUNTRY")->fields.size() + 296);  // no end mark
  ASSERT_EQ(OpenDatabase(), kOpenOk);
  // The repaired empty table opens and accepts a new row, which the rebuilt index then finds.
  EXPECT_TRUE(modules_.find.FindTable("COUNTRY")->IsEmpty());
  AddRow("COUNTRY", {{"FNAME", Value("Испания")}});
  EXPECT_TRUE(FindCountry(modules_, "Испания"));
}

TEST_F(MaintenanceTest, NothingIsChangedWhileAnotherProgramUsesTheData) {
  OpenWithRows();
  CloseDatabase();
  SpoilHeader(Data() / "COUNTRY.DBF");
  const auto before = test::FolderFiles(Data());
  // While another program holds FIRM.DBF, each of the three operations must stop with EAbort and
  // show kDataBusy once, hence three messages.
  test::OtherProgram other(Data() / "FIRM.DBF");
  EXPECT_THROW(RepairDatabaseHeaders(Data()), EAbort);
  EXPECT_THROW(ReindexDatabase(), EAbort);
  EXPECT_THROW(OptimizeDatabase(), EAbort);
  EXPECT_EQ(ui_.shown.size(), 3u);
  for (const auto& m : ui_.shown) EXPECT_EQ(m.text, kDataBusy);
  CloseDatabase();
  // Nothing in the folder changed, and no warning copy was made.
  EXPECT_EQ(test::FolderFiles(Data()), before);
  EXPECT_FALSE(fs::exists(Data() / "00000000.wrn"));
}

TEST_F(MaintenanceTest, ReindexRebuildsAStaleIndex) {
  OpenWithRows();
  CloseDatabase();
  const std::string old_index = test::ReadFile(Data() / "COUNTRY.CDX");
  ASSERT_EQ(OpenDatabase(), kOpenOk);
  AddRow("COUNTRY", {{"FNAME", Value("Испания")}});
  CloseDatabase();
  // An index from before the last row: whole, but stale, with the table
  // state of the current one (so that the open cannot tell).
  std::string stale = old_index;
  // The stale index gets the current bytes 25..32, so the open sees nothing wrong and the lookup
  // below fails until the reindex.
  stale.replace(25, 8, test::ReadFile(Data() / "COUNTRY.CDX").substr(25, 8));
  test::WriteFile(Data() / "COUNTRY.CDX", stale);
  ASSERT_EQ(OpenDatabase(), kOpenOk);
  ASSERT_FALSE(FindCountry(modules_, "Испания"));
  EXPECT_EQ(ReindexDatabase(), kOpenOk);
  EXPECT_TRUE(FindCountry(modules_, "Испания"));
  for (const TTableDef* def : Schema().FileTables())
    EXPECT_EQ(fs::exists(Data() / (def->name + ".CDX")), !def->tags.empty()) << def->name;
}

TEST_F(MaintenanceTest, OptimizeRemovesDeletedRowsAndTheirMemos) {
  OpenWithRows();
  TCBDataSet& doc = *modules_.find.FindTable("DOC");
  doc.SetIndexName("");
  // With no index name the dataset walks file order, so First is the first physical record.
  doc.First();  // the one with the long memo
  doc.Delete();
  const std::string live = DumpAll();
  CloseDatabase();
  const auto dbf_size = fs::file_size(Data() / "DOC.DBF");
  const auto fpt_size = fs::file_size(Data() / "DOC.FPT");
  EXPECT_EQ(OptimizeDatabase(), kOpenOk);
  EXPECT_EQ(DumpAll(), live);
  // The packed table is shorter by exactly one record width, the single deleted row.
  EXPECT_EQ(fs::file_size(Data() / "DOC.DBF"), dbf_size - RecordWidth(*TableDefByName("DOC")));
  // Freeing the long memo of the deleted row shrinks the memo file by more than 2048 bytes.
  EXPECT_LT(fs::file_size(Data() / "DOC.FPT"), fpt_size - 2048);
}

}  // namespace
}  // namespace ks
