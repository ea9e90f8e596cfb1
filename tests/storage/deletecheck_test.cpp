/*
 * Tests the delete rules that InstallDeleteRules puts on a dataset, plus the helpers
 * DeleteListedDocuments and CollectReferences. A recording link-list dialog and a scripted UI
 * stand in for the user. The dialog keeps each refusal text with the rows that were found
 * referring to the record. The scripted UI answers the confirmation question from a preset list.
 * Cases cover a row still in use, deletion with prompts disabled, cascading removal of a
 * document's detail rows, deleting a list of documents, how referring rows are described, and a
 * record locked by another process.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/errors.h"
#include "base/keytext.h"
#include "base/userinterface.h"
#include "storage/deletecheck.h"
#include "support/data/datafolder.h"
#include "support/data/listeddocuments.h"

namespace ks {
namespace {

class RecordingDialog : public ILinkListDialog {
 public:
  // Stores a copy of every refusal and its lines so tests can count the calls and check their
  // text, and always answers false.
  bool Run(const std::string& refusal, std::vector<LinkLine>& lines) override {
    shown.push_back({refusal, lines});
    return false;
  }
  std::vector<std::pair<std::string, std::vector<LinkLine>>> shown;
};

class DeleteRules : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLinkListDialog(&dialog_);
    // Type 10 is the only kind with a name, which is why referring documents below are described
    // as "Платежное поручение № ...".
    SetDocumentKindNames([](int type) { return type == 10 ? "Платежное поручение" : "?"; });
  }
  // Clears the global dialog pointer so it does not outlive the dialog_ member when the fixture is
  // destroyed.
  void TearDown() override { SetLinkListDialog(nullptr); }

  test::DataFolder data_;
  RecordingDialog dialog_;
  ScriptedUI ui_;
  // Declared after ui_ so the scoped installer is built after, and destroyed before, the UI it
  // holds by reference.
  ScopedUI scoped_{ui_};
};

TEST_F(DeleteRules, ACountryInUseIsKeptAndItsUsersListed) {
  auto country = data_.Table("COUNTRY", "IPRIMARY");
  auto model = data_.Table("MODEL");
  country->Open();
  model->Open();
  test::DataFolder::AddRow(*country, {{"FNAME", Value("Франция")}});
  const int64_t france = country->FieldByName("UID").AsInteger();
  test::DataFolder::AddRow(*model, {{"FNAME", Value("Сыр")}, {"CNTRYID", Value(france)}});
  InstallDeleteRules(*country, data_.modules().find, "Удалить страну из справочника ?",
                     "Страна Франция используется в документах и не может быть удалена");
  // The key is the uid formatted by Str to width 10, which positions the dataset on the France
  // row.
  ASSERT_TRUE(country->FindKey(Str(static_cast<double>(france), 10)));
  // The MODEL row points at France through CNTRYID, so the delete is refused with EAbort, and the
  // dialog is shown once with the refusal text and a single line naming that row.
  EXPECT_THROW(country->Delete(), EAbort);
  ASSERT_EQ(dialog_.shown.size(), 1u);
  EXPECT_EQ(dialog_.shown[0].first, "Страна Франция используется в документах и не может быть удалена");
  ASSERT_EQ(dialog_.shown[0].second.size(), 1u);
  EXPECT_EQ(dialog_.shown[0].second[0].text, "справочник товаров \"Сыр\"");
  EXPECT_EQ(dialog_.shown[0].second[0].group, "MODEL");
  // Re-reading the table shows the refused row is still there.
  country->Refresh();
  EXPECT_FALSE(country->IsEmpty());

  // With prompts off the row is kept without a dialog; an unused row goes
  // after the question.
  DisableDeletePromt();
  // The row is still kept, but the dialog count stays at 1, so no list is shown while prompts are
  // off.
  EXPECT_THROW(country->Delete(), EAbort);
  EnableDeletePromt();
  EXPECT_EQ(dialog_.shown.size(), 1u);
  // Enabling prompts when they are already enabled throws.
  EXPECT_THROW(EnableDeletePromt(), Exception);
  test::DataFolder::AddRow(*country, {{"FNAME", Value("Чили")}});
  // No table refers to Chile, so the Ok answer lets the delete go ahead once the question has been
  // asked.
  ui_.answers = {Answer::Ok};
  country->Delete();
  EXPECT_TRUE(ui_.WasShown("Удалить страну из справочника ?"));
  EXPECT_EQ(ui_.shown.back().preset, Preset::Safe);  // starts on "Отмена"
  // A Cancel answer to the same question aborts the delete of the unused row.
  ui_.answers = {Answer::Cancel};
  test::DataFolder::AddRow(*country, {{"FNAME", Value("Перу")}});
  EXPECT_THROW(country->Delete(), EAbort);
}

TEST_F(DeleteRules, DeletingADocumentRemovesItsDetailsAndMarks) {
  TCBDataSet& doc = data_.modules().main.cbtDoc();
  InstallDeleteRules(doc, data_.modules().find, "Удалить документ?", "Документ не может быть удален");
  test::DataFolder::AddRow(doc, {{"FTYPE", Value(10)}, {"STRNUM", Value("7")}});
  const int64_t uid = doc.FieldByName("UID").AsInteger();
  test::DataFolder::AddRow(doc, {{"FTYPE", Value(10)}, {"STRNUM", Value("8")}});
  // A second document whose detail rows must survive the delete of the first one.
  const int64_t other = doc.FieldByName("UID").AsInteger();
  struct Detail {
    const char* table;
    const char* key_field;
  } details[] = {{"GOODS", "DOCID"},  {"DOCCRATE", "DOCID"}, {"PAYMENT", "FDOC"},
                 {"PAYCODE", "FDOC"}, {"ADVPAY", "FDOC"},    {"DOCSEL", "DOC"}};
  // Each of the six detail tables gets two rows for uid and one for other, so afterwards exactly
  // one row, owned by other, should be left in each.
  for (const Detail& d : details) {
    auto t = data_.Table(d.table);
    t->Open();
    for (int64_t owner : {uid, uid, other}) test::DataFolder::AddRow(*t, {{d.key_field, Value(owner)}});
  }
  // The document is located through the IPRIMARY index, with its uid as a width-10 Str key.
  doc.SetIndexName("IPRIMARY");
  ASSERT_TRUE(doc.FindKey(Str(static_cast<double>(uid), 10)));
  ui_.answers = {Answer::Ok};
  // Deleting the header removes both of uid's rows from every detail table, whatever that table's
  // key field is called.
  doc.Delete();
  for (const Detail& d : details) {
    auto t = data_.Table(d.table);
    t->Open();
    int live = 0;
    for (t->First(); !t->Eof(); t->Next()) {
      EXPECT_EQ(t->FieldByName(d.key_field).AsInteger(), other) << d.table;
      ++live;
    }
    EXPECT_EQ(live, 1) << d.table;
  }
}

TEST_F(DeleteRules, ListedDocumentsAreDeletedWithoutQuestionsExceptTheHeldOnes) {
  TCBDataSet& doc = data_.modules().main.cbtDoc();
  test::ListedDocuments listed = test::ListDocuments(data_, 1);
  std::vector<LinkLine>& lines = listed.lines;
  // A line for a document uid that does not exist.
  lines.push_back({999999, "DOC", "удаленный документ"});

  // Entries 1, 3 and 4 of lines come back as kept. No question is asked, prompts are enabled again
  // afterwards, and only one document is left in the table.
  const std::vector<LinkLine> kept = DeleteListedDocuments(doc, lines);
  EXPECT_EQ(kept, (std::vector<LinkLine>{lines[1], lines[3], lines[4]}));
  EXPECT_FALSE(ui_.WasShown("Удалить документ?"));
  EXPECT_TRUE(DeletePromptsEnabled());
  int live = 0;
  for (doc.First(); !doc.Eof(); doc.Next()) ++live;
  EXPECT_EQ(live, 1);
}

TEST_F(DeleteRules, AGoodsLineReferringToADocumentIsDescribedByTheDocument) {
  TCBDataSet& doc = data_.modules().main.cbtDoc();
  test::DataFolder::AddRow(doc, {{"FTYPE", Value(10)}, {"STRNUM", Value("15")}});
  const int64_t docid = doc.FieldByName("UID").AsInteger();
  auto model = data_.Table("MODEL", "IPRIMARY");
  model->Open();
  test::DataFolder::AddRow(*model, {{"FNAME", Value("Сыр")}});
  const int64_t cheese = model->FieldByName("UID").AsInteger();
  auto goods = data_.Table("GOODS");
  goods->Open();
  test::DataFolder::AddRow(*goods, {{"DOCID", Value(docid)}, {"MODID", Value(cheese)}});
  test::DataFolder::AddRow(*goods, {{"DOCID", Value(docid)}, {"MODID", Value(cheese)}});
  test::DataFolder::AddRow(*goods, {{"DOCID", Value(99999)}, {"MODID", Value(cheese)}});
  // The two lines of docid collapse into one entry, described by document kind and number. The
  // unknown document is shown by its number after "#".
  const auto lines = CollectReferences(*model, data_.modules().find, false);
  ASSERT_EQ(lines.size(), 2u);  // the two lines of one document are listed once
  EXPECT_EQ(lines[0].text, "документ \"Платежное поручение № 15\"");
  EXPECT_EQ(lines[0].uid, docid);
  EXPECT_EQ(lines[1].text, "документ # 99999");
  // With the last argument true, only one of the two lines is returned.
  EXPECT_EQ(CollectReferences(*model, data_.modules().find, true).size(), 1u);
}

TEST_F(DeleteRules, ARowAnotherProgramHoldsIsNotDeleted) {
  auto country = data_.Table("COUNTRY", "IPRIMARY");
  country->Open();
  test::DataFolder::AddRow(*country, {{"FNAME", Value("Франция")}});
  const std::filesystem::path folder = data_.path();
  int locked[2], release[2];
  ASSERT_EQ(pipe(locked), 0);
  ASSERT_EQ(pipe(release), 0);
  // The child process opens the folder through its own engine, locks the only country record, and
  // reports success on the locked pipe. It then blocks on the release pipe, so the lock is held
  // until the parent writes.
  const pid_t pid = fork();
  if (pid == 0) {
    TCBEngine engine;
    TCBDataBase db(&engine);
    db.SetDataPath(folder);
    TCBDataSet other(&db, "cbtCountry");
    other.SetTableName("COUNTRY.DBF");
    other.Open();
    const char ok = other.LockRecord() ? 1 : 0;
    (void)!write(locked[1], &ok, 1);
    char c;
    (void)!read(release[0], &c, 1);
    // _exit leaves the child without running gtest teardown or exit handlers that belong to the
    // parent.
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(locked[0], &ok, 1), 1);
  ASSERT_EQ(ok, 1);
  // After the refresh, isLocked shows the other process's lock, and the delete fails with
  // EDatabaseError.
  country->Refresh();
  EXPECT_TRUE(country->FieldByName("isLocked").AsBoolean());
  EXPECT_THROW(country->Delete(), EDatabaseError);
  (void)!write(release[1], "x", 1);
  int status = 0;
  // Once the child has exited, its lock is gone and the row is still present.
  waitpid(pid, &status, 0);
  country->Refresh();
  EXPECT_FALSE(country->FieldByName("isLocked").AsBoolean());
  EXPECT_FALSE(country->IsEmpty());
}

}  // namespace
}  // namespace ks
