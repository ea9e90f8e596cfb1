// The table layer over real files: values as stored texts, seeks, ranges,
// filters, deleted rows, key order, memos, unique tags, pack and zap. Every
// test that writes ends by checking that each tag lists exactly the records
// it should.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "base/codepage.h"
#include "base/date.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "dataset_fixture.h"

namespace ks::test {
namespace {

// The value test below shows how these fields are stored: QTY as 11 right-aligned characters, SUM
// as 19 characters with six decimals, NAME as 20 characters, so a longer name is cut to its first
// 20.
const std::vector<TCBFieldDef> kFields = {
    {"NAME", FieldType::String, 20}, {"QTY", FieldType::Integer},  {"SUM", FieldType::Float},
    {"DAY", FieldType::Date},        {"FLAG", FieldType::Boolean}, {"NOTE", FieldType::Memo},
};

// Each entry gives the tag name, key expression, filter, a unique flag and a descending flag.
// RAWNAME, SUM, QTYDESC and DAY have no deletion filter, so deleted rows keep their keys there and
// the dataset has to hide them itself. RAWNAME keys keep letter case, while NAME upper-cases them.
const std::vector<engine::TagDef> kTags = {
    {"NAME", "UPPER(NAME)", ".NOT. DELETED()", false, false},
    {"RAWNAME", "NAME", "", false, false},
    {"QTY", "STR(QTY,10)", ".NOT. DELETED()", false, false},
    {"SUM", "SUM", "", false, false},
    {"NAMEDESC", "UPPER(NAME)", ".NOT. DELETED()", false, true},
    {"QTYDESC", "STR(QTY,10)", "", false, true},
    {"DAY", "DAY", "", false, false},
};

// A count of zero or less gives an empty string. The pack test relies on this when qty % 7 is 0.
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Only the fields Add writes. DAY, FLAG and NOTE stay unset on rows added this way.
struct Row {
  std::string name;
  int qty;
  double sum;
};

// Each test gets its own folder holding a fresh T.DBF with every tag in kTags.
class DataSetTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_.Create("T.DBF", kFields, kTags); }
  // Runs after every test, even ones that also check it themselves, so a tag left wrong fails the
  // test. The returned count is not used here.
  void TearDown() override { ExpectIndexWhole(folder_ / "T.DBF"); }

  // An empty tag name opens the table in natural record order.
  std::unique_ptr<TCBDataSet> Open(const std::string& tag = {}) { return folder_.Open("T.DBF", tag); }

  // Leaves the dataset on the row just posted, which is why callers can Edit that row straight
  // after.
  static void Add(TCBDataSet& ds, const Row& row) {
    ds.Append();
    ds.FieldByName("NAME").SetAsString(row.name);
    ds.FieldByName("QTY").SetAsInteger(row.qty);
    ds.FieldByName("SUM").SetAsFloat(row.sum);
    ds.Post();
  }
  // The dataset is destroyed when Fill returns, before the test opens its own.
  void Fill(const std::vector<Row>& rows) {
    auto ds = Open();
    for (const Row& r : rows) Add(*ds, r);
  }

  // The names of the visible rows, walking forward from First or backward
  // from Last.
  static std::vector<std::string> Names(TCBDataSet& ds, bool forward = true) {
    // Only visible rows are collected, so a range, filter or deleted rows shorten the list, and an
    // empty dataset gives an empty one.
    std::vector<std::string> out;
    if (forward)
      for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(ds.FieldByName("NAME").AsString());
    else
      for (ds.Last(); !ds.Bof(); ds.Prior()) out.push_back(ds.FieldByName("NAME").AsString());
    return out;
  }

  TableFolder folder_;
};

// Rows get record numbers 1 to 8 in this order, and later tests rely on it (4 is Абрамов, 2 is
// Петров, 5 is Борисов). Иванов and ИВАНОВА share the upper-cased prefix ИВАНОВ, and QTY 5 occurs
// twice.
const std::vector<Row> kSample = {
    {"Иванов", 5, 10.5}, {"Петров", 12, -2.5}, {"ИВАНОВА", 7, 12345678}, {"Абрамов", 1, 0},
    {"Борисов", 10, 99}, {"Бобров", 3, 100},   {"Яковлев", 42, -1000},   {"Агеев", 5, 0.25},
};

// ---- Value texts -------------------------------------------------------------------

TEST_F(DataSetTest, ValuesAreStoredAsTheirTextsAndReadBack) {
  // The value read back may differ from the one set: 2.5 into QTY is stored rounded and reads as
  // integer 3, the long name reads cut to 20 characters, date 0 reads as null, and a null NAME
  // reads as "".
  struct Case {
    const char* field;
    Value value;
    std::string stored;
    Value read;
  } cases[] = {
      {"QTY", Value(5), "          5", Value(int64_t{5})},
      {"QTY", Value(-123), "       -123", Value(int64_t{-123})},
      {"QTY", Value(), "           ", Value()},
      {"QTY", Value(2.5), "          3", Value(int64_t{3})},
      {"SUM", Value(1.5), "           1.500000", Value(1.5)},
      {"SUM", Value(-0.125), "          -0.125000", Value(-0.125)},
      {"SUM", Value(7), "           7.000000", Value(7.0)},
      {"SUM", Value(), std::string(19, ' '), Value()},
      {"NAME", Value("Ёлка «Зелёная»"), Utf8ToCp1251(PadRight("Ёлка «Зелёная»", 20)),
       Value("Ёлка «Зелёная»")},
      {"NAME", Value("Очень длинное название фирмы"), Utf8ToCp1251("Очень длинное назван"),
       Value("Очень длинное назван")},
      {"NAME", Value(), std::string(20, ' '), Value("")},
      {"FLAG", Value(true), "T", Value(true)},
      {"FLAG", Value(false), "F", Value(false)},
      {"FLAG", Value(), " ", Value()},
      {"DAY", Value::Date(EncodeDate(2004, 3, 5)), "20040305", Value::Date(EncodeDate(2004, 3, 5))},
      {"DAY", Value::Date(0), "00000000", Value()},
      {"DAY", Value(), "        ", Value()},
  };
  // Each case is appended as its own row, so case n is record n. The second loop relies on that
  // order.
  auto ds = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- " + c.value.AsString());
    ds->Append();
    ds->FieldByName(c.field).SetValue(c.value);
    ds->Post();
    // FieldBytes gives the raw stored text of the current record, which for NAME is CP1251 bytes.
    const int field = ds->table()->FieldIndex(c.field);
    EXPECT_EQ(std::string(ds->table()->FieldBytes(field)), c.stored);
    EXPECT_EQ(ds->FieldByName(c.field).AsValue(), c.read);
  }
  // The same values read from the file by a fresh dataset.
  ds->Close();
  // The new dataset reads the file afresh and starts on record 1, the first case.
  ds = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(ds->FieldByName(c.field).AsValue(), c.read);
    ds->Next();
  }
}

TEST_F(DataSetTest, ValuesOfTheWrongKindAreRefusedAndChangeNothing) {
  auto ds = Open();
  ds->Append();
  // Setting a boolean into an integer, an integer into a boolean, or a float too wide for QTY's 11
  // characters each throws. So does writing to isLocked.
  EXPECT_THROW(ds->FieldByName("QTY").SetValue(Value(true)), EDatabaseError);
  EXPECT_THROW(ds->FieldByName("FLAG").SetValue(Value(1)), EDatabaseError);
  EXPECT_THROW(ds->FieldByName("QTY").SetValue(Value(123456789012.0)), EDatabaseError);
  EXPECT_THROW(ds->FieldByName("isLocked").SetValue(Value(true)), EDatabaseError);
  // Cancel drops the append. A count of 0 shows the refused sets left no row behind.
  ds->Cancel();
  EXPECT_EQ(ds->RecordCount(), 0u);
  try {
    ds->FieldByName("QTY").SetAsInteger(1);
    ADD_FAILURE() << "set outside edit";
  } catch (const EDatabaseError& e) {
    // Once Cancel has run the dataset is no longer editing, so any set is refused with this
    // message.
    EXPECT_STREQ(e.what(), "T.DBF is not in an edit/appending state.");
  }
}

// ---- Seek -------------------------------------------------------------------------------

TEST_F(DataSetTest, FindKeyMatchesPrefixesAndFindNextWalksTheDuplicates) {
  Fill(kSample);
  auto ds = Open("NAME");
  struct Case {
    std::string key;
    bool found;
    std::vector<std::string> names;  // found by FindKey then FindNext
  } cases[] = {
      {"ИВАНОВ", true, {"Иванов", "ИВАНОВА"}},
      {"ИВАНОВА", true, {"ИВАНОВА"}},
      {"Б", true, {"Бобров", "Борисов"}},
      {"А", true, {"Абрамов", "Агеев"}},
      {"иванов", false, {}},  // keys are passed as the tag builds them
      {"ИВАНОВЫ", false, {}},
      {"Ж", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Starting each case from First means a miss can be checked against a known row: Абрамов comes
    // first in NAME order.
    ds->First();
    const uint32_t before = ds->RecNo();
    ASSERT_EQ(ds->FindKey(c.key), c.found);
    if (!c.found) {
      EXPECT_EQ(ds->RecNo(), before);
      EXPECT_EQ(ds->FieldByName("NAME").AsString(), "Абрамов");
      continue;
    }
    // The match FindKey landed on comes first, then each row FindNext finds until it returns
    // false.
    std::vector<std::string> got = {ds->FieldByName("NAME").AsString()};
    while (ds->FindNext()) got.push_back(ds->FieldByName("NAME").AsString());
    EXPECT_EQ(got, c.names);
    // A failed FindNext stays on the last match.
    EXPECT_EQ(ds->FieldByName("NAME").AsString(), c.names.back());
  }
}

TEST_F(DataSetTest, FindKeyOnNumericAndDescendingTags) {
  Fill(kSample);
  auto ds = Open("SUM");
  struct Case {
    std::string key;
    bool found;
    std::string name;
  } cases[] = {
      {"12345678", true, "ИВАНОВА"},  // eight characters, still a number
      {"-2.5", true, "Петров"},      {"-1000", true, "Яковлев"}, {"0.25", true, "Агеев"},
      {"100", true, "Бобров"},       {"3", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ds->FindKey(c.key), c.found);
    if (c.found) {
      EXPECT_EQ(ds->FieldByName("NAME").AsString(), c.name);
    }
  }
  // On a descending tag the first match in its order is the greatest key
  // with the prefix, and FindNext goes down through the rest.
  ds->SetIndexName("NAMEDESC");
  // On NAMEDESC the key ИВАНОВА sorts above ИВАНОВ, so it is met first.
  ASSERT_TRUE(ds->FindKey("ИВ"));
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "ИВАНОВА");
  ASSERT_TRUE(ds->FindNext());
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "Иванов");
  EXPECT_FALSE(ds->FindNext());
  // A miss on the descending tag also leaves the cursor where it was.
  EXPECT_FALSE(ds->FindKey("ГА"));
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "Иванов");
}

TEST_F(DataSetTest, FindKeySkipsDeletedRowsOnATagWithoutADeletionFilter) {
  Fill({{"Сидоров", 1, 1}, {"Сидоров", 2, 2}, {"Сидоров", 3, 3}});
  auto ds = Open("RAWNAME");
  ASSERT_TRUE(ds->FindKey("Сидоров"));
  EXPECT_EQ(ds->FieldByName("QTY").AsInteger(), 1);
  // RAWNAME still lists the deleted row, so the next FindKey must skip it to land on QTY 2.
  ds->Delete();
  ASSERT_TRUE(ds->FindKey("Сидоров"));
  EXPECT_EQ(ds->FieldByName("QTY").AsInteger(), 2);
  ASSERT_TRUE(ds->FindNext());
  EXPECT_EQ(ds->FieldByName("QTY").AsInteger(), 3);
}

// ---- Ranges ------------------------------------------------------------------------------

TEST_F(DataSetTest, RangesLimitEveryMovement) {
  Fill(kSample);
  auto ds = Open();
  struct Case {
    const char* tag;
    std::string low, high;
    std::vector<std::string> names;  // in the tag's order
  } cases[] = {
      {"NAME", "А", "Б", {"Абрамов", "Агеев", "Бобров", "Борисов"}},
      {"NAME", "БОБ", "ИВАНОВ", {"Бобров", "Борисов", "Иванов", "ИВАНОВА"}},
      {"NAME", "ИВАНОВА", "ИВАНОВА", {"ИВАНОВА"}},
      {"NAME", "В", "Г", {}},
      {"QTY", Str(5), Str(10), {"Иванов", "Агеев", "ИВАНОВА", "Борисов"}},
      {"SUM", "-2.5", "99", {"Петров", "Абрамов", "Агеев", "Иванов", "Борисов"}},
      {"SUM", "1000000000", "9999999999", {}},
      // A descending tag counts its range in its own order: low first.
      {"NAMEDESC", "П", "Б", {"Петров", "ИВАНОВА", "Иванов", "Борисов", "Бобров"}},
      {"QTYDESC", Str(10), Str(5), {"Борисов", "ИВАНОВА", "Агеев", "Иванов"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " " + c.low + ".." + c.high);
    ds->SetIndexName(c.tag);
    // The bounds act as prefixes and include their ends: "А".."Б" takes in every name starting
    // with Б.
    ds->SetRange(c.low, c.high);
    EXPECT_EQ(Names(*ds), c.names);
    std::vector<std::string> backward(c.names.rbegin(), c.names.rend());
    EXPECT_EQ(Names(*ds, false), backward);
    ds->First();
    EXPECT_EQ(ds->IsEmpty(), c.names.empty());
    if (!c.names.empty()) {
      EXPECT_EQ(ds->FieldByName("NAME").AsString(), c.names.front());
      // MoveBy stops at the last visible row and returns how far it went. With 4 names that is 3,
      // not 100.
      EXPECT_EQ(ds->MoveBy(100), int(c.names.size()) - 1);
      EXPECT_EQ(ds->FieldByName("NAME").AsString(), c.names.back());
    }
    // Restores all eight rows before the next case switches tag.
    ds->CancelRange();
    EXPECT_FALSE(ds->IsRange());
    EXPECT_EQ(Names(*ds).size(), kSample.size());
  }
}

TEST_F(DataSetTest, SetRecNoOutsideTheRangeGoesToTheNearestVisibleRow) {
  Fill(kSample);
  auto ds = Open("NAME");
  // The range holds Бобров, Борисов, Иванов and ИВАНОВА.
  ds->SetRange("Б", "И");
  // Абрамов sorts below the range, so the cursor goes to the first row inside it. Петров sorts
  // above it, so the cursor goes to the last, ИВАНОВА.
  ds->SetRecNo(4);  // Абрамов, below the range
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "Бобров");
  ds->SetRecNo(2);  // Петров, above it
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "ИВАНОВА");
  ds->SetRecNo(5);
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "Борисов");
}

// ---- Filters and deleted rows --------------------------------------------------------------------

TEST_F(DataSetTest, FiltersHideRowsInEveryOrder) {
  Fill(kSample);
  auto ds = Open("NAME");
  ds->SetFilter("QTY >= 5 .AND. SUM > 0");
  EXPECT_EQ(Names(*ds).size(), kSample.size());  // not yet Filtered
  ds->SetFiltered(true);
  // Worked through: Петров, Яковлев (SUM below 0) and Абрамов, Бобров (QTY below 5) fail the
  // filter, which leaves these four in NAME order.
  const std::vector<std::string> both = {"Агеев", "Борисов", "Иванов", "ИВАНОВА"};
  EXPECT_EQ(Names(*ds), both);
  EXPECT_EQ(Names(*ds, false), std::vector<std::string>(both.rbegin(), both.rend()));
  // ЯКОВЛЕВ is in the tag but hidden by the filter, so the seek misses.
  EXPECT_FALSE(ds->FindKey("ЯКОВ"));
  // The event narrows further; an exception in it rejects the row.
  ds->SetFilter("QTY >= 5");
  // With QTY >= 5, six rows pass. Борисов (QTY 10) throws and is rejected, and the event drops
  // three more, leaving Иванов and ИВАНОВА.
  ds->OnFilterRecord = [](TCBDataSet& d) {
    if (d.FieldByName("QTY").AsInteger() == 10) throw std::runtime_error("no");
    const std::string name = d.FieldByName("NAME").AsString();
    return name != "Агеев" && name != "Петров" && name != "Яковлев";
  };
  ds->First();
  EXPECT_EQ(Names(*ds), (std::vector<std::string>{"Иванов", "ИВАНОВА"}));
  // Петров and Яковлев fall inside this range but the event rejects them, so only ИВАНОВА is left.
  ds->SetRange("ИВАНОВА", "Я");
  EXPECT_EQ(Names(*ds), (std::vector<std::string>{"ИВАНОВА"}));
  ds->CancelRange();
  // Moves that find nothing keep the buffer on the row where they started,
  // though the event read the rows it rejected on the way.
  ds->First();
  ds->Next();
  ds->Next();
  EXPECT_TRUE(ds->Eof());
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "ИВАНОВА");
  ds->Prior();
  ds->Prior();
  EXPECT_TRUE(ds->Bof());
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "Иванов");
  // The key is in the tag but Агеев is rejected by the event, so the seek fails and the cursor
  // stays.
  EXPECT_FALSE(ds->FindKey("АГЕЕВ"));
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "Иванов");
  ds->FindKey("ИВАНОВА");
  EXPECT_FALSE(ds->FindNext());
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "ИВАНОВА");
  ds->SetFiltered(false);
  EXPECT_EQ(Names(*ds).size(), kSample.size());
}

TEST_F(DataSetTest, DeletedRowsAreNeverVisible) {
  Fill(kSample);
  auto ds = Open();
  // Delete the first row of the natural order, one in the middle and the
  // last one: each time the cursor goes to the next visible row, or the
  // previous one when none follows.
  ds->SetIndexName("");
  ds->First();
  // Record 1 (Иванов) goes, and the cursor lands on record 2.
  ds->Delete();
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "Петров");
  ds->SetRecNo(5);
  // Record 5 (Борисов) goes, and the cursor lands on record 6.
  ds->Delete();
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "Бобров");
  ds->Last();
  // Record 8 (Агеев) is last, so the cursor falls back to record 7.
  ds->Delete();
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "Яковлев");
  EXPECT_EQ(ds->RecordCount(), kSample.size());  // the physical count
  const std::vector<std::string> live = {"Петров", "ИВАНОВА", "Абрамов", "Бобров", "Яковлев"};
  // Tags with and without a deletion filter must all show the same five rows.
  for (const char* tag : {"", "NAME", "RAWNAME", "QTYDESC", "SUM", "NAMEDESC"}) {
    SCOPED_TRACE(tag);
    ds->SetIndexName(tag);
    std::vector<std::string> names = Names(*ds);
    std::sort(names.begin(), names.end());
    std::vector<std::string> want = live;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names, want);
  }
  // A deleted record number goes to the next visible row.
  ds->SetIndexName("");
  // Record 1 is deleted, so SetRecNo moves forward to 2. Record 8 has nothing after it, so it goes
  // back to 7.
  ds->SetRecNo(1);
  EXPECT_EQ(ds->RecNo(), 2u);
  ds->SetRecNo(8);
  EXPECT_EQ(ds->RecNo(), 7u);
  ds->SetIndexName("RAWNAME");
  // Агеев's key is still in RAWNAME, but the deleted row is never found.
  EXPECT_FALSE(ds->FindKey("Агеев"));
}

// ---- Key order --------------------------------------------------------------------------------------

TEST_F(DataSetTest, CyrillicKeysOrderAsUpperCasedCp1251) {
  const std::vector<std::string> names = {"яблоко", "Ёж",    "ёлка",      "Елена", "Жук", "АБВ",
                                          "абв",    "ZEBRA", "zoo",       "Эхо",   "Юла", "ъ",
                                          "Щука",   "№ 5",   "«Кавычки»", "Ж",     "1С"};
  std::vector<Row> rows;
  for (size_t i = 0; i < names.size(); ++i) rows.push_back({names[i], int(i), double(i)});
  Fill(rows);
  std::vector<std::string> want = names;
  // KeyBytes gives the key bytes for a 20-character name. A stable sort keeps input order for
  // equal keys such as АБВ and абв, matching the tag's record-number order.
  std::stable_sort(want.begin(), want.end(), [](const std::string& a, const std::string& b) {
    return KeyBytes(a, 20) < KeyBytes(b, 20);
  });
  auto ds = Open("NAME");
  std::vector<std::string> got = Names(*ds);
  // Equal keys come by record number; compare the keys themselves.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(KeyBytes(got[i], 20), KeyBytes(want[i], 20)) << i;
  // Digits, Latin, then Ё (0xA8) and the signs before А (0xC0).
  EXPECT_EQ(got.front(), "1С");
  EXPECT_EQ(KeyBytes(got[3], 1), KeyBytes("Ё", 1));
  ds->SetIndexName("NAMEDESC");
  std::vector<std::string> down = Names(*ds);
  std::reverse(down.begin(), down.end());
  // Reversing the descending walk must give the same sequence of keys as the ascending one.
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(KeyBytes(down[i], 20), KeyBytes(got[i], 20)) << i;
}

// ---- Memos ----------------------------------------------------------------------------------------------

TEST_F(DataSetTest, MemosRoundTripThroughTheOemCodePage) {
  // Non-ASCII signs such as €, ™ and the long dash must read back unchanged. The stored bytes are
  // checked against Utf8ToCp866Memo, and the 700-character text makes a memo longer than a short
  // one.
  const std::vector<std::string> texts = {
      "Назначение платежа: оплата по счёту № 15 «Ромашка» — 1 000,00 руб…\r\nНДС не облагается € ‰ • ™",
      std::string(700, 'x') + "Ё",
      "",
      "ПЛАТ=1\r\nSUM=F:15.5\r\n",
  };
  auto ds = Open();
  for (const std::string& t : texts) {
    ds->Append();
    ds->FieldByName("NOTE").SetAsString(t);
    ds->Post();
  }
  ds->Close();
  ds = Open();
  // MemoBytes reads the raw memo contents of the current record.
  const int note = ds->table()->FieldIndex("NOTE");
  for (const std::string& t : texts) {
    SCOPED_TRACE(t.substr(0, 20));
    EXPECT_EQ(ds->FieldByName("NOTE").AsString(), t);
    EXPECT_EQ(ds->table()->MemoBytes(note), Utf8ToCp866Memo(t));
    ds->Next();
  }
  // Rewritten shorter and longer; an emptied memo reads empty.
  ds->First();
  ds->Edit();
  ds->FieldByName("NOTE").SetAsString("коротко");
  ds->Post();
  ds->Next();
  ds->Edit();
  ds->FieldByName("NOTE").SetAsString(Repeat("я", 2000));
  ds->Post();
  ds->Next();
  ds->Next();
  ds->Edit();
  ds->FieldByName("NOTE").Clear();
  ds->Post();
  ds->Close();
  ds = Open();
  EXPECT_EQ(ds->FieldByName("NOTE").AsString(), "коротко");
  ds->Next();
  EXPECT_EQ(ds->FieldByName("NOTE").AsString(), Repeat("я", 2000));
  ds->Next();
  EXPECT_EQ(ds->FieldByName("NOTE").AsString(), "");
  ds->Next();
  EXPECT_EQ(ds->FieldByName("NOTE").AsString(), "");
  // In OEM mode the program's texts are stored as they are (CP1251 bytes).
  ds->BlobMode = TBlobCodeMode::bmOEM;
  ds->Edit();
  ds->FieldByName("NOTE").SetAsString("Счёт «1»");
  ds->Post();
  EXPECT_EQ(ds->table()->MemoBytes(note), Utf8ToCp1251("Счёт «1»"));
  EXPECT_EQ(ds->FieldByName("NOTE").AsString(), "Счёт «1»");
}

TEST_F(DataSetTest, AnEditCancelledLeavesTheMemoAsItWas) {
  auto ds = Open();
  ds->Append();
  ds->FieldByName("NOTE").SetAsString("было");
  ds->Post();
  ds->Edit();
  ds->FieldByName("NOTE").SetAsString("стало");
  EXPECT_EQ(ds->FieldByName("NOTE").AsString(), "стало");
  // The new memo text lives only in the edit buffer until Post, so Cancel brings back the stored
  // one.
  ds->Cancel();
  EXPECT_EQ(ds->FieldByName("NOTE").AsString(), "было");
}

// A zap by another dataset of this program cuts the file under this one:
// its next moves find no records, and nothing reads as damage.
TEST_F(DataSetTest, ATableZappedByAnotherDatasetReadsEmptyNotDamaged) {
  std::vector<Row> rows;
  for (int i = 0; i < 60; ++i) rows.push_back({"Строка " + std::to_string(i), i, double(i)});
  Fill(rows);
  auto reader = Open();
  reader->SetRecNo(50);
  auto by_name = Open("NAME");
  by_name->SetRecNo(20);
  // The zapping dataset is destroyed at the end of this statement, while reader and by_name still
  // sit on rows 50 and 20.
  Open("QTY")->Zap();
  reader->Next();
  EXPECT_TRUE(reader->Eof());
  by_name->Next();
  EXPECT_TRUE(by_name->Eof());
  // After the zap there is no record 10 to go to, and the dataset reports itself empty instead of
  // throwing.
  reader->SetRecNo(10);
  EXPECT_TRUE(reader->IsEmpty());
  reader->Refresh();
  EXPECT_TRUE(reader->IsEmpty());
  // The dataset stays open through all of this, with no reopen needed.
  EXPECT_TRUE(reader->Active());
}

// ---- Unique tags
// -------------------------------------------------------------------------------------------

TEST(DataSetUnique, AConflictRaisesAndChangesNothing) {
  // This test has its own folder and no fixture TearDown, so it checks the index itself at the
  // end.
  TableFolder folder;
  folder.Create("U.DBF", {{"CODE", FieldType::String, 10}, {"NOTE", FieldType::Memo}},
                {{"CODE", "UPPER(CODE)", ".NOT. DELETED()", true, false}, {"ALL", "CODE", "", false, false}});
  auto ds = folder.Open("U.DBF", "CODE");
  for (const char* code : {"A1", "B2", "C3"}) {
    ds->Append();
    ds->FieldByName("CODE").SetAsString(code);
    ds->Post();
  }
  // An append with a taken key (in another letter case) is refused; the
  // dataset stays in insert state and can post once the key is changed.
  ds->Append();
  // UPPER makes b2 the same key as the stored B2.
  ds->FieldByName("CODE").SetAsString("b2");
  ds->FieldByName("NOTE").SetAsString("memo of a refused row");
  try {
    ds->Post();
    ADD_FAILURE() << "duplicate appended";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Нарушение уникального индекса");
  }
  EXPECT_EQ(ds->State(), DataSetState::Insert);
  EXPECT_EQ(ds->RecordCount(), 3u);
  ds->FieldByName("CODE").SetAsString("D4");
  ds->Post();
  EXPECT_EQ(ds->RecordCount(), 4u);
  // The memo set before the refused Post is written along with the row once the key is changed.
  EXPECT_EQ(ds->FieldByName("NOTE").AsString(), "memo of a refused row");
  // An edit to a taken key keeps the stored row.
  ASSERT_TRUE(ds->FindKey("A1"));
  ds->Edit();
  ds->FieldByName("CODE").SetAsString("C3");
  EXPECT_THROW(ds->Post(), EDatabaseError);
  // After the refused Post the field reads A1 again, the value of the stored row.
  EXPECT_EQ(ds->FieldByName("CODE").AsString(), "A1");
  ds->Cancel();
  ASSERT_TRUE(ds->FindKey("A1"));
  // A deleted row frees its key (the tag admits live rows only).
  ASSERT_TRUE(ds->FindKey("C3"));
  ds->Delete();
  ds->Append();
  ds->FieldByName("CODE").SetAsString("C3");
  ds->Post();
  // Five physical rows: A1, B2, the deleted C3, D4 and the new C3.
  EXPECT_EQ(ds->RecordCount(), 5u);
  ds->Close();
  // Four is the number of live rows: five minus the deleted C3.
  EXPECT_EQ(ExpectIndexWhole(folder / "U.DBF"), 4u);
}

// ---- Pack and zap
// ---------------------------------------------------------------------------------------------

TEST_F(DataSetTest, PackRemovesDeletedRowsAndKeepsMemosAndTags) {
  std::vector<Row> rows;
  for (int i = 0; i < 300; ++i) rows.push_back({"Строка " + std::to_string(i), i, i * 1.5});
  {
    auto ds = Open();
    for (const Row& r : rows) {
      Add(*ds, r);
      ds->Edit();
      // Memo length depends on qty: qty 10 gives 10 % 7 * 50 = 150 "ж" followed by the name.
      ds->FieldByName("NOTE").SetAsString(Repeat("ж", r.qty % 7 * 50) + r.name);
      ds->Post();
    }
    // Delete already moves the cursor to the next visible row, so Next runs only when the row is
    // kept. Rows with qty % 3 == 0 (100 of 300) are deleted.
    for (ds->First(); !ds->Eof();) {
      if (ds->FieldByName("QTY").AsInteger() % 3 == 0)
        ds->Delete();
      else
        ds->Next();
    }
  }
  const auto fpt_before = std::filesystem::file_size(folder_ / "T.FPT");
  auto ds = Open("QTY");
  ds->Pack();
  EXPECT_EQ(ds->RecordCount(), 200u);
  // The memo file shrinks because the memos of the 100 deleted rows are not copied over.
  EXPECT_LT(std::filesystem::file_size(folder_ / "T.FPT"), fpt_before);
  int seen = 0;
  for (ds->First(); !ds->Eof(); ds->Next(), ++seen) {
    const int qty = int(ds->FieldByName("QTY").AsInteger());
    // Each kept row still carries its own memo, rebuilt from its QTY, so no memo was moved onto
    // another row.
    EXPECT_NE(qty % 3, 0);
    EXPECT_EQ(ds->FieldByName("NOTE").AsString(),
              Repeat("ж", qty % 7 * 50) + "Строка " + std::to_string(qty));
  }
  EXPECT_EQ(seen, 200);
  ds->Close();
  EXPECT_EQ(ExpectIndexWhole(folder_ / "T.DBF"), 200u);
}

TEST_F(DataSetTest, ZapEmptiesTableMemosAndTags) {
  Fill(kSample);
  auto ds = Open("NAME");
  // Edits the first row in NAME order, so the memo file is not empty before the zap.
  ds->Edit();
  ds->FieldByName("NOTE").SetAsString("memo");
  ds->Post();
  ds->Zap();
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_EQ(ds->RecordCount(), 0u);
  // Despite the memo written just before, the memo file goes back to 512 bytes.
  EXPECT_EQ(std::filesystem::file_size(folder_ / "T.FPT"), 512u);
  // The table takes new rows right after a zap.
  Add(*ds, {"После", 1, 1});
  EXPECT_EQ(Names(*ds), std::vector<std::string>{"После"});
}

}  // namespace
}  // namespace ks::test
