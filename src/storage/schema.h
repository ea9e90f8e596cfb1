// The database schema: every table of the data folder with its fields,
// index tags, referential constraints, links and details, and the document
// classes with their archive captions.
//
// The program carries the schema as an XML document (resources/metadata.xml,
// Windows-1251) in the writer form of the XML model; every attribute value
// there is in the model's escaped form ("&#x2C;" for a comma). LoadSchema
// reads it into the typed tree below with every value unescaped (UTF-8).
// Creation, upgrade, repair, deletion checks, exchange files and backups
// walk the tables in schema order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "storage/cbfield.h"
#include "storage/engine/table.h"

namespace ks {

inline constexpr int kSchemaVersion = 4200;

// How the import of an exchange file treats incoming rows of a table.
enum class TJoinMode { KeepExist, AlwaysAppend, Detail, RequestUser, NotUsed };
// Any text other than the five names counts as NotUsed.
TJoinMode ParseJoinMode(std::string_view text);
const char* JoinModeName(TJoinMode mode);

// What refers to a row (deletion checks).
//   TableKey  key "TABLE.TAG":    rows of that table with this row's value in that tag
//   GoodsKey  key "FIELD":        goods lines being edited in open goods documents
//   DocKey    key "CLASS.VALUE":  open document frames of that class or a subclass
//   Detail    key "TABLE.TAG":    detail rows, deleted with this row
enum class TConstraintKind { TableKey, GoodsKey, DocKey, Detail };
// Any text other than the four names counts as GoodsKey.
TConstraintKind ParseConstraintKind(std::string_view text);
const char* ConstraintKindName(TConstraintKind kind);

struct TFieldDef {
  std::string name;
  FieldType type = FieldType::String;  // String, Integer, Float, Boolean, Date or Memo
  int size = 0;                        // characters, for String
  bool operator==(const TFieldDef&) const = default;
};

struct TConstraintDef {
  TConstraintKind kind = TConstraintKind::GoodsKey;
  std::string field;  // of this table (always UID)
  std::string key;
  // The key split at its dot: the table or frame class ("" for GoodsKey)
  // and the tag, value or field name.
  std::string KeyOwner() const;
  std::string KeyName() const;
  bool operator==(const TConstraintDef&) const = default;
};

// The field refers to a row of `table` through its tag `key`.
struct TLinkDef {
  std::string field;
  std::string table;
  std::string key;
  bool operator==(const TLinkDef&) const = default;
};

// Rows of `table` whose `detail_key` field equals this row's `field` belong
// to this row; `key` is the tag of `table` to find them by.
struct TDetailDef {
  std::string field;
  std::string table;
  std::string detail_key;
  std::string key;
  bool operator==(const TDetailDef&) const = default;
};

struct TTableDef {
  std::string name;     // upper case, no extension
  std::string caption;  // for messages
  std::vector<std::string> primary_key;
  std::vector<std::string> natural_key;  // recognises the same row in imported data
  TJoinMode join_mode = TJoinMode::NotUsed;
  bool memory = false;  // a work table without a file
  std::vector<TFieldDef> fields;
  std::vector<engine::TagDef> tags;
  std::vector<TConstraintDef> constraints;
  std::vector<TLinkDef> links;
  std::vector<TDetailDef> details;

  // Lookups by name, without regard to case; null when absent.
  const TFieldDef* FindField(std::string_view field) const;
  const engine::TagDef* FindTag(std::string_view tag) const;
  const TLinkDef* LinkOf(std::string_view field) const;
  bool HasMemo() const;
  bool operator==(const TTableDef&) const = default;
};

struct TDocumentDef {
  std::string class_name;       // the document frame class
  std::string archive_caption;  // genitive plural: "Архив " + caption
  bool final = false;           // a concrete kind (false for the common base)
  std::vector<TLinkDef> links;
  bool operator==(const TDocumentDef&) const = default;
};

struct TSchema {
  int version = 0;
  std::vector<TTableDef> tables;  // in schema order
  std::vector<TDocumentDef> documents;

  // The table for a table or file name: folder and extension ignored,
  // without regard to case ("FIRM", "Firm.dbf", "/data/firm.cdx"); null
  // when the schema has no such table.
  const TTableDef* TableDefByName(std::string_view name) const;
  const TDocumentDef* DocumentByClass(std::string_view class_name) const;
  // The tables that have files (memory tables left out), in schema order.
  std::vector<const TTableDef*> FileTables() const;
  bool operator==(const TSchema&) const = default;
};

// Reads a schema document (Windows-1251 bytes). Throws ks::Exception with a
// message naming the element when the document is not a schema.
TSchema LoadSchema(std::string_view bytes);
// The schema document in the writer form (Windows-1251 bytes): the inverse
// of LoadSchema. Empty attributes are left out; `size` only for String.
std::string SaveSchema(const TSchema& schema);

// The program's schema, loaded from the built-in resource on first use.
const TSchema& Schema();
// Schema().TableDefByName(name).
const TTableDef* TableDefByName(std::string_view name);

}  // namespace ks
