// Helpers for the table layer tests: a data folder in a temporary folder
// with its engine and database objects, datasets over it, and a check that
// every tag of a table lists exactly the records it should.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/pathcase.h"
#include "storage/cbdataset.h"
#include "storage/engine/cdx.h"
#include "storage/engine/table.h"
#include "storage/schema.h"
#include "storage/schemalayout.h"
#include "support/tempdir.h"

namespace ks::test {

class TableFolder {
 public:
  TableFolder() : db_(&engine_) { db_.SetDataPath(dir_.path()); }

  TCBDataBase& db() { return db_; }
  const std::filesystem::path& path() const { return dir_.path(); }
  std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }

  // Creates a table from dataset field and tag definitions.
  void Create(const std::string& table, std::vector<TCBFieldDef> fields, std::vector<engine::TagDef> tags) {
    TCBDataSet ds(&db_, table);
    ds.SetTableName(table);
    ds.FieldDefs = std::move(fields);
    ds.TagDefs = std::move(tags);
    ds.CreateTable();
  }

  // Creates NAME.DBF with the fields and tags the schema gives the table.
  void CreateFromSchema(const std::string& name) {
    const TTableDef* def = TableDefByName(name);
    ASSERT_NE(def, nullptr) << name;
    Create(name + ".DBF", CBFieldDefsOf(*def), def->tags);
  }

  // A dataset over the table, opened on the tag.
  std::unique_ptr<TCBDataSet> Open(const std::string& table, const std::string& tag = {}) {
    auto ds = std::make_unique<TCBDataSet>(&db_, table);
    ds->SetTableName(table);
    ds->SetIndexName(tag);
    ds->Open();
    return ds;
  }

 private:
  TempDir dir_;
  TCBEngine engine_;
  TCBDataBase db_;
};

// The record image of one record for expressions.
struct ImageOf : engine::IExprRecord {
  std::string_view image;
  uint32_t recno = 0;
  std::string_view Record(int) const override { return image; }
  uint32_t RecNo(int) const override { return recno; }
};

using TagEntries = std::vector<std::pair<std::string, uint32_t>>;

// Every tag of the table, checked page by page, must list the keys of the
// records its FOR expression admits, each once, in key order (ascending
// storage order). Returns the number of live records.
inline uint32_t ExpectIndexWhole(const std::filesystem::path& dbf) {
  auto table = engine::Table::Open(dbf);
  auto file = engine::File::Open(FindInFolderIgnoringCase(dbf.parent_path(), dbf.stem().string() + ".cdx"));
  EXPECT_NE(file, nullptr);
  if (!file) return 0;
  auto index = engine::CdxIndex::Open(file);
  index->BeginRead();
  const uint32_t count = table->RecordCount();
  uint32_t live = 0;
  std::string image;
  for (uint32_t r = 1; r <= count; ++r) {
    table->dbf().ReadRecord(r, image);
    if (image[0] != '*') ++live;
  }
  for (const engine::TagDef& def : table->Tags()) {
    SCOPED_TRACE(def.name);
    auto key = table->Compile(def.expression);
    auto filter = def.filter.empty() ? nullptr : table->Compile(def.filter);
    TagEntries want;
    for (uint32_t r = 1; r <= count; ++r) {
      table->dbf().ReadRecord(r, image);
      ImageOf rec;
      rec.image = image;
      rec.recno = r;
      if (filter && !filter->EvaluateBool(rec)) continue;
      want.emplace_back(key->EvaluateKey(rec), r);
    }
    std::sort(want.begin(), want.end());
    if (def.unique)
      want.erase(std::unique(want.begin(), want.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 want.end());
    EXPECT_EQ(index->Tag(def.name)->CheckAndList(), want);
  }
  return live;
}

}  // namespace ks::test
