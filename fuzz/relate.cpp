// Parses, binds and opens arbitrary bytes as a relation query against a
// small folder made at start (documents, their goods lines and firms, with
// a memo, a deleted row and a document without lines). Every parameter the
// text names gets a value of a type chosen by its place; whatever opens is
// read row by row, field by field, and searched with Locate. Work is
// bounded by small limits, so a query that multiplies rows fails quickly.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "scratch.h"
#include "storage/cbdsrelate.h"
#include "storage/cbengine.h"

namespace {

using namespace ks;

void Fill(TCBDataBase& db) {
  auto make = [&](const std::string& table, std::vector<TCBFieldDef> fields,
                  std::vector<engine::TagDef> tags) {
    TCBDataSet ds(&db, table);
    ds.SetTableName(table);
    ds.FieldDefs = std::move(fields);
    ds.TagDefs = std::move(tags);
    ds.CreateTable();
  };
  make("DOC.DBF",
       {{"UID", FieldType::Integer},
        {"FIRM", FieldType::String, 10},
        {"FDATE", FieldType::Date},
        {"PAID", FieldType::Boolean},
        {"NOTE", FieldType::Memo}},
       {{"UID", "STR(UID,10)", "", false, false}, {"FIRM", "UPPER(FIRM)", ".NOT. DELETED()", false, true}});
  make(
      "GOODS.DBF",
      {{"DOCUID", FieldType::Integer}, {"PRICE", FieldType::Float}, {"FCOUNT", FieldType::Float}},
      {{"DOCUID", "STR(DOCUID,10)+STR(PRICE,12,2)", "", false, false}, {"PRICE", "PRICE", "", false, false}});
  make("FIRM.DBF", {{"CODE", FieldType::String, 10}, {"FNAME", FieldType::String, 30}},
       {{"CODE", "CODE", "", false, false}});
  TCBDataSet doc(&db, "DOC"), goods(&db, "GOODS"), firm(&db, "FIRM");
  doc.SetTableName("DOC.DBF");
  goods.SetTableName("GOODS.DBF");
  firm.SetTableName("FIRM.DBF");
  doc.Open();
  goods.Open();
  firm.Open();
  for (int i = 1; i <= 6; ++i) {
    doc.Append();
    doc.FieldByName("UID").SetAsInteger(i);
    doc.FieldByName("FIRM").SetAsString(i % 2 ? "A-1" : "Б-2");
    if (i != 3) doc.FieldByName("FDATE").SetAsDate(45000 + i);
    doc.FieldByName("PAID").SetAsBoolean(i % 3 == 0);
    doc.FieldByName("NOTE").SetAsString(i == 1 ? "заметка\tс табуляцией" : "");
    doc.Post();
    if (i == 5) doc.Delete();
    for (int j = 0; j < (i == 4 ? 0 : 3); ++j) {
      goods.Append();
      goods.FieldByName("DOCUID").SetAsInteger(i);
      goods.FieldByName("PRICE").SetAsFloat(i * 1.5 + j);
      goods.FieldByName("FCOUNT").SetAsFloat(j);
      goods.Post();
    }
  }
  for (const char* code : {"A-1", "Б-2"}) {
    firm.Append();
    firm.FieldByName("CODE").SetAsString(code);
    firm.FieldByName("FNAME").SetAsString(std::string("Фирма ") + code);
    firm.Post();
  }
}

struct Folder {
  ks::fuzz::ScratchDir dir{"relate"};
  TCBEngine engine;
  TCBDataBase db{&engine};
  Folder() {
    db.SetDataPath(dir.path);
    Fill(db);
    db.CloseAll();
  }
};

const Value kValues[] = {Value("A-1"),        Value(3), Value(2.5), Value::Date(45003), Value(true),
                         Value("x' .OR. 'y"), Value()};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Folder folder;
  const std::string text(reinterpret_cast<const char*>(data), size);
  TCBDSRelate ds(&folder.db);
  ds.relate().limits.relation.rows = 20000;
  ds.relate().limits.relation.cells = 20000;
  try {
    ds.SetText(text);
    size_t n = 0;
    for (const TCBParams::Param& p : ds.Params().items())
      ds.Params().Set(p.name, kValues[n++ % std::size(kValues)]);
    ds.Open();
    if (!ds.Active()) return 0;
    for (int r = 0; r < ds.RecordCount(); ++r) {
      ds.GotoBookmark(TCBDSRelate::Bookmark(r));
      for (int f = 0; f < ds.FieldCount(); ++f) {
        try {
          ds.FieldValue(f);
          if (ds.Fields()[size_t(f)].memo_slot >= 0) ds.MemoText(ds.Fields()[size_t(f)].name);
        } catch (const ks::Exception&) {
        }
      }
    }
    if (ds.FieldCount() > 0) ds.Locate(ds.Fields()[0].name, {Value("1")}, {true, true});
    ds.Last();
    ds.Prior();
    ds.Next();
  } catch (const ks::Exception&) {
  }
  ds.Close();
  return 0;
}
