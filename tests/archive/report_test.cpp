// What list printing gets from a folder: its report variables and the
// shared document list in firm, partner, date and number order.
#include "archive/archivereport.h"

#include "archivefixture.h"

namespace ks::test {
namespace {

// Without a filter, FIRSTDATE and LASTDATE are the earliest and latest dates in folder 0; the 2025
// document sits in folder 1 and is ignored. The session 12 given to the folder appears both as the
// string VSESSION and as the integer I_SESSION.
TEST_F(ArchiveTest, ReportVariablesFollowTheFilterOrTheFoldersDates) {
  AddDoc(kSchet, "1", {{"FDATE", D(2024, 1, 10)}});
  AddDoc(kSchet, "2", {{"FDATE", D(2024, 3, 5)}});
  AddDoc(kSchet, "3", {{"FDATE", D(2025, 1, 1)}, {"FOLDER", Value(1)}});
  ArchiveFolder f(m(), Kind(kSchet), kDocumentsFolder, 12);
  report::ReportVariables vars;
  SetArchiveReportVariables(f, "/data", vars);
  EXPECT_EQ(*vars.Find("FIRSTDATE"), D(2024, 1, 10));
  EXPECT_EQ(*vars.Find("LASTDATE"), D(2024, 3, 5));
  EXPECT_TRUE(vars.Find("FIRMRANGE")->IsNull());
  EXPECT_EQ(*vars.Find("VTYPE"), Value("40"));
  EXPECT_EQ(*vars.Find("VSESSION"), Value("12"));
  EXPECT_EQ(*vars.Find("I_SESSION"), Value(int64_t{12}));
  EXPECT_EQ(*vars.Find("PAYSTATES"), Value(int64_t{7}));
  EXPECT_EQ(*vars.Find("FOLDERRANGE"), Value(int64_t{0}));
  EXPECT_EQ(*vars.Find("DATAPATH"), Value("/data"));

  // The filter gives no last date, so LASTDATE stays the folder's 5 March 2024, while FIRSTDATE,
  // FIRMRANGE and PAYSTATES take the filter's values.
  f.SetFilter({.first_date = double(EncodeDate(2024, 2, 1)), .firm = 1234, .pay_states = 3});
  SetArchiveReportVariables(f, "/data", vars);
  EXPECT_EQ(*vars.Find("FIRSTDATE"), D(2024, 2, 1));
  EXPECT_EQ(*vars.Find("LASTDATE"), D(2024, 3, 5));
  EXPECT_EQ(*vars.Find("FIRMRANGE"), Value(int64_t{1234}));
  EXPECT_EQ(*vars.Find("PAYSTATES"), Value(int64_t{3}));
}

// Firm Альфа comes before Бета, so d1 is last. Within Альфа, partner Альфа comes before Бета, so
// d2 follows d3 and d4. Between these two, 1 January comes before 1 February, so d4 leads. A
// 40-character number is kept whole.
TEST_F(ArchiveTest, DocumentListIsSortedByFirmPartnerDateAndNumber) {
  const int64_t a = AddFirm("Альфа"), b = AddFirm("Бета");
  const std::string long_number(40, '9');
  const int64_t d1 = AddDoc(kSchet, "1", {{"FIRM", Value(b)}, {"FDATE", D(2024, 1, 1)}});
  const int64_t d2 =
      AddDoc(kSchet, "2", {{"FIRM", Value(a)}, {"PARTNER", Value(b)}, {"FDATE", D(2024, 1, 1)}});
  const int64_t d3 =
      AddDoc(kSchet, "3", {{"FIRM", Value(a)}, {"PARTNER", Value(a)}, {"FDATE", D(2024, 2, 1)}});
  const int64_t d4 =
      AddDoc(kSchet, long_number, {{"FIRM", Value(a)}, {"PARTNER", Value(a)}, {"FDATE", D(2024, 1, 1)}});
  ArchiveFolder f(m(), Kind(kSchet), kDocumentsFolder, 1);
  // The folder is positioned on d2 before the list is built, so the check at the end can show that
  // building the list leaves the position unchanged.
  ASSERT_TRUE(f.Locate(d2));
  const std::vector<ListedDoc> list = ArchiveDocumentList(f);
  std::vector<int64_t> order;
  for (const ListedDoc& d : list) order.push_back(d.uid);
  EXPECT_EQ(order, (std::vector<int64_t>{d4, d3, d2, d1}));
  EXPECT_EQ(list[0].strnum, long_number);  // kept whole
  EXPECT_EQ(list[0].firm, "Альфа");
  EXPECT_EQ(list[2].partner_id, b);
  EXPECT_EQ(f.CurrentUid(), d2);  // the position stays
}

}  // namespace
}  // namespace ks::test
