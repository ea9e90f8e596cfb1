// The archive's deletes: one document with its detail rows and marks; a
// held document refused before any question; "Удалить все" in batch mode
// stopping with its reason.
#include "archive/archivedelete.h"

#include "archive/archivefolder.h"
#include "archive/tablecursor.h"
#include "archivefixture.h"
#include "base/errors.h"

namespace ks::test {
namespace {

class Deletes : public ArchiveTest {
 protected:
  // A frame of this program showing the document (its own cursor's lock).
  std::unique_ptr<TCBDataSet> Hold(int64_t uid) {
    // A second DOC cursor locks the row the way an open frame would; each test keeps the returned
    // cursor in a local for as long as the lock is needed.
    auto frame = OpenTableCursor(m(), "DOC", "cbtDocFrame", "IPRIMARY");
    EXPECT_TRUE(frame->FindKey(Key10(uid)));
    EXPECT_TRUE(frame->LockRecord());
    return frame;
  }
  bool Exists(int64_t uid) {
    TCBDataSet& doc = *m().find.FindTable("DOC");
    // Refresh so deletes made through other cursors are seen; IPRIMARY makes FindKey search by
    // UID.
    doc.Refresh();
    doc.SetIndexName("IPRIMARY");
    return doc.FindKey(Key10(uid));
  }
  bool Asked(const std::string& text) {
    for (const auto& s : ui_.shown)
      if (s.text == text) return true;
    return false;
  }
};

// Both documents get one row in every detail table, so the checks show that only the deleted
// document's rows go.
TEST_F(Deletes, ADocumentTakesItsDetailRowsAndMarksWithIt) {
  const int64_t doc = AddDoc(kSchet, "1");
  const int64_t kept = AddDoc(kSchet, "2");
  for (const int64_t uid : {doc, kept}) {
    AddRow("GOODS", {{"DOCID", Value(uid)}});
    AddRow("DOCCRATE", {{"DOCID", Value(uid)}});
    AddPayment(uid, 5);
    AddRow("PAYCODE", {{"FDOC", Value(uid)}});
    AddRow("ADVPAY", {{"FDOC", Value(uid)}});
    AddRow("DOCSEL", {{"SESSION", Value(1)}, {"FTYPE", Value(kSchet)}, {"DOC", Value(uid)}});
  }
  EXPECT_TRUE(DeleteArchiveDocument(m(), doc));
  EXPECT_TRUE(Asked("Удалить документ?"));
  EXPECT_FALSE(Exists(doc));
  const std::pair<const char*, const char*> details[] = {{"GOODS", "DOCID"},  {"DOCCRATE", "DOCID"},
                                                         {"PAYMENT", "FDOC"}, {"PAYCODE", "FDOC"},
                                                         {"ADVPAY", "FDOC"},  {"DOCSEL", "DOC"}};
  // For each detail table and the field linking it to DOC: none left for `doc`, one left for
  // `kept`.
  for (const auto& [table, field] : details) {
    EXPECT_EQ(Count(table, field, doc), 0) << table;
    EXPECT_EQ(Count(table, field, kept), 1) << table;
  }
}

TEST_F(Deletes, AHeldDocumentIsRefusedBeforeAnyQuestion) {
  const int64_t doc = AddDoc(kSchet, "1");
  auto frame = Hold(doc);
  try {
    DeleteArchiveDocument(m(), doc);
    FAIL() << "deleted";
  } catch (const Exception& e) {
    // The lock is checked before the question, so nothing is shown and the row stays.
    EXPECT_STREQ(e.what(), "Документ открыт другим пользователем");
  }
  EXPECT_TRUE(ui_.shown.empty());
  EXPECT_TRUE(Exists(doc));
}

TEST_F(Deletes, NoToTheQuestionKeepsTheDocument) {
  const int64_t doc = AddDoc(kSchet, "1");
  // Cancel as the answer to the question makes the delete return false.
  ui_.answers = {Answer::Cancel};
  EXPECT_FALSE(DeleteArchiveDocument(m(), doc));
  EXPECT_TRUE(Exists(doc));
}

TEST_F(Deletes, DeleteAllStopsAtAHeldDocumentSaysWhyAndStaysOnIt) {
  const int64_t one = AddDoc(kSchet, "1");
  const int64_t two = AddDoc(kSchet, "2");
  const int64_t three = AddDoc(kSchet, "3");
  auto frame = Hold(two);
  ArchiveFolder f(m(), Kind(kSchet), kDocumentsFolder, 1);
  // The walk deletes one, stops at the held two and never reaches three; the message appends the
  // document's number, is shown to the user, leaves the folder on the held row, and turns the
  // per-document prompts back on.
  const DeleteAllResult r = DeleteAllCommand(m(), f);
  EXPECT_TRUE(Asked("Удалить все документы?"));
  EXPECT_FALSE(Asked("Удалить документ?"));  // batch mode: no per-document question
  EXPECT_EQ(r.deleted, 1);
  EXPECT_EQ(r.stopped_at, two);
  EXPECT_EQ(r.message, "Документ открыт другим пользователем (документ № 2)");
  EXPECT_TRUE(Asked(r.message));
  EXPECT_FALSE(Exists(one));
  EXPECT_TRUE(Exists(two));
  EXPECT_TRUE(Exists(three));
  EXPECT_EQ(f.CurrentUid(), two);
  EXPECT_TRUE(DeletePromptsEnabled());
}

TEST_F(Deletes, NoToDeleteAllDeletesNothing) {
  const int64_t one = AddDoc(kSchet, "1");
  ui_.answers = {Answer::No};
  ArchiveFolder f(m(), Kind(kSchet), kDocumentsFolder, 1);
  const DeleteAllResult r = DeleteAllCommand(m(), f);
  EXPECT_EQ(r.deleted, 0);
  // -1 means the walk was never stopped.
  EXPECT_EQ(r.stopped_at, -1);
  EXPECT_TRUE(Exists(one));
}

TEST_F(Deletes, DeleteDocumentsNamesTheRefusalOfTheRules) {
  const int64_t one = AddDoc(kSchet, "15");
  // The rules refuse every delete while this hook says so.
  TCBDataSet& doc = m().main.cbtDoc();
  // The rules hook is saved and put back afterwards; while it is replaced, every delete hits
  // Abort(), and the result carries the rules' refusal text with number 15.
  auto rules = doc.BeforeDelete;
  doc.BeforeDelete = [](TCBDataSet&) { Abort(); };
  const DeleteAllResult r = DeleteDocuments(m(), {one});
  doc.BeforeDelete = rules;
  EXPECT_EQ(r.stopped_at, one);
  EXPECT_EQ(r.message, "Документ не может быть удален (документ № 15)");
  EXPECT_TRUE(Exists(one));
  EXPECT_TRUE(DeletePromptsEnabled());
}

}  // namespace
}  // namespace ks::test
