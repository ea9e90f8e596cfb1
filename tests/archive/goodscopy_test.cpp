// The goods lines of a stored document: what the "Товары" tab lists and the
// block "Копировать товары" puts on the clipboard.
#include "archive/goodscopy.h"

#include "archivefixture.h"
#include "documents/rowcopy.h"
#include "storage/identifiers.h"

namespace ks::test {
namespace {

// Builds GOODS rows directly in the table: DOCID ties a row to its document, MODID names the item,
// VOLID names the unit, FCOUNT holds the quantity and PRICE the price.
class GoodsCopyTest : public ArchiveTest {
 protected:
  void AddLine(int64_t doc, int64_t model, int64_t unit, double count, double price) {
    AddRow("GOODS", {{"DOCID", Value(doc)},
                     {"MODID", Value(model)},
                     {"VOLID", Value(unit)},
                     {"FCOUNT", Value(count)},
                     {"PRICE", Value(price)}});
  }
};

// Only the two rows of doc come back, in the order they were added; the row of the other document
// is left out, and a row whose item and unit cannot be found is still listed, with empty name and
// unit.
TEST_F(GoodsCopyTest, LinesOfTheDocumentWithTheirNamesOrBlanks) {
  const int64_t nails = AddRow("MODEL", {{"FNAME", Value("Гвозди")}});
  const int64_t kg = AddRow("TVOLUME", {{"FNAME", Value("кг")}});
  const int64_t doc = AddDoc(kSchet, "1");
  const int64_t other = AddDoc(kSchet, "2");
  AddLine(doc, nails, kg, 2.5, 100);
  // No MODEL row has uid 9999 and no TVOLUME row has uid 0, so both name lookups find nothing.
  AddLine(doc, 9999, 0, 1, 7.25);  // an item that is gone
  AddLine(other, nails, kg, 40, 1);

  const std::vector<GoodsLine> lines = ListGoodsLines(m(), doc);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].name, "Гвозди");
  EXPECT_EQ(lines[0].unit, "кг");
  EXPECT_EQ(lines[0].count, 2.5);
  EXPECT_EQ(lines[0].price, 100);
  EXPECT_EQ(lines[1].name, "");
  EXPECT_EQ(lines[1].unit, "");
  EXPECT_TRUE(ListGoodsLines(m(), 0).empty());  // no document matches nothing
}

// The copied text decodes only with this database's id and the goods row set; the owner's DOCID is
// not among its fields, while item, quantity and price are kept.
TEST_F(GoodsCopyTest, CopyIsTheGoodsBlockOfThisDatabaseWithoutTheOwner) {
  const int64_t doc = AddDoc(kSchet, "1");
  AddLine(doc, 11, 12, 3, 19.99);
  AddLine(AddDoc(kSchet, "2"), 11, 12, 5, 1);
  const std::string text = CopyGoodsBlock(m(), doc);
  const int64_t dbgid = ReadOrCreateDbgid(m().main.cbtLines());

  const std::optional<RowBlock> block = DecodeRowBlock(text, dbgid, kGoodsRowSet);
  ASSERT_TRUE(block);
  ASSERT_EQ(block->rows.size(), 1u);
  // Returns the marker "absent" when the block has no field of that name, so a missing DOCID
  // cannot be mistaken for a present but empty value.
  const auto field = [&](const std::string& name) {
    for (size_t i = 0; i < block->fields.size(); ++i)
      if (block->fields[i] == name) return block->rows[0][i];
    return Value("absent");
  };
  EXPECT_EQ(field("DOCID"), Value("absent"));
  EXPECT_EQ(field("MODID").AsInt(), 11);
  EXPECT_EQ(field("FCOUNT").AsFloat(), 3);
  EXPECT_EQ(field("PRICE").AsFloat(), 19.99);
  EXPECT_FALSE(DecodeRowBlock(text, dbgid + 1, kGoodsRowSet));  // another database ignores it
  // A copy for document 0 still decodes as a valid block, just with no rows.
  EXPECT_TRUE(DecodeRowBlock(CopyGoodsBlock(m(), 0), dbgid, kGoodsRowSet)->rows.empty());
}

}  // namespace
}  // namespace ks::test
