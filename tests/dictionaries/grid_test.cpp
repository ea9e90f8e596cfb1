// What the dictionary tabs show and do: calculated columns, the people
// of one firm, "Удалить все", rows copied and pasted, the drop-down
// commands.
#include <gtest/gtest.h>

#include "dictionaries/dictdescriptors.h"
#include "dictionaries/dicteditors.h"
#include "dictionaries/dictfixture.h"
#include "dictionaries/dictgrid.h"

namespace ks {
namespace {

using test::DictFixture;
class Grids : public DictFixture {};

// Finds the descriptor for the dataset's table, walks its grid columns, and formats the current
// row's value for the named field. It returns "?" when there is no such column, so a wrong field
// name fails the comparison. The descriptor is dereferenced directly, so the table must be a known
// dictionary.
std::string ColumnText(TCBDataSet& ds, TdtmFind& find, const char* field) {
  for (const DictColumn& c : DictGridColumns(FindDictionary(ds.TableName())->table))
    if (std::string_view(c.field) == field) return DictColumnText(c, DictColumnValue(c, ds, find));
  return "?";
}

// FIO is the surname followed by one initial: "П." from the patronymic when only that is given,
// "О." from the first name. The built-in duty -2 is named "Бухгалтер", a unit key with no row
// gives an empty cell, and a price is shown with a decimal comma.
TEST_F(Grids, CalculatedColumnsNameTheRowsReferredTo) {
  const int64_t duty = Add(Grid("DUTIES"), {{"FNAME", Value("Кладовщик")}});
  Add(Grid("PEOPLE"),
      {{"SCNDNAME", Value("Иванов")}, {"LASTNAME", Value("Петрович")}, {"DUTID", Value(duty)}});
  EXPECT_EQ(ColumnText(Grid("PEOPLE"), find(), "FIO"), "Иванов П.");
  EXPECT_EQ(ColumnText(Grid("PEOPLE"), find(), "DUTNAME"), "Кладовщик");
  Add(Grid("PEOPLE"), {{"SCNDNAME", Value("Петров")}, {"FSTNAME", Value("Олег")}, {"DUTID", Value(-2)}});
  EXPECT_EQ(ColumnText(Grid("PEOPLE"), find(), "FIO"), "Петров О.");
  EXPECT_EQ(ColumnText(Grid("PEOPLE"), find(), "DUTNAME"), "Бухгалтер");
  Add(Grid("MODEL"), {{"FNAME", Value("Гвозди")}, {"VOLID", Value(424242)}, {"PRICE", Value(1.5)}});
  EXPECT_EQ(ColumnText(Grid("MODEL"), find(), "VOLNAME"), "");    // a missing unit
  EXPECT_EQ(ColumnText(Grid("MODEL"), find(), "PRICE"), "1,50");  // an amount: two decimals
}

// The employees are added through the List object and are still seen by the Grid. A second
// LimitPeopleToFirm call replaces the first filter, so the count is 1 for firm b and not the two
// of firm a.
TEST_F(Grids, ThePeopleTabShowsTheEmployeesOfOneFirm) {
  const int64_t a = Add(Grid("FIRM"), {{"SHRTNAME", Value("А")}});
  const int64_t b = Add(Grid("FIRM"), {{"SHRTNAME", Value("Б")}});
  for (auto [name, firm] : {std::pair{"Иванов", a}, std::pair{"Петров", b}, std::pair{"Сидоров", a}})
    Add(List("PEOPLE"), {{"SCNDNAME", Value(name)}, {"FIRMID", Value(firm)}});
  TCBDataSet& people = Grid("PEOPLE");
  LimitPeopleToFirm(people, a);
  EXPECT_EQ(Count(people), 2);
  LimitPeopleToFirm(people, b);
  EXPECT_EQ(Count(people), 1);
  people.First();
  EXPECT_EQ(people.FieldByName("SCNDNAME").AsString(), "Петров");
}

TEST_F(Grids, DeleteAllKeepsRowsInUseAndTheBuiltInPositions) {
  const int64_t used = Add(Grid("DUTIES"), {{"FNAME", Value("Директор")}});
  Add(Grid("DUTIES"), {{"FNAME", Value("Сторож")}});
  Add(Grid("PEOPLE"), {{"SCNDNAME", Value("Иванов")}, {"DUTID", Value(used)}});
  // DeleteAllRows returns the number of rows left: the three built-in duties and the one used by
  // Иванов, while Сторож is deleted.
  EXPECT_EQ(DeleteAllRows(Grid("DUTIES")), 4);  // three built in and the one in use
  EXPECT_EQ(Count(Grid("DUTIES")), 4);
  EXPECT_FALSE(Grid("DUTIES").Locate("FNAME", {Value("Сторож")}));
  // Refusals and questions stay silent during the batch, and the delete prompts are switched back
  // on afterwards.
  EXPECT_TRUE(links_.refusals.empty());  // no dialogs in the batch
  EXPECT_TRUE(ui_.shown.empty());
  EXPECT_TRUE(DeletePromptsEnabled());
}

// CopyDictRows makes a text block marked with the database number (777) and the table. Pasting
// into another table or another database adds nothing. A paste that is accepted gives a new UID,
// and the last argument replaces FIRMID.
TEST_F(Grids, RowsTravelOnlyToTheSameTableOfTheSameDatabase) {
  const int64_t firm = Add(Grid("FIRM"), {{"SHRTNAME", Value("А")}});
  TCBDataSet& people = Grid("PEOPLE");
  Add(people, {{"SCNDNAME", Value("Иванов")},
               {"FSTNAME", Value("Иван\tИванович")},
               {"FIRMID", Value(firm)},
               {"PSPDATE", Value::Date(45000)},
               {"ADDRESS", Value("Москва\r\nул. Ленина")}});
  const uint32_t recno = people.RecNo();
  const int64_t source_uid = people.FieldByName("UID").AsInteger();
  const std::string block = CopyDictRows(people, {recno}, 777);

  EXPECT_TRUE(PasteDictRows(Grid("MODEL"), block, 777).empty());  // another table
  EXPECT_TRUE(PasteDictRows(people, block, 778).empty());         // another database
  const std::vector<int64_t> added = PasteDictRows(people, block, 777, firm + 1);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_NE(added[0], source_uid);
  ASSERT_TRUE(people.Locate("UID", {Value(added[0])}));
  EXPECT_EQ(people.FieldByName("SCNDNAME").AsString(), "Иванов");
  // A tab in a copied value comes back as a space, while a CR LF inside the address and the date
  // both survive unchanged.
  EXPECT_EQ(people.FieldByName("FSTNAME").AsString(), "Иван Иванович");
  EXPECT_EQ(people.FieldByName("ADDRESS").AsString(), "Москва\r\nул. Ленина");
  EXPECT_EQ(people.FieldByName("PSPDATE").AsDateTime(), 45000);
  EXPECT_EQ(people.FieldByName("FIRMID").AsInteger(), firm + 1);
  // A block holding only its header lines is rejected with Exception and adds no rows.
  EXPECT_THROW(PasteDictRows(people, "777\r\ndict.PEOPLE\r\n", 777), Exception);  // damaged
}

// DictAdd puts the typed text into FNAME before calling the editor and returns whatever the editor
// gives: the posted UID, or -1 after a cancel, which leaves no row behind.
TEST_F(Grids, DropDownCommandsGiveTheUidOrMinusOne) {
  TCBDataSet& units = List("TVOLUME");
  std::string seen;
  SetDictEditor("TVOLUME", [&](TCBDataSet& ds, const EditorContext&) -> int64_t {
    seen = ds.FieldByName("FNAME").AsString();
    if (seen == "отмена") {
      ds.Cancel();
      return -1;
    }
    ds.FieldByName("OKEI").SetAsString("796");
    ds.Post();
    return ds.FieldByName("UID").AsInteger();
  });
  const int64_t uid = DictAdd(units, "шт");
  EXPECT_EQ(seen, "шт");
  EXPECT_GE(uid, 1000);
  EXPECT_EQ(DictAdd(units, "отмена"), -1);
  EXPECT_EQ(Count(units), 1);
  EXPECT_EQ(DictEdit(units, uid), uid);
  EXPECT_EQ(seen, "шт");
  // The Ok answer is queued for the deletion question that DictDelete asks.
  ui_.answers = {Answer::Ok};
  EXPECT_TRUE(DictDelete(units, uid));
  EXPECT_EQ(Count(units), 0);
  // Once the row has been deleted, DictEdit can no longer find it and returns -1.
  EXPECT_EQ(DictEdit(units, uid), -1);  // gone
  SetDictEditor("TVOLUME", nullptr);
  // An editor that returns without posting counts as cancelled.
  SetDictEditor("COUNTRY", [](TCBDataSet&, const EditorContext&) -> int64_t { return 5; });
  EXPECT_EQ(DictAdd(List("COUNTRY"), "Китай"), -1);
  EXPECT_EQ(List("COUNTRY").State(), DataSetState::Browse);
  SetDictEditor("COUNTRY", nullptr);
}

}  // namespace
}  // namespace ks
