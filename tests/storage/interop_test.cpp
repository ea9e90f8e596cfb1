// The document table as this engine writes it (records, memos, 26 tags),
// read by independent readers: Debian's python3-dbf must list the same rows
// and memo bytes, and Debian's XBase::Index (Perl) every tag's keys in our
// order with the right record numbers. Each part skips with a message when
// its reader is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "base/codepage.h"
#include "base/date.h"
#include "base/keytext.h"
#include "base/numtext.h"
#include "base/rucase.h"
#include "dataset_fixture.h"
#include "storage/schema.h"
#include "storage/schemalayout.h"
#include "support/runcommand.h"

namespace ks::test {
namespace {

// Runs the probe through the shell and counts the reader as present only when the command exits
// with status zero, so a missing interpreter, a missing module or a failed shell all lead to a
// skip.
bool Present(const char* probe) { return std::system(probe) == 0; }

// Turns each byte into two lowercase hex digits, high half first: byte 0xC1 gives "c1", and an
// empty string gives an empty result.
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  // Reading the bytes as unsigned char keeps bytes above 0x7F from turning negative, so c >> 4
  // stays within 0..15 and indexes digits safely.
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// With KS_SOURCE_DIR set, the script is looked up in that tree's tests/storage; without it, the
// bare name is taken relative to the working directory.
std::string SourceFile(const std::string& name) {
  const char* source = std::getenv("KS_SOURCE_DIR");
  return source ? std::string(source) + "/tests/storage/" + name : name;
}

// The rows of the document table, as values by field name.
using DocRow = std::map<std::string, Value>;

// Builds n rows in which each field cycles with its own modulus, so nulls, empties and signs fall
// on different rows. For example, i = 3 gives UID 1003, FTYPE 40, a null FDATE (3 % 17 == 3),
// STRNUM "Шишкин и К°" with no suffix (3 % 3 == 0), USENSP false and a memo ending in 120 '#'.
std::vector<DocRow> DocRows(int n) {
  // The empty name at index 5 gives an empty STRNUM whenever i % 7 == 5 and i % 3 == 0, as at i =
  // 12.
  const char* names[] = {"Счёт № 15", "ПЛАТЁЖКА", "акт «Ромашка»", "Шишкин и К°", "б/н", "", "Ёлка-2"};
  std::vector<DocRow> rows;
  for (int i = 0; i < n; ++i) {
    DocRow r;
    r["UID"] = Value(1000 + i);
    r["FTYPE"] = Value(10 * (1 + i % 16));
    // Month 1 + i % 12 and day 1 + i % 28 keep every date valid in every month.
    r["FDATE"] = i % 17 == 3 ? Value() : Value::Date(EncodeDate(2003 + i % 5, 1 + i % 12, 1 + i % 28));
    r["INTNUM"] = Value(i % 40);
    r["STRNUM"] = Value(std::string(names[i % 7]) + (i % 3 ? " " + std::to_string(i) : ""));
    r["FIRM"] = Value(i % 9);
    // PARTNER runs from -3 to 19, so negative integers are written too.
    r["PARTNER"] = Value(i % 23 - 3);
    r["FSUM"] = Value(i * 1.25 - 100);
    r["RATE"] = i % 5 ? Value(0.18) : Value();
    r["NSP"] = Value(-0.05);
    r["USENSP"] = i % 4 == 0 ? Value() : Value(i % 2 == 0);
    r["FCOMPLEX"] =
        i % 6 == 0 ? Value("")
                   : Value("NAME=C:Шишкин «Ш» — №" + std::to_string(i) + "…\r\nSUM=F:" + std::to_string(i) +
                           ".5\r\n" + std::string(size_t(i % 4) * 40, '#'));
    r["CURRID"] = Value(i % 3);
    r["BYCURR"] = Value(i % 7 == 0);
    r["PEOPLEID"] = Value(i % 11);
    r["FOLDER"] = Value(i % 4);
    r["FINDENT"] = Value(i % 2);
    r["FVERSION"] = Value(1);
    rows.push_back(std::move(r));
  }
  return rows;
}

// What python3-dbf prints for a value (dbf_list.py).
std::string ReaderText(const Value& v, FieldType type) {
  if (v.IsNull()) return "null";
  switch (type) {
    case FieldType::Integer:
    case FieldType::Float: return FloatToFixed(v.AsFloat(), 6, ".");
    case FieldType::Date: return DateToYMD(v.AsDate());
    case FieldType::Boolean: return v.AsBool() ? "T" : "F";
    case FieldType::Memo: return Hex(Utf8ToCp866Memo(v.AsString()));
    default: return Hex(Utf8ToCp1251(TrimRight(v.AsString())));
  }
}

class DocTableReaders : public ::testing::Test {
 protected:
  static constexpr int kRows = 400;

  void SetUp() override {
    def_ = TableDefByName("DOC");
    ASSERT_NE(def_, nullptr);
    // The file gets the schema's fields and every tag of the DOC definition, so the CDX holds all
    // of its tags.
    folder_.Create("DOC.DBF", CBFieldDefsOf(*def_), def_->tags);
    rows_ = DocRows(kRows);
    auto ds = folder_.Open("DOC.DBF");
    for (const DocRow& row : rows_) {
      ds->Append();
      // The fields are set in the map's name order, and each row's map also serves as the expected
      // values.
      for (const auto& [name, value] : row) ds->FieldByName(name).SetValue(value);
      ds->Post();
    }
    // Some rows deleted, some edited after the fact (memos moved).
    for (uint32_t r = 1; r <= kRows; r += 13) {
      ds->SetRecNo(r);
      ds->Delete();
      deleted_.push_back(r);
    }
    for (uint32_t r = 5; r <= kRows; r += 29) {
      ds->SetRecNo(r);
      // If positioning did not land on r, the edit is skipped so rows_ still matches the file.
      // Record 92 lies in both this series and the deleted one.
      if (ds->RecNo() != r) continue;
      ds->Edit();
      DocRow& row = rows_[r - 1];
      row["STRNUM"] = Value("ИСПРАВЛЕН " + std::to_string(r));
      // Lengthens the expected memo by more than 300 bytes, so the stored memo no longer fits
      // where it was.
      row["FCOMPLEX"] = Value(row["FCOMPLEX"].AsString() + std::string(300, '~') + "Ё");
      for (const char* name : {"STRNUM", "FCOMPLEX"}) ds->FieldByName(name).SetValue(row[name]);
      ds->Post();
    }
    ds->Close();
    ASSERT_EQ(ExpectIndexWhole(folder_ / "DOC.DBF"), uint32_t(kRows) - deleted_.size());
  }

  const TTableDef* def_ = nullptr;
  TableFolder folder_;
  std::vector<DocRow> rows_;
  std::vector<uint32_t> deleted_;
};

TEST_F(DocTableReaders, PythonDbfReadsTheSameRowsAndMemoBytes) {
  if (!Present("/usr/bin/python3 -c 'import dbf' >/dev/null 2>&1"))
    GTEST_SKIP() << "python3-dbf (/usr/bin/python3 with the dbf module) is not installed";
  const auto dbf = folder_ / "DOC.DBF";
  std::ostringstream want;
  for (size_t i = 0; i < rows_.size(); ++i) {
    const uint32_t recno = uint32_t(i + 1);
    const bool deleted = std::find(deleted_.begin(), deleted_.end(), recno) != deleted_.end();
    // Each line starts with the record number and '*' for a deleted record or a blank otherwise,
    // followed by the fields in schema order.
    want << recno << ' ' << (deleted ? '*' : ' ') << '|';
    for (size_t f = 0; f < def_->fields.size(); ++f) {
      const TFieldDef& field = def_->fields[f];
      want << (f ? "|" : "") << ReaderText(rows_[i].at(field.name), field.type);
    }
    want << '\n';
  }
  const std::string listed =
      RunCommand("/usr/bin/python3 '" + SourceFile("dbf_list.py") + "' '" + dbf.string() + "' 2>&1");
  EXPECT_EQ(listed, want.str());
  // The reader left the code-page mark as we wrote it.
  EXPECT_EQ(ReadFile(dbf).at(29), 3);
}

TEST_F(DocTableReaders, XBaseIndexListsEveryTagInOurOrder) {
  if (!Present("/usr/bin/perl -MXBase::Index -e 1 >/dev/null 2>&1"))
    GTEST_SKIP() << "perl or XBase::Index (libdbd-xbase-perl) is not installed";
  const auto cdx = folder_ / "DOC.CDX";
  auto file = engine::File::Open(cdx);
  ASSERT_NE(file, nullptr);
  auto index = engine::CdxIndex::Open(file);
  index->BeginRead();
  std::vector<std::string> names;
  // Upper-cased and sorted tag names, joined by commas, form the first line the script prints for
  // every tag.
  for (const engine::TagDef& t : def_->tags) names.push_back(RuUpper(t.name));
  std::sort(names.begin(), names.end());
  std::string tag_names;
  for (const std::string& n : names) tag_names += (tag_names.empty() ? "" : ",") + n;
  for (const engine::TagDef& t : def_->tags) {
    SCOPED_TRACE(t.name);
    // Lists the tag's keys and record numbers in index order. Each tag must hold one entry per
    // live record.
    const TagEntries entries = index->Tag(t.name)->CheckAndList();
    ASSERT_EQ(entries.size(), size_t(kRows) - deleted_.size());
    std::ostringstream want;
    want << "tags: " << tag_names << "\nkey: " << t.expression << "\nfor: " << t.filter << "\n";
    for (const auto& [key, recno] : entries)
      want << key.substr(0, key.find_last_not_of(' ') + 1) << '\t' << recno << '\n';
    const std::string listed = RunCommand("/usr/bin/perl '" + SourceFile("cdx_list.pl") + "' '" +
                                          cdx.string() + "' " + RuUpper(t.name) + " C 2>&1");
    EXPECT_EQ(listed, want.str());
  }
}

}  // namespace
}  // namespace ks::test
