// Locks and numbering between programs: a document's lock moves from one
// row to the next without a moment in which neither is held, a rewrite
// keeps it through the write, a busy numbering lock refuses the save and a
// number stored meanwhile brings the question back.
#include <gtest/gtest.h>

#include <deque>

#include "base/errors.h"
#include "framefixture.h"
#include "frames/numbering.h"
#include "storage/process_fixture.h"

namespace ks::test {
namespace {

class Locks : public FrameTest {
 protected:
  // Whether another frame of the program may open the document now.
  bool Free(int64_t uid) {
    auto probe = NewFrame();
    try {
      probe->OpenDocument(uid);
      return true;
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), kDocumentHeld);
      return false;
    }
  }
};

TEST_F(Locks, TheLockMovesWithoutAGap) {
  auto frame = NewFrame();
  auto other = NewFrame();
  const int64_t first = Store(*other, "1");
  const int64_t second = Store(*other, "2");
  other->NewDocument();

  // A rewrite holds the row while it is written and afterwards.
  frame->OpenDocument(first);
  frame->SetValue("NOTE", Value("правка"));
  std::vector<bool> free_while_written;
  frame->on_store = [&] { free_while_written.push_back(Free(first)); };
  frame->on_details = [&] { free_while_written.push_back(Free(first)); };
  dialog_.answers = {SaveAnswer::RewriteExisting};
  frame->SaveCommand();
  EXPECT_EQ(free_while_written, (std::vector<bool>{false, false}));
  EXPECT_FALSE(Free(first));

  // A copy: the original stays held while the copy is written, the copy is
  // held from its post on, then the original is let go.
  frame->SetValue("NOTE", Value("копия"));
  free_while_written.clear();
  int64_t copy = 0;
  frame->on_details = [&] {
    copy = frame->CurrentUid();
    free_while_written.push_back(Free(copy));
  };
  dialog_.answers = {SaveAnswer::CreateNew};
  frame->SaveCommand();
  frame->on_store = nullptr;
  frame->on_details = nullptr;
  ASSERT_NE(copy, first);
  EXPECT_EQ(free_while_written, (std::vector<bool>{false, false}));
  EXPECT_FALSE(Free(copy));
  EXPECT_TRUE(Free(first));

  // Opening another document moves the lock; an open that fails keeps it.
  frame->OpenDocument(second);
  EXPECT_TRUE(Free(copy));
  EXPECT_FALSE(Free(second));
  other->OpenDocument(first);
  EXPECT_THROW(frame->OpenDocument(first), Exception);
  EXPECT_EQ(frame->CurrentUid(), second);
  EXPECT_FALSE(Free(second));

  // A new document holds nothing.
  frame->NewDocument();
  EXPECT_TRUE(Free(second));
}

TEST_F(Locks, ABusyNumberingLockRefusesTheSaveAndWritesNothing) {
  const auto path = data_.path();
  Worker holder([&](Worker& self) {
    Program program(path);
    auto doc = program.Open("DOC.DBF");
    NumberingHold hold(*doc);
    if (!self.Reply('h') || self.Await() != 'r') return 80;
    return 0;
  });
  ASSERT_EQ(holder.Hear(), 'h');

  auto frame = NewFrame();
  frame->SetNumberingWait(100);
  frame->NewDocument();
  frame->SetValue("NOTE", Value("ждет нумерации"));
  for (bool answered : {false, true}) {
    SCOPED_TRACE(answered ? "save as new after the question" : "save of a free number");
    if (answered) {
      AddDocRow(kTestDocType, "1");  // the number is taken now: the answer saves a copy
      dialog_.answers = {SaveAnswer::CreateNew};
    }
    const int rows = DocCount();
    try {
      frame->SaveCommand();
      FAIL() << "saved while another program numbers";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), kNumberingBusy);
    }
    EXPECT_EQ(DocCount(), rows);
    EXPECT_TRUE(frame->Modified());
    EXPECT_EQ(frame->CurrentUid(), 0);
    EXPECT_EQ(frame->GetValue("NOTE"), Value("ждет нумерации"));
  }
  ASSERT_TRUE(holder.Tell('r'));
  EXPECT_EQ(holder.Wait(), 0);
  dialog_.answers = {SaveAnswer::CreateNew};
  frame->SaveCommand();
  EXPECT_GT(frame->CurrentUid(), 0);
  EXPECT_EQ(DocCount(), 2);
}

// A save dialog that lets another program store a number at its first
// question, then answers from its list.
class RacingDialog : public ISaveDialog {
 public:
  std::function<void()> at_first_question;
  std::deque<SaveAnswer> answers;
  std::vector<ScriptedSaveDialog::Question> asked;

  SaveAnswer Ask(const std::string& message, SaveButtons buttons) override {
    asked.push_back({message, buttons});
    if (asked.size() == 1 && at_first_question) at_first_question();
    if (answers.empty()) return SaveAnswer::Cancel;
    const SaveAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

TEST_F(Locks, ANumberStoredMeanwhileBringsTheQuestionBack) {
  struct Case {
    const char* name;
    bool leaving;  // ConfirmSave (leaving the document) or SaveCommand
    std::vector<SaveAnswer> answers;
    std::vector<std::pair<std::string, SaveButtons>> asked;
    bool aborted;
    int rows;  // rows numbered 12 afterwards
  };
  const Case cases[] = {
      {"leaving: a copy is accepted",
       true,
       {SaveAnswer::CreateNew, SaveAnswer::CreateNew},
       {{kDocumentChanged, kSaveNew | kSaveSkip | kSaveCancel},
        {kDocumentExists, kSaveNew | kSaveSkip | kSaveCancel}},
       false,
       2},
      {"leaving: not saved after all",
       true,
       {SaveAnswer::CreateNew, SaveAnswer::DoNotSave},
       {{kDocumentChanged, kSaveNew | kSaveSkip | kSaveCancel},
        {kDocumentExists, kSaveNew | kSaveSkip | kSaveCancel}},
       false,
       1},
      {"explicit save: cancelled",
       false,
       {SaveAnswer::Cancel},
       {{kDocumentExists, kSaveNew | kSaveCancel}},
       true,
       1},
      {"explicit save: a copy",
       false,
       {SaveAnswer::CreateNew},
       {{kDocumentExists, kSaveNew | kSaveCancel}},
       false,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataFolder data;
    RacingDialog dialog;
    FrameContext context{data.modules(), settings_, ui_, kinds_, dialog, nullptr};
    auto make = [&] {
      auto frame = frames_.Create(kTestDocType, context);
      return std::unique_ptr<TfmeTestDoc>(static_cast<TfmeTestDoc*>(frame.release()));
    };
    auto frame = make();
    auto other = make();
    bool stored = false;
    auto store_twelve = [&] {
      if (stored) return;
      stored = true;
      other->NewDocument();
      other->SetNumber("12");
      other->SaveCommand();  // free: saved without a question
    };
    // The other program stores the number after the lookup of the leaving
    // question, or inside the explicit save before its numbering lock.
    if (c.leaving)
      dialog.at_first_question = store_twelve;
    else
      frame->on_before_save = store_twelve;
    dialog.answers.assign(c.answers.begin(), c.answers.end());
    frame->NewDocument();
    frame->SetNumber("12");
    bool aborted = false;
    try {
      c.leaving ? frame->ConfirmSave() : frame->SaveCommand();
    } catch (const EAbort&) {
      aborted = true;
    }
    EXPECT_EQ(aborted, c.aborted);
    ASSERT_EQ(dialog.asked.size(), c.asked.size());
    for (size_t i = 0; i < c.asked.size(); ++i) {
      EXPECT_EQ(dialog.asked[i].message, c.asked[i].first) << i;
      EXPECT_EQ(dialog.asked[i].buttons, c.asked[i].second) << i;
    }
    TCBDataSet& doc = *data.modules().find.FindTable("DOC");
    doc.Refresh();
    int rows = 0;
    for (doc.First(); !doc.Eof(); doc.Next()) rows += TrimRight(doc.FieldByName("STRNUM").AsString()) == "12";
    EXPECT_EQ(rows, c.rows);
    const bool saved = c.rows == 2;
    EXPECT_EQ(frame->CurrentUid() > 0, saved);
    EXPECT_NE(frame->CurrentUid(), other->CurrentUid());
  }
}

}  // namespace
}  // namespace ks::test
