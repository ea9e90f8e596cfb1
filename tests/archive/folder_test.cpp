// A folder's list: order, range and record test; calculated fields; marks;
// the start folder and the tabs of the window.
#include "archive/archivefolder.h"

#include "archive/archivesession.h"
#include "archive/tablecursor.h"
#include "archivefixture.h"

namespace ks::test {
namespace {

class Folder : public ArchiveTest {
 protected:
  // Returns STRNUM in the folder's own order, locating each UID in turn.
  std::vector<std::string> Numbers(ArchiveFolder& f) {
    std::vector<std::string> out;
    for (const int64_t uid : f.Uids()) {
      EXPECT_TRUE(f.Locate(uid));
      out.push_back(f.ValueOf("STRNUM").AsString());
    }
    return out;
  }
  using Strings = std::vector<std::string>;
};

TEST_F(Folder, OrdersAndRangesByKindFolderFirmAndPartner) {
  const int64_t a = AddFirm("А"), b = AddFirm("Б");
  // By date the numbers run day 5 (2), day 9 (1), day 1 (3), so ascending date gives 3, 2, 1.
  // Document 4 is in folder 1, and document 5 is of another kind.
  AddDoc(kSchet, "2", {{"FDATE", D(2024, 1, 5)}, {"FIRM", Value(a)}, {"PARTNER", Value(b)}});
  AddDoc(kSchet, "1", {{"FDATE", D(2024, 1, 9)}, {"FIRM", Value(a)}});
  AddDoc(kSchet, "3", {{"FDATE", D(2024, 1, 1)}, {"FIRM", Value(b)}, {"PARTNER", Value(b)}});
  AddDoc(kSchet, "4", {{"FOLDER", Value(1)}, {"FIRM", Value(a)}});
  AddDoc(kPayOrder, "5", {{"FIRM", Value(a)}});

  ArchiveFolder f(m(), Kind(kSchet), kDocumentsFolder, 1);
  EXPECT_EQ(Numbers(f), (Strings{"1", "2", "3"}));
  f.SetSortOrder(kByNumberDesc);
  EXPECT_EQ(Numbers(f), (Strings{"3", "2", "1"}));
  f.SetSortOrder(kByDate);
  EXPECT_EQ(Numbers(f), (Strings{"3", "2", "1"}));
  f.SetSortOrder(kByDateDesc);
  EXPECT_EQ(Numbers(f), (Strings{"1", "2", "3"}));
  f.SetFilter({.firm = a});
  // Firm a alone keeps 1 and 2; firm a with partner b keeps only 2.
  EXPECT_EQ(Numbers(f), (Strings{"1", "2"}));
  f.SetFilter({.firm = a, .partner = b});
  EXPECT_EQ(Numbers(f), (Strings{"2"}));
  EXPECT_EQ(f.dataset().IndexName(), "IFRMPRT");
  f.SetFilter({.partner = b});  // the firm cleared: the partner tags
  EXPECT_EQ(f.dataset().IndexName(), "IPARTNER");
  EXPECT_EQ(Numbers(f), (Strings{"2", "3"}));

  ArchiveFolder inbox(m(), Kind(kSchet), kInboxFolder, 1);
  EXPECT_EQ(Numbers(inbox), (Strings{"4"}));
}

TEST_F(Folder, DatesAndPayStatesFilterRowsAndTheCacheWaitsForAClear) {
  const int64_t usd = AddRow("CURREXCH", {{"FNAME", Value("USD")}});
  // Each document has a sum of 100: 1 is paid in full, 2 has 99.99 paid, 3 has 100 in USD, and 4
  // has no payment.
  const int64_t paid = AddDoc(kSchet, "1", {{"FSUM", Value(100.0)}, {"FDATE", D(2024, 2, 1)}});
  const int64_t part = AddDoc(kSchet, "2", {{"FSUM", Value(100.0)}, {"FDATE", D(2024, 2, 10)}});
  const int64_t dollars = AddDoc(kSchet, "3", {{"FSUM", Value(100.0)}, {"FDATE", D(2024, 2, 20)}});
  AddDoc(kSchet, "4", {{"FSUM", Value(100.0)}, {"FDATE", D(2024, 3, 1)}});
  AddPayment(paid, 100);
  AddPayment(part, 99.99);
  AddPayment(dollars, 100, usd);  // another currency: still unpaid

  ArchiveFolder f(m(), Kind(kSchet), kDocumentsFolder, 1);
  f.SetFilter({.pay_states = 3});  // "Неопл."
  EXPECT_EQ(Numbers(f), (Strings{"2", "3", "4"}));
  f.SetFilter({.pay_states = PayStateBit(kPaid)});
  EXPECT_EQ(Numbers(f), (Strings{"1"}));
  f.SetFilter({.pay_states = PayStateBit(kUnpaid)});
  EXPECT_EQ(Numbers(f), (Strings{"3", "4"}));
  f.SetFilter({.pay_states = PayStateBit(kPartlyPaid)});
  EXPECT_EQ(Numbers(f), (Strings{"2"}));
  // The date bounds are inclusive, so day 10 (2) and day 20 (3) pass and day 1 and the next month
  // do not.
  f.SetFilter({.first_date = double(EncodeDate(2024, 2, 5)), .last_date = double(EncodeDate(2024, 2, 20))});
  EXPECT_EQ(Numbers(f), (Strings{"2", "3"}));

  f.SetFilter({.pay_states = 3});
  AddPayment(dollars, 0.0);  // a rouble row of zero: partly paid, still listed
  AddPayment(part, 0.01);    // now paid, but the cache still says partly
  EXPECT_EQ(Numbers(f), (Strings{"2", "3", "4"}));
  // After the cache is cleared, 2 counts as paid (99.99 + 0.01) and drops out, while 3 stays
  // part-paid.
  f.ClearPayCache();
  EXPECT_EQ(Numbers(f), (Strings{"3", "4"}));
}

TEST_F(Folder, APayFilterThatEmptiedTheListStaysRightOnTheNextWalk) {
  const int64_t paid = AddDoc(kSchet, "1", {{"FSUM", Value(100.0)}});
  const int64_t part = AddDoc(kSchet, "2", {{"FSUM", Value(50.0)}});
  AddPayment(paid, 100);
  AddPayment(part, 20);
  ArchiveFolder f(m(), Kind(kSchet), kDocumentsFolder, 1);
  // Both documents have a payment, so no row is fully unpaid and the list is empty.
  f.SetFilter({.pay_states = PayStateBit(kUnpaid)});
  EXPECT_TRUE(f.Empty());
  EXPECT_TRUE(f.Uids().empty());  // walks again from the empty state
  EXPECT_TRUE(f.Empty());
}

TEST_F(Folder, CalculatedFieldsOfTheRowAndTheWholeNumber) {
  const int64_t firm = AddFirm("Ромашка"), partner = AddFirm("Лютик", false);
  const int64_t person = AddRow("PEOPLE", {{"SCNDNAME", Value("Иванов")}});
  const std::string long_number(45, '7');
  const int64_t order =
      AddDoc(kOutWarrant, long_number,
             {{"FIRM", Value(firm)}, {"PARTNER", Value(partner)}, {"PEOPLEID", Value(person)}});
  const int64_t bad =
      AddDoc(kOutWarrant, "2", {{"FIRM", Value(int64_t{999})}, {"PEOPLEID", Value(int64_t{998})}});
  AddDoc(kCashPay, "1", {{"FCOMPLEX", Value("PURPOSE=CЗа свет\r\nSUM=F12")}});

  // FRMNAME and PRTNAME come from FIRM, and for this kind CALC1 comes from the PEOPLEID person; a
  // number of 10 or more characters is shown whole.
  ArchiveFolder f(m(), Kind(kOutWarrant), kDocumentsFolder, 1);
  ASSERT_TRUE(f.Locate(order));
  EXPECT_EQ(f.ValueOf("FRMNAME"), Value("Ромашка"));
  EXPECT_EQ(f.ValueOf("PRTNAME"), Value("Лютик"));
  EXPECT_EQ(f.ValueOf("CALC1"), Value("Иванов"));
  EXPECT_EQ(f.ValueOf("STRNUM").AsString(), long_number);
  ASSERT_TRUE(f.Locate(bad));
  // A missing firm or person gives empty strings, and PAYMODE gives -1.
  EXPECT_EQ(f.ValueOf("FRMNAME"), Value(""));
  EXPECT_EQ(f.ValueOf("PRTNAME"), Value(""));
  EXPECT_EQ(f.ValueOf("CALC1"), Value(""));
  EXPECT_EQ(f.ValueOf("PAYMODE"), Value(int64_t{-1}));
  EXPECT_EQ(f.archive_class().columns[4].title, "Получил");

  ArchiveFolder slips(m(), Kind(kCashPay), kDocumentsFolder, 1);
  ASSERT_FALSE(slips.Empty());
  // For this kind, CALC1 is the PURPOSE entry of FCOMPLEX without its first character.
  EXPECT_EQ(slips.ValueOf("CALC1"), Value("За свет"));
}

TEST_F(Folder, MarksToggleAndClearOnlyThisKindAndSession) {
  const int64_t one = AddDoc(kSchet, "1");
  const int64_t two = AddDoc(kSchet, "2");
  const int64_t order = AddDoc(kPayOrder, "3");
  // Three folders share session 77 across two kinds, and a fourth uses session 78; ToggleMark
  // returns the new state.
  ArchiveFolder f(m(), Kind(kSchet), kDocumentsFolder, 77);
  ArchiveFolder orders(m(), Kind(kPayOrder), kDocumentsFolder, 77);
  ArchiveFolder other_session(m(), Kind(kSchet), kDocumentsFolder, 78);

  ASSERT_TRUE(f.Locate(one));
  EXPECT_TRUE(f.ToggleMark());
  EXPECT_EQ(f.ValueOf("SELECTED"), Value(true));
  EXPECT_FALSE(f.ToggleMark());
  EXPECT_EQ(f.ValueOf("SELECTED"), Value(false));
  EXPECT_TRUE(f.ToggleMark());
  ASSERT_TRUE(f.Locate(two));
  EXPECT_TRUE(f.ToggleMark());
  ASSERT_TRUE(orders.Locate(order));
  EXPECT_TRUE(orders.ToggleMark());
  ASSERT_TRUE(other_session.Locate(one));
  EXPECT_EQ(other_session.ValueOf("SELECTED"), Value(false));
  // Session 77 holds three rows (one, two and the order); the mark on one is invisible to session
  // 78.
  EXPECT_EQ(Count("DOCSEL", "SESSION", 77), 3);

  // Clears only kind 40's marks of session 77, leaving the pay order's row.
  f.ClearMarks();
  EXPECT_EQ(Count("DOCSEL", "SESSION", 77), 1);
  EXPECT_TRUE(orders.marks().IsMarked(kPayOrder, order));
}

TEST_F(Folder, StartFolderAndTabs) {
  const int64_t first = AddDoc(kSchet, "1");
  const int64_t last = AddDoc(kSchet, "2");
  AddDoc(kPayOrder, "9");
  ArchiveSession schet(m(), settings_, Kind(kSchet), 1);
  // Open(0) starts in the documents folder on the last document; the inbox tab stays hidden while
  // folder 1 is empty.
  schet.Open(0);
  EXPECT_EQ(schet.start_folder(), kDocumentsFolder);
  EXPECT_EQ(schet.folder(kDocumentsFolder).CurrentUid(), last);
  EXPECT_FALSE(schet.InboxVisible());
  EXPECT_TRUE(schet.PaymentsVisible());
  EXPECT_EQ(schet.Caption(), "Архив счетов");

  const int64_t received = AddDoc(kSchet, "7", {{"FOLDER", Value(1)}});
  ArchiveSession again(m(), settings_, Kind(kSchet), 1);
  // With a document in folder 1, the inbox is visible; opening on a given UID picks that
  // document's folder and row.
  again.Open(received);
  EXPECT_EQ(again.start_folder(), kInboxFolder);
  EXPECT_TRUE(again.InboxVisible());
  EXPECT_EQ(again.folder(kInboxFolder).CurrentUid(), received);
  again.Open(first);
  EXPECT_EQ(again.start_folder(), kDocumentsFolder);
  EXPECT_EQ(again.folder(kDocumentsFolder).CurrentUid(), first);

  // Pay orders get no payments tab.
  ArchiveSession orders(m(), settings_, Kind(kPayOrder), 1);
  EXPECT_FALSE(orders.PaymentsVisible());
}

TEST_F(Folder, AStaleSavedFirmIsDroppedWithANote) {
  AddDoc(kSchet, "1", {{"FIRM", Value(int64_t{4242})}});
  // No FIRM row has UID 4242, so the saved firm is dropped with a note naming it, the list is not
  // narrowed, and saving writes 0.
  settings_.WriteInteger("SCHET.ASSIGN2.0.FILTER", "FIRMID", 4242);
  ArchiveSession s(m(), settings_, Kind(kSchet), 1);
  s.Open(0);
  EXPECT_FALSE(s.folder(kDocumentsFolder).Empty());
  ASSERT_EQ(s.notes().size(), 1u);
  EXPECT_NE(s.notes()[0].find("4242"), std::string::npos);
  s.SaveFilters();
  EXPECT_EQ(settings_.ReadInteger("SCHET.ASSIGN2.0.FILTER", "FIRMID", -1), 0);
}

TEST_F(Folder, MoveToDocumentsRefusesAHeldDocument) {
  const int64_t free = AddDoc(kSchet, "1", {{"FOLDER", Value(1)}});
  const int64_t held = AddDoc(kSchet, "2", {{"FOLDER", Value(1)}});
  auto frame = OpenTableCursor(m(), "DOC", "cbtDocFrame", "IPRIMARY");
  ASSERT_TRUE(frame->FindKey(Key10(held)));
  ASSERT_TRUE(frame->LockRecord());

  ArchiveFolder inbox(m(), Kind(kSchet), kInboxFolder, 1);
  ASSERT_TRUE(inbox.Locate(held));
  try {
    // The held row throws and stays in the inbox; the free row moves to the documents folder.
    inbox.MoveToDocuments();
    FAIL() << "moved";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Документ открыт другим пользователем");
  }
  ASSERT_TRUE(inbox.Locate(free));
  inbox.MoveToDocuments();
  EXPECT_EQ(inbox.Uids(), std::vector<int64_t>{held});
  ArchiveFolder docs(m(), Kind(kSchet), kDocumentsFolder, 1);
  EXPECT_EQ(docs.Uids(), std::vector<int64_t>{free});
}

}  // namespace
}  // namespace ks::test
