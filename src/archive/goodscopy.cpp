/*
 * Reads a stored document's GOODS lines through tag IDOC, either as display lines with model and
 * unit names looked up, or as a row-copy block. Both paths build the same ranged cursor through
 * GoodsOf.
 */
#include "archive/goodscopy.h"

#include "archive/tablecursor.h"
#include "base/rucase.h"
#include "documents/rowcopy.h"
#include "storage/identifiers.h"

namespace ks {
namespace {

// The document's GOODS rows: a cursor ranged on Str(doc,10) of tag IDOC.
std::unique_ptr<TCBDataSet> GoodsOf(TDataModules& modules, int64_t doc) {
  auto goods = OpenTableCursor(modules, "GOODS", "cbtArchiveGoods", "IDOC");
  // A UID below 1 is keyed as -1 instead of its own value.
  const std::string key = Key10(doc > 0 ? doc : -1);
  goods->SetRange(key, key);
  return goods;
}

std::string NameOf(TDataModules& modules, const std::string& table, int64_t uid) {
  if (uid <= 0) return {};
  // A fresh cursor is opened for each lookup, so listing N lines opens up to 2N lookup cursors.
  auto rows = OpenTableCursor(modules, table, "cbtArchiveLookup", "IPRIMARY");
  // A missing row gives an empty name rather than an error.
  return rows->FindKey(Key10(uid)) ? rows->FieldByName("FNAME").AsString() : std::string();
}

bool Copied(const TCBField& f) {
  // Calculated fields are left out, and UID and DOCID are matched ignoring case.
  return !f.Calculated() && !SameText(f.FieldName(), "UID") && !SameText(f.FieldName(), "DOCID");
}

}  // namespace

std::vector<GoodsLine> ListGoodsLines(TDataModules& modules, int64_t doc) {
  std::vector<GoodsLine> lines;
  auto goods = GoodsOf(modules, doc);
  for (goods->First(); !goods->Eof(); goods->Next())
    lines.push_back({NameOf(modules, "MODEL", goods->FieldByName("MODID").AsInteger()),
                     goods->FieldByName("FCOUNT").AsFloat(),
                     NameOf(modules, "TVOLUME", goods->FieldByName("VOLID").AsInteger()),
                     goods->FieldByName("PRICE").AsFloat()});
  return lines;
}

std::string CopyGoodsBlock(TDataModules& modules, int64_t doc) {
  RowBlock block;
  // The block is tagged with this database's id, created when none is stored yet.
  block.database_id = ReadOrCreateDbgid(modules.main.cbtLines());
  block.row_set = std::string(kGoodsRowSet);
  auto goods = GoodsOf(modules, doc);
  // The field list is fixed once from the cursor, and every row's values follow that same order.
  for (const TCBField& f : goods->Fields())
    if (Copied(f)) block.fields.push_back(f.FieldName());
  for (goods->First(); !goods->Eof(); goods->Next()) {
    std::vector<Value> row;
    for (const std::string& name : block.fields) {
      Value v = goods->FieldByName(name).AsValue();
      // Dates travel as their day serial (the raw form has no date).
      if (v.type() == ValueType::Date) v = Value(v.AsDate());
      row.push_back(std::move(v));
    }
    block.rows.push_back(std::move(row));
  }
  return EncodeRowBlock(block);
}

}  // namespace ks
