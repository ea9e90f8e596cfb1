// What a dataset lets a program do with a table's rows: Locate compares
// typed values (nothing of a value can change what is searched for), a
// read-only database or table refuses every change, and required fields
// keep a row without a value out of the file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/date.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "dataset_fixture.h"

namespace ks::test {
namespace {

const std::vector<TCBFieldDef> kFields = {
    {"NAME", FieldType::String, 20}, {"QTY", FieldType::Integer},  {"SUM", FieldType::Float},
    {"DAY", FieldType::Date},        {"FLAG", FieldType::Boolean}, {"NOTE", FieldType::Memo},
};

const std::vector<engine::TagDef> kTags = {
    {"NAME", "UPPER(NAME)", ".NOT. DELETED()", false, false},
    {"QTY", "STR(QTY,10)", ".NOT. DELETED()", false, false},
};

struct Row {
  std::string name;
  int qty;
  double sum;
  Value day;
  Value flag;
};

const double kDay = EncodeDate(2004, 3, 5);

// Record numbers follow the order of this list. Some names are written to
// break out of a quoted literal if they were ever put into an expression.
const std::vector<Row> kRows = {
    {"Иванов", 5, 10.5, Value::Date(kDay), Value(true)},
    {"ИВАНОВА", 7, 1, Value(), Value(false)},
    {"O'Brien", 1, 2, Value(), Value(false)},
    {"x' .OR. 'a'='a", 2, 3, Value(), Value(false)},
    {"a') .OR. (.T.", 3, 4, Value(), Value(false)},
    {"Иванов", 9, 5, Value::Date(kDay + 1), Value(false)},
    {"Петров", 12, 6, Value(), Value()},
    {"Он сказал \"да\"", 4, 7, Value::Date(kDay + 2), Value(true)},
};
constexpr uint32_t kHome = 8;  // where each search starts

class DataSetAccess : public ::testing::Test {
 protected:
  void SetUp() override { Build(); }

  // The table with the rows of kRows (over the one there was).
  void Build() {
    folder_.Create("T.DBF", kFields, kTags);
    auto ds = Open();
    for (const Row& r : kRows) {
      ds->Append();
      ds->FieldByName("NAME").SetAsString(r.name);
      ds->FieldByName("QTY").SetAsInteger(r.qty);
      ds->FieldByName("SUM").SetAsFloat(r.sum);
      ds->FieldByName("DAY").SetValue(r.day);
      ds->FieldByName("FLAG").SetValue(r.flag);
      ds->FieldByName("NOTE").SetAsString("Заметка " + r.name);
      ds->Post();
    }
  }

  std::unique_ptr<TCBDataSet> Open(const std::string& tag = {}) { return folder_.Open("T.DBF", tag); }

  // The dataset stands on record `recno` and shows that row's values.
  static void ExpectOnRow(TCBDataSet& ds, uint32_t recno) {
    ASSERT_EQ(ds.RecNo(), recno);
    EXPECT_EQ(ds.FieldByName("NAME").AsString(), kRows[recno - 1].name);
    EXPECT_EQ(ds.FieldByName("QTY").AsInteger(), kRows[recno - 1].qty);
  }

  TableFolder folder_;
};

// ---- Locate -------------------------------------------------------------------

TEST_F(DataSetAccess, LocateComparesEachValueAsALiteralOfItsFieldsType) {
  const LocateOptions exact, ci{true, false}, partial{false, true}, both{true, true};
  struct Case {
    const char* fields;
    std::vector<Value> values;
    LocateOptions options;
    uint32_t found;  // 0: not found, the dataset stays where it was
  } cases[] = {
      {"NAME", {Value("Иванов")}, exact, 1},
      {"name", {Value("Иванов   ")}, exact, 1},
      {"NAME", {Value("иванов")}, exact, 0},
      {"NAME", {Value("иванов")}, ci, 1},
      {"NAME", {Value("Иван")}, exact, 0},
      {"NAME", {Value("ИВАН")}, partial, 2},
      {"NAME", {Value("иван")}, both, 1},
      {"NAME", {Value("ова")}, both, 0},
      {"NAME", {Value("")}, partial, kHome},  // an empty prefix fits every row
      {"NAME", {Value()}, partial, kHome},
      {"NAME", {Value()}, exact, 0},  // no row has an empty name
      // Quotes and operators inside a value are only characters of it.
      {"NAME", {Value("O'Brien")}, exact, 3},
      {"NAME", {Value("x' .OR. 'a'='a")}, exact, 4},
      {"NAME", {Value("zz' .OR. 'a'='a")}, exact, 0},
      {"NAME", {Value("zz' .OR. 'a'='a")}, both, 0},
      {"NAME", {Value("a') .OR. (.T.")}, exact, 5},
      {"NAME", {Value("') .OR. (.T. .OR. ('")}, exact, 0},
      {"NAME", {Value("x\" .OR. \"a\"=\"a")}, exact, 0},
      {"NAME", {Value("Он сказал \"да\"")}, exact, kHome},
      {"NAME", {Value("中文")}, exact, 0},  // not a character a record can hold
      // Several key fields: every one must match.
      {"NAME;QTY", {Value("Иванов"), Value(9)}, exact, 6},
      {" NAME ; QTY ", {Value("Иванов"), Value(5)}, exact, 1},
      {"NAME;QTY", {Value("Иванов"), Value(7)}, exact, 0},
      {"QTY;NAME", {Value(7), Value("иванова")}, ci, 2},
      {"QTY;NAME", {Value(9), Value("ив")}, both, 6},
      // Numbers, dates and flags as their own types.
      {"QTY", {Value("12")}, exact, 7},
      {"QTY", {Value(12.0)}, exact, 7},
      {"QTY", {Value(12.5)}, exact, 0},
      {"QTY", {Value("12 .OR. .T.")}, exact, 0},
      {"QTY", {Value("abc")}, exact, 0},
      {"SUM", {Value(10.5)}, exact, 1},
      {"SUM", {Value("10.5) .OR. (1=1")}, exact, 0},
      {"DAY", {Value::Date(kDay + 1)}, exact, 6},
      {"DAY", {Value("05.03.2004")}, exact, 1},
      {"DAY", {Value("31.02.2004")}, exact, 0},
      {"DAY", {Value("DATE()")}, exact, 0},
      {"DAY", {Value()}, exact, 2},
      {"FLAG;QTY", {Value(true), Value(5)}, exact, 1},
      {"FLAG", {Value(false)}, exact, 2},
      {"FLAG", {Value()}, exact, 7},
      {"FLAG", {Value(".T.")}, exact, 0},
  };
  for (const std::string& tag : {std::string(), std::string("QTY")}) {
    auto ds = Open(tag);
    for (const Case& c : cases) {
      SCOPED_TRACE(tag + ": " + c.fields + " = " + c.values.back().AsString());
      ds->SetRecNo(kHome);
      uint32_t want = c.found;
      // In QTY order the first Иванов is the one with the smaller QTY, the
      // first false flag is QTY 2 and the first null date QTY 1.
      if (!tag.empty() && want == 2 && std::string(c.fields) == "FLAG") want = 3;
      if (!tag.empty() && want == 2 && std::string(c.fields) == "DAY") want = 3;
      bool found = false;
      ASSERT_NO_THROW(found = ds->Locate(c.fields, c.values, c.options));
      EXPECT_EQ(found, c.found != 0);
      ExpectOnRow(*ds, want ? want : kHome);
    }
  }
}

TEST_F(DataSetAccess, LocateKeepsTheCurrentRowWhenItMatches) {
  auto ds = Open();
  ds->SetRecNo(6);
  EXPECT_TRUE(ds->Locate("NAME", {Value("Иванов")}));
  ExpectOnRow(*ds, 6);
  EXPECT_TRUE(ds->Locate("NAME", {Value("ИВАНОВ")}, {true, false}));
  ExpectOnRow(*ds, 6);
  EXPECT_TRUE(ds->Locate("QTY", {Value(5)}));
  ExpectOnRow(*ds, 1);
}

// Only visible rows are found: rows outside the range, filtered out or
// deleted are passed over, and a search that finds none stays put.
TEST_F(DataSetAccess, LocateFindsOnlyVisibleRows) {
  struct Case {
    const char* title;
    std::function<void(TCBDataSet&)> narrow;
    uint32_t ivanov;  // the Иванов found, 0 none
  } cases[] = {
      {"range", [](TCBDataSet& ds) { ds.SetRange(Str(6), Str(12)); }, 6},
      {"range without Иванов", [](TCBDataSet& ds) { ds.SetRange(Str(10), Str(12)); }, 0},
      {"filter",
       [](TCBDataSet& ds) {
         ds.SetFilter("QTY > 5");
         ds.SetFiltered(true);
       },
       6},
      {"filter event",
       [](TCBDataSet& ds) {
         ds.OnFilterRecord = [](TCBDataSet& d) { return d.FieldByName("SUM").AsFloat() < 10; };
         ds.SetFiltered(true);
       },
       6},
      {"deleted row",
       [](TCBDataSet& ds) {
         ds.SetRecNo(1);
         ds.Delete();
       },
       6},
      {"both deleted",
       [](TCBDataSet& ds) {
         for (uint32_t recno : {1u, 6u}) {
           ds.SetRecNo(recno);
           ds.Delete();
         }
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Build();
    auto ds = Open("QTY");
    c.narrow(*ds);
    ds->Last();
    const uint32_t home = ds->RecNo();
    ASSERT_NE(home, 0u);
    EXPECT_EQ(ds->Locate("NAME", {Value("Иванов")}), c.ivanov != 0);
    ExpectOnRow(*ds, c.ivanov ? c.ivanov : home);
    // A row that exists but is not visible is not found either.
    EXPECT_FALSE(ds->Locate("QTY", {Value(5)}));
    ExpectOnRow(*ds, c.ivanov ? c.ivanov : home);
  }
}

TEST_F(DataSetAccess, LocateOnAnEmptyTableOrWithBadArguments) {
  folder_.Create("E.DBF", kFields, kTags);
  auto empty = folder_.Open("E.DBF");
  EXPECT_FALSE(empty->Locate("NAME", {Value("Иванов")}));
  EXPECT_TRUE(empty->IsEmpty());

  auto ds = Open();
  ds->SetRecNo(3);
  EXPECT_THROW(ds->Locate("NAME;QTY", {Value("Иванов")}), EDatabaseError);
  EXPECT_THROW(ds->Locate("", {}), EDatabaseError);
  try {
    ds->Locate("NOSUCH", {Value(1)});
    ADD_FAILURE() << "an unknown field was searched";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "T.DBF: Field 'NOSUCH' not found");
  }
  ExpectOnRow(*ds, 3);
}

// The database's hook answers when it says it handled the search; when it
// leaves it to the dataset, the standard search runs.
TEST_F(DataSetAccess, LocateAsksTheDatabaseHookFirst) {
  int asked = 0;
  folder_.db().OnTableLocate = [&](TCBDataSet& ds, const std::string& fields,
                                   const std::vector<std::string>& values, bool, bool) {
    ++asked;
    LocateHookAnswer answer;
    if (fields != "ID") return answer;
    answer.mode = LocateHookAnswer::Handled;
    ds.SetRecNo(static_cast<uint32_t>(std::stoi(values.at(0))));
    answer.found = true;
    return answer;
  };
  auto ds = Open();
  EXPECT_TRUE(ds->Locate("ID", {Value(4)}));
  ExpectOnRow(*ds, 4);
  EXPECT_TRUE(ds->Locate("NAME", {Value("Петров")}));
  ExpectOnRow(*ds, 7);
  EXPECT_EQ(asked, 2);
  folder_.db().OnTableLocate = nullptr;
}

// ---- Read-only database ----------------------------------------------------------

TEST_F(DataSetAccess, AReadOnlyDatabaseRefusesEveryChangeAndWritesNothing) {
  auto ds = Open("NAME");
  ASSERT_TRUE(ds->FindKey("ИВАНОВА"));
  folder_.db().SetReadOnly(true);
  const std::string dbf = ReadFile(folder_ / "T.DBF"), cdx = ReadFile(folder_ / "T.CDX"),
                    fpt = ReadFile(folder_ / "T.FPT");
  auto second = Open();  // every dataset of the database
  EXPECT_FALSE(ds->CanModify());
  EXPECT_FALSE(second->CanModify());
  const struct {
    const char* title;
    std::function<void(TCBDataSet&)> change;
  } kChanges[] = {
      {"Edit", [](TCBDataSet& d) { d.Edit(); }},     {"Append", [](TCBDataSet& d) { d.Append(); }},
      {"Insert", [](TCBDataSet& d) { d.Insert(); }}, {"Delete", [](TCBDataSet& d) { d.Delete(); }},
      {"Zap", [](TCBDataSet& d) { d.Zap(); }},       {"Pack", [](TCBDataSet& d) { d.Pack(); }},
  };
  for (TCBDataSet* d : {ds.get(), second.get()}) {
    for (const auto& c : kChanges) {
      SCOPED_TRACE(c.title);
      try {
        c.change(*d);
        ADD_FAILURE() << "changed a read-only table";
      } catch (const EReadOnly& e) {
        EXPECT_STREQ(e.what(), "Cannot modify a read-only dataset");
      }
      EXPECT_EQ(d->State(), DataSetState::Browse);
      EXPECT_THROW(d->FieldByName("NAME").SetAsString("Сидоров"), EDatabaseError);
    }
  }
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "ИВАНОВА");
  EXPECT_EQ(ReadFile(folder_ / "T.DBF"), dbf);
  EXPECT_EQ(ReadFile(folder_ / "T.CDX"), cdx);
  EXPECT_EQ(ReadFile(folder_ / "T.FPT"), fpt);
  // Reading goes on as before.
  EXPECT_TRUE(second->Locate("NAME", {Value("Петров")}));
  EXPECT_TRUE(ds->FindKey("O'"));
  EXPECT_EQ(ds->FieldByName("NOTE").AsString(), "Заметка O'Brien");

  folder_.db().SetReadOnly(false);
  ds->Edit();
  ds->FieldByName("NAME").SetAsString("Сидоров");
  ds->Post();
  EXPECT_TRUE(second->Locate("NAME", {Value("Сидоров")}));
}

// A table opened read-only (backups and bank files are read so) refuses
// every change in the same words and leaves its files as they were.
TEST_F(DataSetAccess, ATableOpenedReadOnlyRefusesEveryChange) {
  const std::string dbf = ReadFile(folder_ / "T.DBF"), cdx = ReadFile(folder_ / "T.CDX"),
                    fpt = ReadFile(folder_ / "T.FPT");
  engine::OpenOptions options;
  options.read_only = true;
  auto table = engine::Table::Open(folder_ / "T.DBF", options);
  const struct {
    const char* title;
    std::function<void(engine::Table&)> change;
  } kChanges[] = {
      {"AppendStart", [](engine::Table& t) { t.AppendStart(); }},
      {"Append", [](engine::Table& t) { t.Append(); }},
      {"Write", [](engine::Table& t) { t.Write(); }},
      {"Delete", [](engine::Table& t) { t.Delete(); }},
      {"Zap", [](engine::Table& t) { t.Zap(); }},
      {"Pack", [](engine::Table& t) { t.Pack(); }},
  };
  for (const auto& c : kChanges) {
    SCOPED_TRACE(c.title);
    table->Go(1);
    try {
      c.change(*table);
      ADD_FAILURE() << "changed a read-only table";
    } catch (const EReadOnly& e) {
      EXPECT_STREQ(e.what(), "Cannot modify a read-only dataset");
    }
  }
  table.reset();
  EXPECT_EQ(ReadFile(folder_ / "T.DBF"), dbf);
  EXPECT_EQ(ReadFile(folder_ / "T.CDX"), cdx);
  EXPECT_EQ(ReadFile(folder_ / "T.FPT"), fpt);
}

// ---- Required fields ----------------------------------------------------------------

// A required field without a value stops the post: the message names it, the
// row stays in its editing state and nothing reaches the file. Zero, false
// and one character are values; blanks and an empty memo are not.
TEST_F(DataSetAccess, ARequiredFieldWithoutAValueStopsThePost) {
  struct Case {
    const char* field;
    Value value;  // Null: left unset
    bool stored;
  } cases[] = {
      {"NAME", Value(), false},         {"NAME", Value(""), false}, {"NAME", Value("   "), false},
      {"NAME", Value("А"), true},       {"QTY", Value(), false},    {"QTY", Value(0), true},
      {"SUM", Value(), false},          {"SUM", Value(0.0), true},  {"DAY", Value(), false},
      {"DAY", Value::Date(kDay), true}, {"FLAG", Value(), false},   {"FLAG", Value(false), true},
      {"NOTE", Value(), false},         {"NOTE", Value(""), false}, {"NOTE", Value("x"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = '" + c.value.AsString() + "'");
    // The program's field definitions mark the field required.
    auto ds = std::make_unique<TCBDataSet>(&folder_.db(), "T.DBF");
    ds->SetTableName("T.DBF");
    ds->FieldDefs = kFields;
    for (TCBFieldDef& d : ds->FieldDefs) d.required = d.name == c.field;
    ds->Open();
    ASSERT_TRUE(ds->FieldByName(c.field).required);
    const uint32_t count = ds->RecordCount();

    ds->Append();
    if (!c.value.IsNull()) ds->FieldByName(c.field).SetValue(c.value);
    if (c.stored) {
      ds->Post();
      EXPECT_EQ(ds->RecordCount(), count + 1);
      continue;
    }
    try {
      ds->Post();
      ADD_FAILURE() << "posted without a value";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.what(), "Field '" + std::string(c.field) + "' must have a value");
    }
    EXPECT_EQ(ds->State(), DataSetState::Insert);
    EXPECT_EQ(ds->RecordCount(), count);
    ds->Cancel();

    // The same for an edited row: the stored row keeps its value.
    ds->SetRecNo(1);
    ds->Edit();
    ds->FieldByName(c.field).Clear();
    EXPECT_THROW(ds->Post(), EDatabaseError);
    EXPECT_EQ(ds->State(), DataSetState::Edit);
    ds->Cancel();
    auto fresh = Open();
    ExpectOnRow(*fresh, 1);
    EXPECT_EQ(fresh->FieldByName("DAY").AsValue(), kRows[0].day);
    EXPECT_EQ(fresh->FieldByName("FLAG").AsValue(), kRows[0].flag);
    EXPECT_EQ(fresh->FieldByName("NOTE").AsString(), "Заметка Иванов");
  }
  ExpectIndexWhole(folder_ / "T.DBF");
}

}  // namespace
}  // namespace ks::test
