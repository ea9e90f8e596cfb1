// The schema's tag expressions and filters against the expression engine:
// a misspelt field or function in the resource fails here.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/rucase.h"
#include "storage/engine/expr.h"
#include "storage/schema.h"
#include "storage/schemalayout.h"

namespace ks {
namespace {

// A schema table's fields as the engine lays them out in a record.
class TableFields : public engine::IExprSchema {
 public:
  // The field layout is computed once here; Resolve and RecordWith both read this one list, so
  // offsets in compiled expressions and in built records agree.
  explicit TableFields(const TTableDef& table) : fields_(DbfFieldsOf(table)) {}

  // Only unqualified names resolve: any non-empty alias gives no field. Names match through
  // SameText, so an expression may spell a field in another case, and every reference points at
  // work area 0.
  std::optional<engine::FieldRef> Resolve(std::string_view alias, std::string_view field) const override {
    if (!alias.empty()) return std::nullopt;
    for (const engine::DbfField& f : fields_)
      if (SameText(f.name, field)) return engine::FieldRef{0, f.type, f.offset, f.width, f.decimals};
    return std::nullopt;
  }

  // A live record of blanks with `text` right-aligned in `field`.
  std::string RecordWith(std::string_view field, std::string_view text) const {
    // The record runs to the end of the last field, so it also covers the flag byte before the
    // first field; every byte starts blank.
    std::string record(static_cast<size_t>(fields_.back().offset + fields_.back().width), ' ');
    // Dereferenced without a check, so `field` must exist in the table.
    const engine::FieldRef ref = *Resolve("", field);
    // Writes `text` so it ends at the field's last byte: for a width-11 field at offset 1, "-1"
    // starts at 1 + 11 - 2 = 10. The text must fit the field's width.
    record.replace(static_cast<size_t>(ref.offset + ref.width) - text.size(), text.size(), text);
    return record;
  }

 private:
  std::vector<engine::DbfField> fields_;
};

// Gives the same record for every work-area index and always reports record number 1.
class OneRecord : public engine::IExprRecord {
 public:
  explicit OneRecord(std::string record) : record_(std::move(record)) {}
  std::string_view Record(int) const override { return record_; }
  uint32_t RecNo(int) const override { return 1; }

 private:
  std::string record_;
};

// Each key must compile to a Character value whose length CheckedKeyLength accepts, and each
// filter to a Logical value. ASSERT is used on the compiles because the lines after them
// dereference the result.
TEST(SchemaExpressions, EveryTagKeyAndFilterCompilesAgainstItsTable) {
  int tags = 0;
  for (const TTableDef& t : Schema().tables) {
    const TableFields fields(t);
    for (const engine::TagDef& tag : t.tags) {
      SCOPED_TRACE(t.name + "." + tag.name);
      std::unique_ptr<engine::Expression> key;
      ASSERT_NO_THROW(key = engine::Expression::Compile(tag.expression, fields));
      EXPECT_EQ(key->type(), engine::ExprType::Character);
      EXPECT_NO_THROW(engine::CheckedKeyLength(*key));
      std::unique_ptr<engine::Expression> filter;
      ASSERT_NO_THROW(filter = engine::Expression::Compile(tag.filter, fields));
      EXPECT_EQ(filter->type(), engine::ExprType::Logical);
      ++tags;
    }
  }
  // Pins the total number of tags over all tables, so an added or dropped tag also fails; 81 is
  // the sum of the per-table tag counts in the schema table list.
  EXPECT_EQ(tags, 81);
}

// Each expected length is the sum of its parts' widths, e.g. DOC.ICOMMON is 10 + 10 + 10 + 100 + 8
// + 10 = 148.
TEST(SchemaExpressions, KeyLengthsOfTheWidestTags) {
  const struct {
    const char* table;
    const char* tag;
    int length;
  } cases[] = {
      {"COUNTRY", "IPRIMARY", 10},
      {"DOC", "ICOMMON", 10 + 10 + 10 + 100 + 8 + 10},
      {"DOC", "IFRMPRT", 5 * 10 + 100 + 8 + 10},
      {"DOC", "DFRMPRT", 5 * 10 + 100 + 8 + 10},
      {"MODEL", "INAME", 240},
      {"FIRM", "IFULNAME", 200},
      {"FIRM", "ISELF", 1 + 30},
      {"FIRMREP", "IFIELD", 10 + 10 + 50 + 50 + 10},
      {"PEOPLE", "INAME", 10 + 3 * 30},
      {"EXTREF", "IFIELD", 8 + 10 + 8},
      {"BANK", "IKEY", 16},
  };
  for (const auto& c : cases) {
    const TTableDef& t = *TableDefByName(c.table);
    // The TableFields temporary lives until the end of this statement, which covers the Compile
    // call that uses it.
    const auto key = engine::Expression::Compile(t.FindTag(c.tag)->expression, TableFields(t));
    EXPECT_EQ(key->KeyLength(), c.length) << c.table << "." << c.tag;
  }
}

// The fixed rows of DUTIES use negative identifiers; their keys come before
// those of the identifiers the counter hands out (1000 and up).
TEST(SchemaExpressions, PrimaryKeyOfANegativeIdentifier) {
  const TTableDef& duties = *TableDefByName("DUTIES");
  const TableFields fields(duties);
  const auto key = engine::Expression::Compile(duties.FindTag("IPRIMARY")->expression, fields);
  // Each call builds a fresh blank record in which only UID is filled.
  auto key_of = [&](std::string_view uid) {
    return key->EvaluateKey(OneRecord(fields.RecordWith("UID", uid)));
  };
  // Str(UID, 10) right-aligns in ten characters: "-1" becomes eight blanks then "-1".
  EXPECT_EQ(key_of("-1"), "        -1");
  EXPECT_EQ(key_of("1000"), "      1000");
  // At position 6 the key of -1 still has a blank while that of 1000 has '1'; a blank sorts before
  // a digit, so the negative key comes first.
  EXPECT_LT(key_of("-1"), key_of("1000"));
  EXPECT_LT(key_of("-3"), key_of("1000"));
}

}  // namespace
}  // namespace ks
