// The generic wizard: navigation over the page tree, one page per class and
// run, the page operations in their order, and a page that refuses to be left.
#include <gtest/gtest.h>

#include <map>

#include "base/errors.h"
#include "payments/wizard/wizard.h"

namespace ks {
namespace {

// Pages that log their operations; "A" leads to "B" or "C" by the
// parameter ROUTE, "B" and "C" are last.
struct Log {
  // lines records every page operation in the order it happens. created counts constructions per
  // page name, which proves a page is made only once per class in a run.
  std::vector<std::string> lines;
  std::map<std::string, int> created;
};

// Declared ahead because LogPage keeps a reference to Classes, and NextPage, defined after
// Classes, uses its members.
struct Classes;

class LogPage : public TfmeWizardPage {
 public:
  LogPage(IksWizard& w, TksVarList& p, Log& log, std::string name, const Classes& classes)
      : TfmeWizardPage(w, p), log_(log), name_(std::move(name)), classes_(classes) {
    // Counted in the constructor, so a reused page does not count twice.
    ++log_.created[name_];
  }
  const WizardPageClass* NextPage() const override;
  std::string Title() const override { return "Мастер " + name_; }
  // Only C has its own finish caption. An empty caption lets the wizard show its default "Готово",
  // as the first test expects for B.
  std::string FinishCaption() const override { return name_ == "C" ? "Выгрузить" : ""; }
  void InitPage() override { log_.lines.push_back("init " + name_); }
  void StorePage() override {
    // The throw comes before the log line and the STORED_ parameter, so a refused page records
    // nothing.
    if (params().Get("REFUSE").AsString() == name_) throw Exception("Нельзя уйти со страницы " + name_);
    log_.lines.push_back("store " + name_);
    params().Set("STORED_" + name_, Value(true));
  }
  void EnterPage() override { log_.lines.push_back("enter " + name_); }

 private:
  Log& log_;
  std::string name_;
  const Classes& classes_;
};

struct Classes {
  Log* log;
  WizardPageClass a, b, c;
  // The factories capture `this`, and each page keeps a reference to this object, so a Classes
  // must stay where it was built and never be copied or moved.
  explicit Classes(Log& l) : log(&l) {
    auto make = [this](const char* name) {
      return [this, name](IksWizard& w, TksVarList& p) -> std::unique_ptr<TfmeWizardPage> {
        return std::make_unique<LogPage>(w, p, *log, name, *this);
      };
    };
    a = {"A", make("A")};
    b = {"B", make("B")};
    c = {"C", make("C")};
  }
};

// Only A has a successor. ROUTE "C" leads to C and any other value leads to B, so B and C both act
// as last pages.
const WizardPageClass* LogPage::NextPage() const {
  if (name_ != "A") return nullptr;
  return params().Get("ROUTE").AsString() == "C" ? &classes_.c : &classes_.b;
}

// Records each show, hide and finish as text, and counts the ButtonsChanged calls separately.
class RecordingView : public IWizardView {
 public:
  void ShowPage(TfmeWizardPage& p) override { events.push_back("show " + p.Title()); }
  void HidePage(TfmeWizardPage& p) override { events.push_back("hide " + p.Title()); }
  void ButtonsChanged() override { ++buttons; }
  void Finished() override { events.push_back("finished"); }
  std::vector<std::string> events;
  int buttons = 0;
};

// Members are built in declaration order, so log_, classes_ and params_ exist before wizard_ takes
// them. view_ is built before the body runs, and the body hands its address to the wizard before
// Start.
class WizardTest : public ::testing::Test {
 protected:
  WizardTest() {
    wizard_.SetView(&view_);
    wizard_.Start();
  }
  Log log_;
  Classes classes_{log_};
  TksVarList params_;
  TksWizard wizard_{classes_.a, params_};
  RecordingView view_;
};

// Next stores the page being left, then initializes and enters the new one. Back only enters A
// again, with no store and no second init.
TEST_F(WizardTest, NextStoresAndEntersBackOnlyEnters) {
  EXPECT_EQ(wizard_.Caption(), "Мастер A");
  EXPECT_FALSE(wizard_.CanGoBack());
  EXPECT_EQ(wizard_.NextCaption(), "Далее >");
  wizard_.Next();
  EXPECT_EQ(&wizard_.CurrentClass(), &classes_.b);
  EXPECT_TRUE(wizard_.CanGoBack());
  EXPECT_EQ(wizard_.NextCaption(), "Готово");
  wizard_.Back();
  EXPECT_EQ(&wizard_.CurrentClass(), &classes_.a);
  wizard_.Back();  // ignored on the first page
  EXPECT_EQ(log_.lines,
            (std::vector<std::string>{"init A", "enter A", "store A", "init B", "enter B", "enter A"}));
  EXPECT_EQ(view_.events, (std::vector<std::string>{"show Мастер A", "hide Мастер A", "show Мастер B",
                                                    "hide Мастер B", "show Мастер A"}));
  // Each move changes the buttons at least once, but the exact count is left open.
  EXPECT_GE(view_.buttons, 3);
}

// A branch left by Back keeps its page, so returning to B reuses the page first made for it
// instead of creating a second one.
TEST_F(WizardTest, EachClassIsCreatedOncePerRunAndBranchesAreKept) {
  wizard_.Next();  // A -> B
  TfmeWizardPage* b = wizard_.PageOf(classes_.b);
  wizard_.Back();
  params_.Set("ROUTE", Value("C"));
  wizard_.Next();  // A -> C, B is kept
  EXPECT_EQ(&wizard_.CurrentClass(), &classes_.c);
  EXPECT_EQ(wizard_.NextCaption(), "Выгрузить");
  wizard_.Back();
  params_.Set("ROUTE", Value("B"));
  wizard_.Next();
  EXPECT_EQ(&wizard_.CurrentPage(), b);
  EXPECT_EQ(log_.created, (std::map<std::string, int>{{"A", 1}, {"B", 1}, {"C", 1}}));
}

// On a last page, Next stores that page and finishes instead of moving on. The STORED_B parameter
// proves the store ran.
TEST_F(WizardTest, FinishStoresTheLastPage) {
  wizard_.Next();
  EXPECT_FALSE(wizard_.IsFinished());
  wizard_.Next();
  EXPECT_TRUE(wizard_.IsFinished());
  EXPECT_TRUE(params_.Get("STORED_B").AsBool());
  EXPECT_EQ(view_.events.back(), "finished");
}

// When A refuses, the wizard stays on A and B is never created. When B refuses on finishing, the
// run stays unfinished.
TEST_F(WizardTest, PageThatRefusesToBeLeftStays) {
  params_.Set("REFUSE", Value("A"));
  EXPECT_THROW(wizard_.Next(), Exception);
  EXPECT_EQ(&wizard_.CurrentClass(), &classes_.a);
  EXPECT_EQ(wizard_.PageOf(classes_.b), nullptr);
  params_.Set("REFUSE", Value("B"));
  wizard_.Next();
  EXPECT_THROW(wizard_.Next(), Exception);
  EXPECT_FALSE(wizard_.IsFinished());
}

}  // namespace
}  // namespace ks
