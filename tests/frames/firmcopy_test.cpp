// Duplicating a firm from a document's firm lookup: the firm, its
// employees and its signature rows, pointing at the copied employees.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "dictionaries/rangescope.h"
#include "framefixture.h"
#include "frames/firmcopy.h"

namespace ks::test {
namespace {

class FirmCopy : public FrameTest {};

// CopyFirm returns a new UID greater than the original's. The copy's short name gets the copy
// suffix, and its full name is unchanged.
TEST_F(FirmCopy, TheFirmItsPeopleAndItsSignersAreCopied) {
  const int64_t firm = AddFirm("Ромашка", "ООО \"Ромашка\"");
  TCBDataSet& people = *data_.modules().dict.lists.ByTable("PEOPLE");
  DataFolder::AddRow(people, {{"FIRMID", Value(firm)}, {"SCNDNAME", Value("Иванов")}});
  const int64_t ivanov = people.FieldByName("UID").AsInteger();
  DataFolder::AddRow(people, {{"FIRMID", Value(firm)}, {"SCNDNAME", Value("Петров")}});
  TCBDataSet& reps = *data_.modules().main.tables.ByName("cbtFirmRep");
  DataFolder::AddRow(reps, {{"FIRM", Value(firm)},
                            {"DOCFTYPE", Value(40)},
                            {"REPFIELD", Value("руководитель")},
                            {"FDUTCAPT", Value("Директор")},
                            {"PEOPLE", Value(ivanov)}});

  const int64_t copy = CopyFirm(data_.modules(), firm);
  EXPECT_GT(copy, firm);
  TCBDataSet& firms = *data_.modules().find.FindTable("FIRM");
  ASSERT_TRUE(firms.Locate("UID", {Value(copy)}));
  EXPECT_EQ(firms.FieldByName("SHRTNAME").AsString(), "Ромашка (копия)");
  EXPECT_EQ(firms.FieldByName("FULLNAME").AsString(), "ООО \"Ромашка\"");

  std::vector<std::string> names;
  int64_t copied_ivanov = 0;
  {
    // Within this block the people set is limited to the INAME range keyed by the copy's UID in
    // text form, so only the copy's employees are walked.
    RangeScope scope(people, "INAME", Str(static_cast<double>(copy), 10));
    for (people.First(); !people.Eof(); people.Next()) {
      names.push_back(TrimRight(people.FieldByName("SCNDNAME").AsString()));
      if (names.back() == "Иванов") copied_ivanov = people.FieldByName("UID").AsInteger();
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Иванов", "Петров"}));
  // The copied Иванов is a new row, and the copied signer row must point at it rather than at the
  // original employee.
  EXPECT_NE(copied_ivanov, ivanov);
  {
    RangeScope scope(reps, "IFIELD", Str(static_cast<double>(copy), 10));
    reps.First();
    ASSERT_FALSE(reps.Eof());
    EXPECT_EQ(reps.FieldByName("PEOPLE").AsInteger(), copied_ivanov);
    EXPECT_EQ(TrimRight(reps.FieldByName("FDUTCAPT").AsString()), "Директор");
  }
  // A firm UID with no row throws.
  EXPECT_THROW(CopyFirm(data_.modules(), 99999), Exception);
}

// The suffix is kept whole and the name is cut to make room, counting characters rather than UTF-8
// bytes. Thirty letters with a limit of 30 leave 22, and the 8-character suffix brings the total
// back to 30.
TEST_F(FirmCopy, TheSuffixAlwaysFits) {
  auto repeat = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "Я";
    return s;
  };
  EXPECT_EQ(CopyShortName("Ромашка", 30), "Ромашка (копия)");
  EXPECT_EQ(CopyShortName(repeat(30), 30), repeat(22) + " (копия)");
}

}  // namespace
}  // namespace ks::test
