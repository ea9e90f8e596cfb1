/*
 * Checks the schema loaded from the built-in metadata resource against hand-written expectations:
 * each table's order, shape, captions, keys, fields, tags, constraints, links and details, and the
 * document classes. Further groups cover name lookup, the text parsers for join modes and
 * constraint kinds, and how schema fields map onto record layout and dataset field definitions.
 * The resource itself must be in the writer's exact byte form and survive a save and load round
 * trip. Small hand-built documents then show which faults LoadSchema tolerates with a fallback
 * value and which make it throw.
 */
#include "storage/schema.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors.h"
#include "base/xml/lmxml.h"
#include "base/xml/lmxml_convert.h"
#include "base/xml/lmxml_registry.h"
#include "storage/metadataresource.h"
#include "storage/schemalayout.h"

namespace ks {
namespace {

// ------------------------------------------------------------ the tables

struct TableExpectation {
  // Expected table name, compared exactly with the loaded definition.
  const char* name;
  // Number of field definitions the table must have.
  int fields;
  int record_width;  // flag byte + the widths of the fields, added up by hand
  // Number of tag definitions; the tag counts here add up to 81.
  int tags;
  TJoinMode join_mode;
  // A memory table has no file: FileTables leaves it out and it may have an empty caption.
  bool memory;
};

using J = TJoinMode;

// Schema order.
// clang-format off
constexpr TableExpectation kTables[] = {
    {"COUNTRY", 2, 62, 2, J::KeepExist, false},
    {"CURREXCH", 12, 482, 2, J::KeepExist, false},
    {"DOC", 18, 382, 26, J::AlwaysAppend, false},
    {"DUTIES", 2, 62, 2, J::KeepExist, false},
    {"FIRM", 31, 2942, 4, J::RequestUser, false},
    {"GOODS", 16, 455, 6, J::Detail, false},
    {"ADVPAY", 11, 457, 1, J::Detail, false},
    {"LINES", 2, 32, 1, J::NotUsed, false},
    {"MODEL", 14, 685, 7, J::KeepExist, false},
    {"PEOPLE", 12, 622, 3, J::KeepExist, false},
    {"TGROUP", 2, 62, 2, J::KeepExist, false},
    {"TMPLT", 4, 43, 1, J::NotUsed, false},
    {"TVOLUME", 3, 112, 2, J::KeepExist, false},
    {"DOCCRATE", 3, 42, 2, J::Detail, false},
    {"GOODSLST", 12, 233, 0, J::NotUsed, true},
    {"FIRMREP", 5, 284, 2, J::Detail, false},
    {"USERDAT", 1, 193, 0, J::NotUsed, false},
    {"CLASCODE", 3, 212, 2, J::KeepExist, false},
    {"OKATCODE", 3, 212, 2, J::KeepExist, false},
    {"DOCSEL", 3, 34, 2, J::NotUsed, false},
    {"EXTREF", 4, 39, 2, J::NotUsed, false},
    {"PAYMENT", 6, 261, 3, J::Detail, false},
    {"PAYCODE", 18, 401, 2, J::Detail, false},
    {"BANK", 29, 442, 5, J::NotUsed, false},
};
// clang-format on

TEST(SchemaTables, EveryTableInSchemaOrderWithItsShape) {
  const TSchema& schema = Schema();
  // The loaded version must equal the constant the code compiles with.
  EXPECT_EQ(schema.version, kSchemaVersion);
  // ASSERT so the loop below never indexes past the loaded tables.
  ASSERT_EQ(schema.tables.size(), std::size(kTables));
  for (size_t i = 0; i < std::size(kTables); ++i) {
    const TableExpectation& want = kTables[i];
    const TTableDef& t = schema.tables[i];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(t.name, want.name);
    EXPECT_EQ(static_cast<int>(t.fields.size()), want.fields);
    // For COUNTRY: 1 flag byte + 11 for the integer UID + 50 for FNAME = 62, the same widths the
    // layout test checks.
    EXPECT_EQ(RecordWidth(t), want.record_width);
    EXPECT_EQ(static_cast<int>(t.tags.size()), want.tags);
    EXPECT_EQ(t.join_mode, want.join_mode);
    EXPECT_EQ(t.memory, want.memory);
    // Only file tables must carry a caption; GOODSLST's caption is empty.
    if (!t.memory) {
      EXPECT_FALSE(t.caption.empty());
    }
  }
}

TEST(SchemaTables, FileTablesLeaveOutTheMemoryTable) {
  const std::vector<const TTableDef*> files = Schema().FileTables();
  // 23 is the 24 schema tables less the one memory table.
  ASSERT_EQ(files.size(), 23u);
  for (const TTableDef* t : files) EXPECT_NE(t->name, "GOODSLST");
  EXPECT_EQ(files.front()->name, "COUNTRY");
  // GOODSLST sits at index 14 in schema order, so FIRMREP moves from index 15 to 14 here.
  EXPECT_EQ(files[14]->name, "FIRMREP");  // the memory table's place is skipped
  EXPECT_EQ(files.back()->name, "BANK");
}

// DOC's memo field is FCOMPLEX; every other table but TMPLT must report no memo field.
TEST(SchemaTables, OnlyDocAndTmpltHaveMemoFields) {
  std::vector<std::string> with_memo;
  for (const TTableDef& t : Schema().tables)
    if (t.HasMemo()) with_memo.push_back(t.name);
  EXPECT_EQ(with_memo, (std::vector<std::string>{"DOC", "TMPLT"}));
}

TEST(SchemaTables, CaptionsAndKeys) {
  const TSchema& s = Schema();
  EXPECT_EQ(s.TableDefByName("COUNTRY")->caption, "справочник стран");
  EXPECT_EQ(s.TableDefByName("OKATCODE")->caption, "таблица кодов ОКАТО");
  EXPECT_EQ(s.TableDefByName("PAYMENT")->caption, "Оплаты");
  // A table without its own caption in the resource gets its name as caption.
  EXPECT_EQ(s.TableDefByName("DOCSEL")->caption, "DOCSEL");
  EXPECT_EQ(s.TableDefByName("GOODSLST")->caption, "");

  const TTableDef& firm = *s.TableDefByName("FIRM");
  EXPECT_EQ(firm.primary_key, std::vector<std::string>{"UID"});
  // Natural keys list field names in the resource's order, and the comparison is order-sensitive.
  EXPECT_EQ(firm.natural_key, (std::vector<std::string>{"FULLNAME", "SHRTNAME", "INN"}));
  EXPECT_EQ(s.TableDefByName("FIRMREP")->primary_key,
            (std::vector<std::string>{"FIRM", "DOCFTYPE", "REPFIELD"}));
  EXPECT_TRUE(s.TableDefByName("DOC")->natural_key.empty());
  EXPECT_TRUE(s.TableDefByName("LINES")->primary_key.empty());
}

TEST(SchemaTables, FieldsKeepTypeAndSize) {
  const TTableDef& doc = *TableDefByName("DOC");
  // FindField matches regardless of case: "strnum" finds STRNUM. Only String fields keep a size;
  // the other types carry 0.
  EXPECT_EQ(*doc.FindField("strnum"), (TFieldDef{"STRNUM", FieldType::String, 200}));
  EXPECT_EQ(*doc.FindField("FDATE"), (TFieldDef{"FDATE", FieldType::Date, 0}));
  EXPECT_EQ(*doc.FindField("FCOMPLEX"), (TFieldDef{"FCOMPLEX", FieldType::Memo, 0}));
  EXPECT_EQ(*doc.FindField("USENSP"), (TFieldDef{"USENSP", FieldType::Boolean, 0}));
  EXPECT_EQ(*doc.FindField("RATE"), (TFieldDef{"RATE", FieldType::Float, 0}));
  // An unknown field name gives nullptr rather than throwing.
  EXPECT_EQ(doc.FindField("NOSUCH"), nullptr);
  EXPECT_EQ(TableDefByName("PAYCODE")->fields.back(), (TFieldDef{"KOD_FIN", FieldType::String, 1}));
  EXPECT_EQ(TableDefByName("BANK")->fields.back(), (TFieldDef{"VKEY_B", FieldType::String, 16}));
}

// Every tag in the schema shares the same filter and is not unique; only DOC.DNUM is descending.
TEST(SchemaTables, TagsAreUnescapedAndOnlyDnumDescends) {
  std::vector<std::string> descending;
  for (const TTableDef& t : Schema().tables) {
    for (const engine::TagDef& tag : t.tags) {
      EXPECT_EQ(tag.filter, ".NOT. DELETED()") << t.name << "." << tag.name;
      EXPECT_FALSE(tag.unique) << t.name << "." << tag.name;
      // Character references such as the escaped commas of the resource must be decoded on load.
      EXPECT_EQ(tag.expression.find("&#x"), std::string::npos) << t.name << "." << tag.name;
      if (tag.descending) descending.push_back(t.name + "." + tag.name);
    }
  }
  EXPECT_EQ(descending, std::vector<std::string>{"DOC.DNUM"});

  const TTableDef& doc = *TableDefByName("DOC");
  EXPECT_EQ(doc.tags.front().expression, "Str(UID, 10)");
  // DNUM shares INUM's key expression and differs only in being descending.
  EXPECT_EQ(doc.FindTag("DNUM")->expression, doc.FindTag("INUM")->expression);
  // Tag lookup ignores case too: "dfolder" finds the tag.
  EXPECT_EQ(doc.FindTag("dfolder")->expression,
            "Str(Folder, 10)+Str(fType, 10)+Descend(Str(IntNum, 10)+Upper(Left(StrNum, 100)))"
            "+DTOS(fDate)+Str(UID, 10)");
  EXPECT_EQ(doc.tags.back().name, "IINDENT");
  EXPECT_EQ(TableDefByName("FIRM")->FindTag("ISELF")->expression, "IIF(FSELF, \"T\", \"F\")+Upper(SHRTNAME)");
  EXPECT_EQ(TableDefByName("TMPLT")->FindTag("IPRIMARY")->expression,
            "Str(DOCTYPE, 10)+FLDNAME+Str(UID, 10)");
}

TEST(SchemaTables, ConstraintsLinksAndDetailsInOrder) {
  const TTableDef& doc = *TableDefByName("DOC");
  std::vector<std::string> detail_keys;
  // Every DOC constraint is a Detail on UID whose key reads "TABLE.TAG".
  for (const TConstraintDef& c : doc.constraints) {
    EXPECT_EQ(c.kind, TConstraintKind::Detail);
    EXPECT_EQ(c.field, "UID");
    detail_keys.push_back(c.key);
  }
  EXPECT_EQ(detail_keys, (std::vector<std::string>{"GOODS.IDOC", "DOCCRATE.IDOC", "PAYMENT.IDOCDATE",
                                                   "PAYCODE.IDOC", "ADVPAY.IDOC"}));
  EXPECT_EQ(doc.links, (std::vector<TLinkDef>{{"FIRM", "FIRM", "IPRIMARY"},
                                              {"PARTNER", "FIRM", "IPRIMARY"},
                                              {"CURRID", "CURREXCH", "IPRIMARY"}}));
  EXPECT_EQ(doc.details, (std::vector<TDetailDef>{{"UID", "GOODS", "DOCID", "IDOC"},
                                                  {"UID", "DOCCRATE", "DOCID", "IDOC"},
                                                  {"UID", "ADVPAY", "FDOC", "IDOC"},
                                                  {"UID", "PAYCODE", "FDOC", "IDOC"}}));

  const TTableDef& firm = *TableDefByName("FIRM");
  ASSERT_EQ(firm.constraints.size(), 5u);
  // Constraint at index 2 of FIRM; the ASSERT on the size above keeps the index in range.
  EXPECT_EQ(firm.constraints[2], (TConstraintDef{TConstraintKind::DocKey, "UID", "TfmeDoc.FIRM"}));
  // KeyOwner is the part of the key before the dot and KeyName the part after it.
  EXPECT_EQ(firm.constraints[2].KeyOwner(), "TfmeDoc");
  EXPECT_EQ(firm.constraints[2].KeyName(), "FIRM");
  EXPECT_EQ(firm.details, (std::vector<TDetailDef>{{"UID", "FIRMREP", "FIRM", "IFIELD"}}));

  const TConstraintDef& goods_key = TableDefByName("COUNTRY")->constraints.back();
  EXPECT_EQ(goods_key, (TConstraintDef{TConstraintKind::GoodsKey, "UID", "CNTRYID"}));
  // A key without a dot has an empty owner and is wholly the name.
  EXPECT_EQ(goods_key.KeyOwner(), "");
  EXPECT_EQ(goods_key.KeyName(), "CNTRYID");

  // LinkOf matches the field name regardless of case and gives nullptr for a field with no link.
  EXPECT_EQ(TableDefByName("GOODSLST")->LinkOf("cntryid")->table, "COUNTRY");
  EXPECT_EQ(TableDefByName("GOODSLST")->LinkOf("GTD"), nullptr);
  EXPECT_TRUE(TableDefByName("LINES")->constraints.empty());
  EXPECT_TRUE(TableDefByName("LINES")->links.empty());
}

// Every name the constraints, links and details use exists, so a misspelt
// table, tag or field in the resource fails here.
TEST(SchemaTables, EveryReferenceNamesSomethingThatExists) {
  const TSchema& s = Schema();
  // A tag in a memory table does not count as existing.
  auto tag_exists = [&](const std::string& table, const std::string& tag) {
    const TTableDef* t = s.TableDefByName(table);
    return t != nullptr && !t->memory && t->FindTag(tag) != nullptr;
  };
  const TTableDef& goods_list = *s.TableDefByName("GOODSLST");
  for (const TTableDef& t : s.tables) {
    SCOPED_TRACE(t.name);
    for (const std::string& f : t.primary_key) EXPECT_NE(t.FindField(f), nullptr) << f;
    for (const std::string& f : t.natural_key) EXPECT_NE(t.FindField(f), nullptr) << f;
    for (const TConstraintDef& c : t.constraints) {
      EXPECT_NE(t.FindField(c.field), nullptr) << c.key;
      switch (c.kind) {
        case TConstraintKind::TableKey:
        // Both kinds carry a "TABLE.TAG" key, so owner and name must name a tag.
        case TConstraintKind::Detail: EXPECT_TRUE(tag_exists(c.KeyOwner(), c.KeyName())) << c.key; break;
        // A GoodsKey key names a field of the GOODSLST table.
        case TConstraintKind::GoodsKey: EXPECT_NE(goods_list.FindField(c.key), nullptr) << c.key; break;
        // A DocKey key is "CLASS.FIELD": a document class and a field of DOC.
        case TConstraintKind::DocKey:
          EXPECT_NE(s.DocumentByClass(c.KeyOwner()), nullptr) << c.key;
          EXPECT_NE(s.TableDefByName("DOC")->FindField(c.KeyName()), nullptr) << c.key;
          break;
      }
    }
    for (const TLinkDef& l : t.links) {
      EXPECT_NE(t.FindField(l.field), nullptr) << l.field;
      EXPECT_TRUE(tag_exists(l.table, l.key)) << l.table << "." << l.key;
    }
    for (const TDetailDef& d : t.details) {
      EXPECT_NE(t.FindField(d.field), nullptr) << d.field;
      EXPECT_TRUE(tag_exists(d.table, d.key)) << d.table << "." << d.key;
      const TTableDef* detail = s.TableDefByName(d.table);
      // ASSERT ends the whole test here, since the next line dereferences the detail table.
      ASSERT_NE(detail, nullptr);
      EXPECT_NE(detail->FindField(d.detail_key), nullptr) << d.detail_key;
    }
    // The engine's limits: ten characters for field and tag names.
    for (const TFieldDef& f : t.fields) EXPECT_LE(f.name.size(), 10u) << f.name;
    for (const engine::TagDef& g : t.tags) EXPECT_LE(g.name.size(), 10u) << g.name;
  }
  // Document links must also point at existing tags.
  for (const TDocumentDef& d : s.documents)
    for (const TLinkDef& l : d.links) EXPECT_TRUE(tag_exists(l.table, l.key)) << d.class_name;
}

TEST(SchemaDocuments, BaseClassThenTheSixteenKinds) {
  const std::vector<TDocumentDef>& docs = Schema().documents;
  // 17 is the base class TfmeDoc followed by sixteen document kinds.
  ASSERT_EQ(docs.size(), 17u);
  EXPECT_EQ(docs[0].class_name, "TfmeDoc");
  EXPECT_FALSE(docs[0].final);
  EXPECT_EQ(docs[0].archive_caption, "");
  EXPECT_EQ(docs[0].links, (std::vector<TLinkDef>{{"FIRM", "FIRM", "IPRIMARY"},
                                                  {"PARTNER", "FIRM", "IPRIMARY"},
                                                  {"PEOPLEID", "PEOPLE", "IPRIMARY"}}));
  // Every class after the base is final, has an archive caption and declares no links of its own.
  for (size_t i = 1; i < docs.size(); ++i) {
    EXPECT_TRUE(docs[i].final) << docs[i].class_name;
    EXPECT_FALSE(docs[i].archive_caption.empty()) << docs[i].class_name;
    EXPECT_TRUE(docs[i].links.empty()) << docs[i].class_name;
  }
  EXPECT_EQ(docs[1].class_name, "TfmePayOrder");
  EXPECT_EQ(docs.back().class_name, "TfmeContract");
  EXPECT_EQ(Schema().DocumentByClass("TfmeSchet")->archive_caption, "счетов");
  EXPECT_EQ(Schema().DocumentByClass("TfmeFactura")->archive_caption, "счетов-фактур");
  EXPECT_EQ(Schema().DocumentByClass("TfmeAdvert")->archive_caption, "объявлений на взнос наличными");
  EXPECT_EQ(Schema().DocumentByClass("TfmeNone"), nullptr);
}

// ------------------------------------------------------------ lookup by name

TEST(SchemaLookup, TableDefByNameIgnoresCaseFolderAndExtension) {
  const struct {
    const char* name;
    // The expected canonical table name for each input name.
    const char* table;  // nullptr: no such table
  } cases[] = {
      {"FIRM", "FIRM"},           {"firm", "FIRM"},
      {"Firm.dbf", "FIRM"},       {"FIRM.DBF", "FIRM"},
      {"firm.cdx", "FIRM"},       {"FIRMREP.dbf", "FIRMREP"},
      {"tVolume.DBF", "TVOLUME"}, {"/home/user/DATABASE/doc.dbf", "DOC"},
      {"GOODSLST", "GOODSLST"},   {"FIRMS", nullptr},
      {"FIR", nullptr},           {"", nullptr},
      {"TEMP.DBF", nullptr},      {"bnkseek.dbf", nullptr},
  };
  // The cases show a folder path and a .dbf or .cdx extension are stripped and case is ignored; a
  // prefix such as "FIR", a longer name such as "FIRMS" and the empty name match nothing.
  for (const auto& c : cases) {
    const TTableDef* t = TableDefByName(c.name);
    if (c.table == nullptr) {
      EXPECT_EQ(t, nullptr) << c.name;
    } else {
      ASSERT_NE(t, nullptr) << c.name;
      EXPECT_EQ(t->name, c.table) << c.name;
    }
  }
}

TEST(SchemaLookup, JoinModesAndConstraintKindsFromText) {
  // Join modes match only the exact lowercase words; anything else, "KeepExist" and "" included,
  // gives NotUsed.
  EXPECT_EQ(ParseJoinMode("keepexist"), TJoinMode::KeepExist);
  EXPECT_EQ(ParseJoinMode("alwaysappend"), TJoinMode::AlwaysAppend);
  EXPECT_EQ(ParseJoinMode("detail"), TJoinMode::Detail);
  EXPECT_EQ(ParseJoinMode("requestuser"), TJoinMode::RequestUser);
  EXPECT_EQ(ParseJoinMode("notused"), TJoinMode::NotUsed);
  EXPECT_EQ(ParseJoinMode("KeepExist"), TJoinMode::NotUsed);
  EXPECT_EQ(ParseJoinMode(""), TJoinMode::NotUsed);
  // Constraint kinds match their mixed-case names exactly; any other text falls back to GoodsKey.
  EXPECT_EQ(ParseConstraintKind("TableKey"), TConstraintKind::TableKey);
  EXPECT_EQ(ParseConstraintKind("DocKey"), TConstraintKind::DocKey);
  EXPECT_EQ(ParseConstraintKind("Detail"), TConstraintKind::Detail);
  EXPECT_EQ(ParseConstraintKind("GoodsKey"), TConstraintKind::GoodsKey);
  EXPECT_EQ(ParseConstraintKind("Something"), TConstraintKind::GoodsKey);
  EXPECT_EQ(ParseConstraintKind(""), TConstraintKind::GoodsKey);
}

// ------------------------------------------------------------ file layout

TEST(SchemaLayout, EachSchemaTypeHasItsFileField) {
  // Strings keep their size; the fixed types have fixed widths: integer N 11, float N 19 with 6
  // decimals, boolean L 1, date D 8, memo M 4. A Blob field has no file form and throws.
  EXPECT_EQ(FileFieldOf(FieldType::String, 37), (TFileField{'C', 37, 0}));
  EXPECT_EQ(FileFieldOf(FieldType::Integer, 0), (TFileField{'N', 11, 0}));
  EXPECT_EQ(FileFieldOf(FieldType::Float, 0), (TFileField{'N', 19, 6}));
  EXPECT_EQ(FileFieldOf(FieldType::Boolean, 0), (TFileField{'L', 1, 0}));
  EXPECT_EQ(FileFieldOf(FieldType::Date, 0), (TFileField{'D', 8, 0}));
  EXPECT_EQ(FileFieldOf(FieldType::Memo, 0), (TFileField{'M', 4, 0}));
  EXPECT_THROW(FileFieldOf(FieldType::Blob, 0), Exception);
}

TEST(SchemaLayout, DbfFieldsFollowOneAnotherAfterTheFlagByte) {
  const std::vector<engine::DbfField> country = DbfFieldsOf(*TableDefByName("COUNTRY"));
  ASSERT_EQ(country.size(), 2u);
  EXPECT_EQ(country[0].name, "UID");
  EXPECT_EQ(country[0].type, 'N');
  // Offset 0 is the record's flag byte, so the first field starts at 1 and the second at 1 + 11 =
  // 12.
  EXPECT_EQ(country[0].offset, 1);
  EXPECT_EQ(country[0].width, 11);
  EXPECT_EQ(country[1].name, "FNAME");
  EXPECT_EQ(country[1].type, 'C');
  EXPECT_EQ(country[1].offset, 12);
  EXPECT_EQ(country[1].width, 50);

  for (const TTableDef& t : Schema().tables) {
    const std::vector<engine::DbfField> fields = DbfFieldsOf(t);
    // The last field's end must equal RecordWidth for every table, the flag byte included.
    EXPECT_EQ(fields.back().offset + fields.back().width, RecordWidth(t)) << t.name;
  }
  const std::vector<engine::DbfField> doc = DbfFieldsOf(*TableDefByName("DOC"));
  // Index 7 is DOC's eighth field; as a float it has 6 decimals.
  EXPECT_EQ(doc[7].name, "FSUM");
  EXPECT_EQ(doc[7].decimals, 6);
  EXPECT_EQ(doc[11].name, "FCOMPLEX");
  EXPECT_EQ(doc[11].type, 'M');
  EXPECT_EQ(doc[11].width, 4);
}

TEST(SchemaLayout, DatasetFieldDefs) {
  // Dataset definitions keep the schema's types; only string fields carry a size.
  const std::vector<TCBFieldDef> defs = CBFieldDefsOf(*TableDefByName("PEOPLE"));
  ASSERT_EQ(defs.size(), 12u);
  EXPECT_EQ(defs[0], (TCBFieldDef{"UID", FieldType::Integer, 0, false}));
  EXPECT_EQ(defs[2], (TCBFieldDef{"FSTNAME", FieldType::String, 30, false}));
  EXPECT_EQ(defs[7], (TCBFieldDef{"PSPDATE", FieldType::Date, 0, false}));
}

// ------------------------------------------------------------ the resource file

TEST(SchemaResource, IsInTheWritersForm) {
  const std::string_view bytes = MetadataResource();
  // The resource must start with this exact declaration, CRLF and root tag, and end with the
  // closing root tag and CRLF.
  ASSERT_TRUE(bytes.starts_with("<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\r\n<metadata "));
  EXPECT_TRUE(bytes.ends_with("</metadata>\r\n"));
  TlmxTree doc;
  doc.ParseCp1251(bytes);
  // Parsing and saving again must give the same bytes, so the resource must stay in the writer's
  // exact form.
  EXPECT_EQ(doc.SaveToBytes(), bytes);
}

TEST(SchemaResource, EveryAttributeValueIsEscaped) {
  // Parsed with an empty tag registry.
  static const TlmxTagRegistry kPlain;
  TlmxTree doc(kPlain);
  doc.ParseCp1251(MetadataResource());
  int checked = 0;
  // Walks the tree depth-first with an explicit stack of nodes still to visit.
  std::vector<const TlmxNode*> pending = {&doc};
  while (!pending.empty()) {
    const TlmxNode* node = pending.back();
    pending.pop_back();
    for (const TlmxTagAttr& a : node->Attrs()) {
      // Escaping the unescaped value gives the value back only if it is already written in escaped
      // form.
      EXPECT_EQ(LmxEscape(LmxUnescape(a.value)), a.value) << node->Name() << " " << a.name;
      ++checked;
    }
    for (const auto& child : node->Children())
      if (const auto* n = dynamic_cast<const TlmxNode*>(child.get())) pending.push_back(n);
  }
  // Well over a thousand attributes shows the walk reached the whole tree.
  EXPECT_GT(checked, 1000);
  // Commas of tag expressions are character references in the file.
  EXPECT_NE(MetadataResource().find("expression=\"Str(UID&#x2C; 10)\""), std::string_view::npos);
}

TEST(SchemaResource, SavingTheLoadedSchemaGivesTheResourceBack) {
  // Saving the loaded schema gives the resource bytes, and loading that text gives an equal
  // schema.
  EXPECT_EQ(SaveSchema(Schema()), MetadataResource());
  EXPECT_EQ(LoadSchema(SaveSchema(Schema())), Schema());
}

// ------------------------------------------------------------ damaged documents

std::string Document(const std::string& tabledef_content,
                     const std::string& tabledef_attrs = " name=\"T\" caption=\"t\"") {
  // Builds a minimal document at version 4200 holding one table; by default the table is "T" with
  // caption "t".
  return "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\r\n<metadata version=\"4200\">"
         "<tabledefs><tabledef" +
         tabledef_attrs + ">" + tabledef_content + "</tabledef></tabledefs></metadata>";
}

TEST(SchemaLoad, LenientValuesFollowTheirRules) {
  // A comment node is skipped, a table with no caption, tags or documents loads, an unknown join
  // mode becomes NotUsed and an unknown constraint kind becomes GoodsKey.
  const TSchema s =
      LoadSchema(Document("<!-- a comment --><fielddefs><fielddef name=\"A\" type=\"Integer\"/></fielddefs>"
                          "<constraints><constraint kind=\"Other\" field=\"UID\" key=\"X\"/></constraints>",
                          " name=\"T\" joinmode=\"sometimes\""));
  ASSERT_EQ(s.tables.size(), 1u);
  EXPECT_EQ(s.version, 4200);
  EXPECT_EQ(s.tables[0].join_mode, TJoinMode::NotUsed);
  EXPECT_EQ(s.tables[0].constraints[0].kind, TConstraintKind::GoodsKey);
  EXPECT_TRUE(s.tables[0].tags.empty());
  EXPECT_TRUE(s.documents.empty());
}

// The message LoadSchema fails with, or "" when it reads the text.
std::string LoadError(const std::string& bytes) {
  // Only Exception is caught; any other thrown type leaves this helper.
  try {
    LoadSchema(bytes);
  } catch (const Exception& e) {
    return e.what();
  }
  return "";
}

TEST(SchemaLoad, RefusesWhatIsNotASchema) {
  // Inputs LoadSchema must refuse: no root, a wrong root, two roots, misspelt element or attribute
  // names, a String with no size or a size of 300, a nameless field, two fields whose names differ
  // only by case, a bare '&' in an expression, a type attribute on the table, a nameless table and
  // two tables whose names differ only by case.
  const std::string cases[] = {
      "<?xml version=\"1.0\"?>",
      "<datapacket version=\"7\"/>",
      "<metadata/><metadata/>",
      Document("<fieldefs/>"),
      Document("<fielddefs><fielddef name=\"A\" typ=\"Integer\"/></fielddefs>"),
      Document("<fielddefs><fielddef name=\"A\" type=\"String\"/></fielddefs>"),
      Document("<fielddefs><fielddef name=\"A\" type=\"String\" size=\"300\"/></fielddefs>"),
      Document("<fielddefs><fielddef type=\"Integer\"/></fielddefs>"),
      Document("<fielddefs><fielddef name=\"A\" type=\"Integer\"/>"
               "<fielddef name=\"a\" type=\"Date\"/></fielddefs>"),
      Document("<tagdefs><tagdef name=\"I\" expresion=\"A\"/></tagdefs>"),
      Document("<tagdefs><tagdef name=\"I\" expression=\"Str(A& 10)\"/></tagdefs>"),
      Document("", " name=\"T\" type=\"temporary\""),
      Document("", " caption=\"no name\""),
      Document("</tabledef><tabledef name=\"t\">", " name=\"T\""),  // two tables T
  };
  for (const std::string& bytes : cases) EXPECT_NE(LoadError(bytes), "") << bytes;
  // The message for an unknown field type quotes the type and names the table and field.
  EXPECT_EQ(LoadError(Document("<fielddefs><fielddef name=\"A\" type=\"Currency\"/></fielddefs>")),
            "Описание базы данных повреждено: неизвестный тип поля \"Currency\" (таблица T, поле A)");
}

}  // namespace
}  // namespace ks
