// What a dictionary grid says about its rows: amounts with two decimals,
// why a checked number is drawn red, the deletion question that names the
// row, what "Удалить все" kept and why, and the tags its titles sort by.
#include <gtest/gtest.h>

#include "dictionaries/dictdescriptors.h"
#include "dictionaries/dictfixture.h"
#include "dictionaries/dictgrid.h"
#include "storage/schema.h"

namespace ks {
namespace {

using test::DictFixture;
class GridCells : public DictFixture {};

// Looks a column up by table and field in the grid column list and throws runtime_error when there
// is none, so a wrong name stops the test instead of checking the wrong column.
const DictColumn& ColumnOf(std::string_view table, std::string_view field) {
  for (const DictColumn& c : DictGridColumns(table))
    if (field == c.field) return c;
  throw std::runtime_error("no column " + std::string(field));
}

// PRICE always shows two decimals with a comma, so 0.005 becomes "0,01". NDS and RATE are shown
// with only the digits they have: "20" and "92,5".
TEST_F(GridCells, AmountsShowTwoDecimalsAndOtherNumbersAsTheyAre) {
  const struct {
    const char* table;
    const char* field;
    double value;
    const char* text;
  } kCases[] = {
      {"MODEL", "PRICE", 420, "420,00"},  {"MODEL", "PRICE", 1234.5, "1234,50"},
      {"MODEL", "PRICE", 0.005, "0,01"},  {"MODEL", "NDS", 20, "20"},
      {"CURREXCH", "RATE", 92.5, "92,5"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(DictColumnText(ColumnOf(c.table, c.field), Value(c.value)), c.text)
        << c.field << " " << c.value;
  EXPECT_EQ(DictColumnText(ColumnOf("MODEL", "PRICE"), Value()), "");
}

// Each row carries the same BIK, so both accounts are checked against it. An INN has one message
// for a failed checksum and another for wrong length or non-digits, and an empty INN gives no
// warning. A 10-digit RASDEP is not checked at all.
TEST_F(GridCells, ACheckedNumberThatFailsSaysWhy) {
  const struct {
    const char* field;
    const char* value;
    const char* warning;
  } kCases[] = {
      {"INN", "7707083893", ""},
      {"INN", "7707083894", "контрольное число ИНН не совпадает"},
      {"INN", "77070838", "ИНН должен состоять из 10 или 12 цифр"},
      {"INN", "77070838AB", "ИНН должен состоять из 10 или 12 цифр"},
      {"INN", "", ""},
      {"KPP", "773601001", ""},
      {"KPP", "7736010", "КПП должен состоять из 9 цифр (в 5-м и 6-м знаках допускаются латинские буквы)"},
      {"CORDEP", "30101810400000000225", ""},
      {"CORDEP", "30101810400000000226", "контрольный ключ не совпадает с БИК"},
      {"RASDEP", "40702810000000000001", "контрольный ключ не совпадает с БИК"},
      {"RASDEP", "4070281000", ""},  // too short to be checked
  };
  TCBDataSet& firms = Grid("FIRM");
  for (const auto& c : kCases) {
    // Add leaves the new row current, and DictColumnWarning reads the current row.
    Add(firms, {{"SHRTNAME", Value("Ромашка")}, {"BIK", Value("044525225")}, {c.field, Value(c.value)}});
    EXPECT_EQ(DictColumnWarning(ColumnOf("FIRM", c.field), firms), c.warning) << c.field << " " << c.value;
  }
  Add(firms, {{"SHRTNAME", Value("Без БИК")}, {"RASDEP", Value("40702810000000000001")}});
  // Without a BIK the same account that failed above gives no warning, and a column that is not
  // checked never warns.
  EXPECT_EQ(DictColumnWarning(ColumnOf("FIRM", "RASDEP"), firms), "");  // nothing to check against
  EXPECT_EQ(DictColumnWarning(ColumnOf("FIRM", "SHRTNAME"), firms), "");
}

// The question names the row by its label: a country by its name, a firm by its short name, a
// person by surname and initials. An empty group name drops the quoted part entirely.
TEST_F(GridCells, TheDeletionQuestionNamesTheRowAndStartsOnCancel) {
  const struct {
    const char* table;
    std::vector<std::pair<std::string, Value>> row;
    const char* question;
  } kCases[] = {
      {"COUNTRY", {{"FNAME", Value("Китай")}}, "Удалить страну «Китай» из справочника ?"},
      {"FIRM",
       {{"SHRTNAME", Value("Ромашка")}, {"FULLNAME", Value("ООО \"Ромашка\"")}},
       "Удалить фирму «Ромашка» из справочника ?"},
      {"PEOPLE",
       {{"SCNDNAME", Value("Иванов")}, {"FSTNAME", Value("Иван")}, {"LASTNAME", Value("Петрович")}},
       "Удалить представителя «Иванов И. П.» из справочника ?"},
      {"TGROUP", {{"FNAME", Value("")}}, "Удалить группу из справочника ?"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.table);
    TCBDataSet& grid = Grid(c.table);
    const int64_t uid = Add(grid, c.row);
    EXPECT_EQ(DeleteQuestion(*FindDictionary(c.table), grid), c.question);
    // The list of shown messages is cleared and one Cancel is queued, so shown[0] is this case's
    // question. Cancel makes Delete throw EAbort and keeps the row.
    ui_.shown.clear();
    ui_.answers = {Answer::Cancel};
    EXPECT_THROW(grid.Delete(), EAbort);
    ASSERT_EQ(ui_.shown.size(), 1u);
    EXPECT_EQ(ui_.shown[0].text, c.question);
    EXPECT_EQ(ui_.shown[0].preset, Preset::Safe);
    EXPECT_TRUE(grid.Locate("UID", {Value(uid)}));
  }
}

TEST_F(GridCells, DeleteAllSaysHowManyRowsItKeptAndWhy) {
  const int64_t used = Add(Grid("DUTIES"), {{"FNAME", Value("Директор")}});
  Add(Grid("DUTIES"), {{"FNAME", Value("Сторож")}});
  Add(Grid("DUTIES"), {{"FNAME", Value("Вахтер")}});
  Add(Grid("PEOPLE"), {{"SCNDNAME", Value("Иванов")}, {"DUTID", Value(used)}});
  // The four counts tell why rows were kept. The report lists only the reasons that are not zero,
  // and its kept total is their sum: 4 = 1 in use + 3 built in.
  const DeleteAllResult duties = DeleteEveryRow(Grid("DUTIES"));
  EXPECT_EQ(duties.deleted, 2);
  EXPECT_EQ(duties.in_use, 1);
  EXPECT_EQ(duties.built_in, 3);
  EXPECT_EQ(duties.held, 0);
  EXPECT_EQ(DeleteAllReport(duties),
            "Удалено записей: 2.\nОставлено записей: 4, из них\n"
            "– используются в документах или других справочниках: 1\n"
            "– встроены в программу и не удаляются: 3");
  EXPECT_TRUE(ui_.shown.empty());  // no questions inside the batch

  const int64_t held_uid = Add(Grid("MODEL"), {{"FNAME", Value("Чашка")}});
  Add(Grid("MODEL"), {{"FNAME", Value("Блюдце")}});
  {
    // While one item is locked by another program, that item is counted as held and kept. Once the
    // lock is gone, a rerun deletes it, and the report is only the deleted line.
    const test::LockedElsewhere held(data_.path(), "MODEL.DBF", held_uid);
    const DeleteAllResult models = DeleteEveryRow(Grid("MODEL"));
    EXPECT_EQ(models.deleted, 1);
    EXPECT_EQ(models.held, 1);
    EXPECT_EQ(
        DeleteAllReport(models),
        "Удалено записей: 1.\nОставлено записей: 1, из них\n– открыты для изменения другим пользователем: 1");
  }
  EXPECT_EQ(DeleteAllReport(DeleteEveryRow(Grid("MODEL"))), "Удалено записей: 1.");
}

// DUTIES counts its row with UID -1 as built in, but not a row added later. COUNTRY does not count
// an added row as built in.
TEST_F(GridCells, BuiltInPositionsAreKnownByTheirDescriptor) {
  TCBDataSet& duties = Grid("DUTIES");
  const DictDescriptor& info = *FindDictionary("DUTIES");
  ASSERT_TRUE(duties.Locate("UID", {Value(-1)}));
  EXPECT_TRUE(IsBuiltInRow(info, duties));
  Add(duties, {{"FNAME", Value("Сторож")}});
  EXPECT_FALSE(IsBuiltInRow(info, duties));
  Add(Grid("COUNTRY"), {{"FNAME", Value("Китай")}});
  EXPECT_FALSE(IsBuiltInRow(*FindDictionary("COUNTRY"), Grid("COUNTRY")));
}

// Every column with a non-empty tag must name a tag that exists in its table's definition. The
// sortable count must be above zero, so the check cannot pass by finding no tags at all.
TEST(DictSortTags, EveryTitleThatSortsNamesATagOfItsTable) {
  int sortable = 0;
  for (const DictDescriptor& d : Dictionaries())
    for (const DictColumn& c : d.columns) {
      if (!*c.tag) continue;
      ++sortable;
      const TTableDef* def = TableDefByName(d.table);
      ASSERT_NE(def, nullptr);
      EXPECT_NE(def->FindTag(c.tag), nullptr) << d.table << " " << c.field << " " << c.tag;
    }
  EXPECT_GT(sortable, 0);
}

}  // namespace
}  // namespace ks
