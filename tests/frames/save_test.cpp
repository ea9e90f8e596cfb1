// The save question, the explicit save and saving against stored rows:
// which question is asked with which answers, and what each answer writes.
#include <gtest/gtest.h>

#include <functional>

#include "base/errors.h"
#include "framefixture.h"

namespace ks::test {
namespace {

// Adds nothing to FrameTest; each test builds what it needs.
class Save : public FrameTest {};

// Confirm runs ConfirmSave, the question on leaving a document; Command runs SaveCommand, the
// explicit save.
enum class Action { Confirm, Command };

// The document the frame shows before the action.
enum class Shown {
  NewFreeNumber,     // a new document with a number not stored yet
  NewTakenNumber,    // a new document with the number of a stored one
  LoadedEdited,      // a stored document, edited, same number
  LoadedRenumbered,  // a stored document given a number not stored yet
  LoadedUnchanged,   // a stored document as it was opened
};

struct Case {
  const char* name;
  Shown shown;
  Action action;
  // Queued into the scripted dialog in order. An empty list makes the dialog's answer fall to its
  // default; the leaving-cancelled case expects an abort from it.
  std::vector<SaveAnswer> answers;
  // The question asked ("" when none) and its answers.
  std::string message;
  // A bit mask of kSave* flags, 0 when no question is asked.
  SaveButtons buttons;
  // Whether the action threw EAbort.
  bool aborted;
  int rows;                // DOC rows afterwards (one stored beforehand)
  bool same_uid;           // the frame still shows the document it showed
  // For a new, never-saved document both UIDs are 0, so same_uid is true and the version is 0.
  int64_t stored_version;  // FVERSION of the row the frame shows (0: not stored)
};

// Each case starts from one stored document numbered 12 (version 1), then shows a document as its
// Shown value says and runs the action. Rewrite is offered only for a document opened from a row,
// and Skip only when leaving. Trace of "edited, rewrite": open 12, change NOTE, explicit save →
// kDocumentExists with Rewrite/New/Cancel → RewriteExisting → still one row, same UID, FVERSION 2.
TEST_F(Save, QuestionsAndAnswersAgainstStoredRows) {
  constexpr SaveButtons kAll = kSaveRewrite | kSaveNew | kSaveSkip | kSaveCancel;
  const Case kCases[] = {
      {"unchanged: nothing asked", Shown::LoadedUnchanged, Action::Command, {}, "", 0, false, 1, true, 1},
      {"unchanged, leaving", Shown::LoadedUnchanged, Action::Confirm, {}, "", 0, false, 1, true, 1},
      {"free number saved unasked", Shown::NewFreeNumber, Action::Command, {}, "", 0, false, 2, false, 1},
      {"taken number, never saved: no rewrite offered",
       Shown::NewTakenNumber,
       Action::Command,
       {SaveAnswer::CreateNew},
       kDocumentExists,
       kSaveNew | kSaveCancel,
       false,
       2,
       false,
       1},
      {"taken number, cancel",
       Shown::NewTakenNumber,
       Action::Command,
       {SaveAnswer::Cancel},
       kDocumentExists,
       kSaveNew | kSaveCancel,
       true,
       1,
       true,
       0},
      {"edited, rewrite",
       Shown::LoadedEdited,
       Action::Command,
       {SaveAnswer::RewriteExisting},
       kDocumentExists,
       kSaveRewrite | kSaveNew | kSaveCancel,
       false,
       1,
       true,
       2},
      {"edited, saved as a copy",
       Shown::LoadedEdited,
       Action::Command,
       {SaveAnswer::CreateNew},
       kDocumentExists,
       kSaveRewrite | kSaveNew | kSaveCancel,
       false,
       2,
       false,
       1},
      {"renumbered: a new document, the old one stays",
       Shown::LoadedRenumbered,
       Action::Command,
       {},
       "",
       0,
       false,
       2,
       false,
       1},
      {"leaving a new document: changed",
       Shown::NewFreeNumber,
       Action::Confirm,
       {SaveAnswer::CreateNew},
       kDocumentChanged,
       kSaveNew | kSaveSkip | kSaveCancel,
       false,
       2,
       false,
       1},
      {"leaving without saving",
       Shown::NewFreeNumber,
       Action::Confirm,
       {SaveAnswer::DoNotSave},
       kDocumentChanged,
       kSaveNew | kSaveSkip | kSaveCancel,
       false,
       1,
       true,
       0},
      {"leaving cancelled",
       Shown::NewFreeNumber,
       Action::Confirm,
       {},
       kDocumentChanged,
       kSaveNew | kSaveSkip | kSaveCancel,
       true,
       1,
       true,
       0},
      {"leaving an edited document: all four",
       Shown::LoadedEdited,
       Action::Confirm,
       {SaveAnswer::RewriteExisting},
       kDocumentExists,
       kAll,
       false,
       1,
       true,
       2},
      {"leaving a renumbered document",
       Shown::LoadedRenumbered,
       Action::Confirm,
       {SaveAnswer::DoNotSave},
       kDocumentChanged,
       kSaveNew | kSaveSkip | kSaveCancel,
       false,
       1,
       true,
       1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    DataFolder data;
    // A data folder of the case's own, so rows from earlier cases never count. Settings, UI, kinds
    // and the dialog are the fixture's shared ones.
    FrameContext context{data.modules(), settings_, ui_, kinds_, dialog_, nullptr};
    auto frame = frames_.Create(kTestDocType, context);
    frame->NewDocument();
    frame->SetNumber("12");
    // Number 12 is free in the fresh folder, so this first save asks nothing.
    frame->SaveCommand();
    const int64_t stored = frame->CurrentUid();
    switch (c.shown) {
      case Shown::NewFreeNumber:
        frame->NewDocument();
        frame->SetNumber("13");
        break;
      case Shown::NewTakenNumber:
        frame->NewDocument();
        frame->SetNumber("12");
        break;
      case Shown::LoadedEdited:
        frame->OpenDocument(stored);
        frame->SetValue("NOTE", Value("правка"));
        break;
      case Shown::LoadedRenumbered:
        frame->OpenDocument(stored);
        frame->SetNumber("13");
        break;
      case Shown::LoadedUnchanged: frame->OpenDocument(stored); break;
    }
    // 0 when the shown document is new.
    const int64_t shown = frame->CurrentUid();
    // Clears the questions of the earlier cases and of the setup save, so only the action's
    // question is checked.
    dialog_.asked.clear();
    dialog_.answers.assign(c.answers.begin(), c.answers.end());
    bool aborted = false;
    try {
      c.action == Action::Confirm ? frame->ConfirmSave() : frame->SaveCommand();
    } catch (const EAbort&) {
      aborted = true;
    }
    EXPECT_EQ(aborted, c.aborted);
    if (c.message.empty()) {
      EXPECT_TRUE(dialog_.asked.empty());
    } else {
      ASSERT_EQ(dialog_.asked.size(), 1u);
      EXPECT_EQ(dialog_.asked[0].message, c.message);
      EXPECT_EQ(dialog_.asked[0].buttons, c.buttons);
    }
    TCBDataSet& doc = *data.modules().find.FindTable("DOC");
    doc.Refresh();
    int rows = 0;
    for (doc.First(); !doc.Eof(); doc.Next()) ++rows;
    EXPECT_EQ(rows, c.rows);
    // Compares the UID against the one shown before the action: a copy or a first save moves it
    // and a rewrite keeps it.
    EXPECT_EQ(frame->CurrentUid() == shown, c.same_uid);
    const int64_t now = frame->CurrentUid();
    doc.SetIndexName("IPRIMARY");
    // For UID 0 no lookup is made and the expected version is 0.
    const bool found = now > 0 && doc.FindKey(Str(static_cast<double>(now), 10));
    EXPECT_EQ(found ? doc.FieldByName("FVERSION").AsInteger() : 0, c.stored_version);
    // The first document is never changed by saving another one.
    ASSERT_TRUE(doc.FindKey(Str(static_cast<double>(stored), 10)));
    // STRNUM is compared after TrimRight, so trailing spaces in the stored field do not matter.
    EXPECT_EQ(TrimRight(doc.FieldByName("STRNUM").AsString()), "12");
  }
}

// Store writes version 1 and two rewrites bring it to 3. A copy gets a new UID and starts again at
// 1 in both the frame and its row.
TEST_F(Save, VersionsCountSavesAndACopyStartsAtOne) {
  auto frame = NewFrame();
  const int64_t uid = Store(*frame, "1");
  for (int i = 0; i < 2; ++i) {
    frame->SetValue("NOTE", Value("правка " + std::to_string(i)));
    dialog_.answers = {SaveAnswer::RewriteExisting};
    frame->SaveCommand();
  }
  EXPECT_EQ(frame->Version(), 3);
  EXPECT_EQ(DocRow(uid).FieldByName("FVERSION").AsInteger(), 3);
  frame->SetValue("NOTE", Value("копия"));
  dialog_.answers = {SaveAnswer::CreateNew};
  frame->SaveCommand();
  EXPECT_NE(frame->CurrentUid(), uid);
  EXPECT_EQ(frame->Version(), 1);
  EXPECT_EQ(DocRow(frame->CurrentUid()).FieldByName("FVERSION").AsInteger(), 1);
  // The frame holds the copy's lock and no other.
  auto other = NewFrame();
  EXPECT_NO_THROW(other->OpenDocument(uid));
  EXPECT_THROW(other->OpenDocument(frame->CurrentUid()), Exception);
}

// before_save_calls counts how often the kind's before-save step ran. DoNotSave and Cancel leave
// it at 0. With abandon_save the step refuses, so a CreateNew answer ends in EAbort after one
// call. The explicit save then also aborts, writing no row and leaving the document modified.
TEST_F(Save, BeforeSaveRunsOnlyWhenTheAnswerSaves) {
  auto frame = NewFrame();
  frame->NewDocument();
  frame->SetValue("NOTE", Value("черновик"));
  dialog_.answers = {SaveAnswer::DoNotSave};
  frame->ConfirmSave();
  EXPECT_EQ(frame->before_save_calls, 0);
  dialog_.answers = {SaveAnswer::Cancel};
  EXPECT_THROW(frame->ConfirmSave(), EAbort);
  EXPECT_EQ(frame->before_save_calls, 0);

  frame->abandon_save = true;
  dialog_.answers = {SaveAnswer::CreateNew};
  EXPECT_THROW(frame->ConfirmSave(), EAbort);
  EXPECT_EQ(frame->before_save_calls, 1);
  EXPECT_THROW(frame->SaveCommand(), EAbort);
  EXPECT_EQ(DocCount(), 0);
  EXPECT_TRUE(frame->Modified());

  // With the step allowed again, the free document is saved unasked as the only row.
  frame->abandon_save = false;
  frame->SaveCommand();
  EXPECT_EQ(DocCount(), 1);
}

// fail_details makes the detail write throw after the main row was posted. The frame then keeps
// that row's UID and stays modified, and the retry rewrites the same row without a question,
// bringing FVERSION to 2.
TEST_F(Save, AFailureAfterThePostIsRetriedAsARewrite) {
  auto frame = NewFrame();
  frame->NewDocument();
  frame->SetValue("NOTE", Value("строки не записались"));
  frame->fail_details = true;
  EXPECT_THROW(frame->SaveCommand(), Exception);
  const int64_t uid = frame->CurrentUid();
  EXPECT_GT(uid, 0);
  EXPECT_TRUE(frame->Modified());
  EXPECT_EQ(DocCount(), 1);

  frame->fail_details = false;
  frame->SaveCommand();  // no question: the posted row is rewritten
  EXPECT_TRUE(dialog_.asked.empty());
  EXPECT_EQ(frame->CurrentUid(), uid);
  EXPECT_EQ(DocCount(), 1);
  EXPECT_FALSE(frame->Modified());
  EXPECT_EQ(DocRow(uid).FieldByName("FVERSION").AsInteger(), 2);
}

// A opened version 1 and let its lock go, and B then rewrote the row to version 2. While B holds
// the document, A's rewrite fails with kDocumentHeld. After B lets go it fails with
// kDocumentChangedByOther, because the row's version no longer matches A's. B's note and version 2
// stay, and A remains modified.
TEST_F(Save, ARewriteNeedsTheLockAndTheVersionItWasOpenedWith) {
  auto a = NewFrame();
  const int64_t uid = Store(*a, "1");
  a->SetValue("NOTE", Value("правка A"));
  a->ReleaseLock();  // the lock lapsed (the archive window was shown)

  auto b = NewFrame();
  b->OpenDocument(uid);
  b->SetValue("NOTE", Value("правка B"));
  dialog_.answers = {SaveAnswer::RewriteExisting};
  b->SaveCommand();

  dialog_.answers = {SaveAnswer::RewriteExisting};
  try {
    a->SaveCommand();
    FAIL() << "a rewrite over a held document";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), kDocumentHeld);
  }
  b.reset();  // B lets go; its save stays
  dialog_.answers = {SaveAnswer::RewriteExisting};
  try {
    a->SaveCommand();
    FAIL() << "a lost update";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), kDocumentChangedByOther);
  }
  EXPECT_TRUE(a->Modified());
  auto c = NewFrame();
  c->ViewDocument(uid);
  EXPECT_EQ(c->GetValue("NOTE"), Value("правка B"));
  EXPECT_EQ(c->Version(), 2);
  // A's refused attempts took no lock.
  EXPECT_NO_THROW(c->OpenDocument(uid));
}

// The row is deleted straight from the DOC table after the frame released its lock. A rewrite
// through SaveDocument(false) then throws kSourceNotFound.
TEST_F(Save, ARewriteOfADeletedDocumentFindsNoSource) {
  auto frame = NewFrame();
  const int64_t uid = Store(*frame, "1");
  frame->SetValue("NOTE", Value("правка"));
  frame->ReleaseLock();
  TCBDataSet& doc = data_.modules().main.cbtDoc();
  doc.SetIndexName("IPRIMARY");
  ASSERT_TRUE(doc.FindKey(Str(static_cast<double>(uid), 10)));
  doc.Delete();
  dialog_.answers = {SaveAnswer::RewriteExisting};
  frame->SetNumber("1");
  try {
    frame->SaveDocument(false);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), kSourceNotFound);
  }
}

}  // namespace
}  // namespace ks::test
