// An editor's bound controls against a dictionary row: each control shows
// and takes its column by the value rules, text columns limit what is
// typed, and a name the row has no stored column for is left alone.
#include <gtest/gtest.h>

#include "dictionaries/dictfixture.h"
#include "dictionaries/rowbinding.h"

namespace ks {
namespace {

using test::DictFixture;
class RowBinding : public DictFixture {};

// An edit that remembers the length limit it was given.
class LimitedEdit : public TksEditControl {
 public:
  using TksEditControl::TksEditControl;
  void SetMaxLength(int chars) override { limit = chars; }
  int limit = -1;
};

TEST_F(RowBinding, LoadGivesEachControlItsColumnAndTextColumnsTheirWidth) {
  TCBDataSet& people = Grid("PEOPLE");
  Add(people, {{"SCNDNAME", Value("Иванов")}, {"DUTID", Value(-2)}, {"PSPDATE", Value::Date(45000)}});
  LimitedEdit surname("SCNDNAME"), first_name("FSTNAME"), okei("OKEI");
  TksLookupControl duty("DUTID");
  TksDateControl issued("PSPDATE");
  TksCheckControl locked("isLocked");
  okei.text = "не тронуть";
  locked.checked = true;
  LoadRowValues({&surname, &first_name, &duty, &issued, &okei, &locked}, people);

  EXPECT_EQ(surname.text, "Иванов");
  EXPECT_EQ(surname.limit, people.FieldByName("SCNDNAME").Size());
  EXPECT_EQ(first_name.text, "");
  EXPECT_EQ(duty.key, std::optional<int64_t>(-2));
  EXPECT_EQ(issued.date, std::optional<double>(45000));
  // No column OKEI in PEOPLE; isLocked is calculated.
  EXPECT_EQ(okei.text, "не тронуть");
  EXPECT_EQ(okei.limit, -1);
  EXPECT_TRUE(locked.checked);
}

TEST_F(RowBinding, StoreWritesEachColumnAndEmptyValuesClearIt) {
  TCBDataSet& people = Grid("PEOPLE");
  const int64_t uid = Add(people, {{"SCNDNAME", Value("Иванов")},
                                   {"FSTNAME", Value("Иван")},
                                   {"DUTID", Value(-2)},
                                   {"PSPDATE", Value::Date(45000)}});
  TksEditControl surname("SCNDNAME"), first_name("FSTNAME"), okei("OKEI");
  TksLookupControl duty("DUTID");
  TksDateControl issued("PSPDATE");
  surname.text = "Петров";
  first_name.text = "";
  okei.text = "796";
  issued.date = 0;  // no date: before day 1
  people.Edit();
  StoreRowValues({&surname, &first_name, &duty, &issued, &okei}, people);
  people.Post();

  ASSERT_TRUE(people.Locate("UID", {Value(uid)}));
  EXPECT_EQ(people.FieldByName("SCNDNAME").AsString(), "Петров");
  EXPECT_EQ(people.FieldByName("FSTNAME").AsString(), "");
  EXPECT_TRUE(people.FieldByName("DUTID").IsNull());
  EXPECT_EQ(people.FieldByName("PSPDATE").AsDateTime(), 0);
}

}  // namespace
}  // namespace ks
