// The first document a kind's tab shows: LASTOPEN when it is a free
// document of the kind, else the first free one by descending number, else
// a new one.
#include <gtest/gtest.h>

#include <map>

#include "framefixture.h"

namespace ks::test {
namespace {

class Initial : public FrameTest {
 protected:
  void SetUp() override {
    auto frame = NewFrame();
    for (const char* number : {"1", "3", "2"}) uids_[number] = Store(*frame, number);
    foreign_ = AddDocRow(40, "9");
  }
  std::map<std::string, int64_t> uids_;
  int64_t foreign_ = 0;
};

TEST_F(Initial, OrderAndSkips) {
  const struct {
    const char* name;
    int64_t last_open;              // 1: the document numbered 1; -2: the other kind's document
    std::vector<std::string> held;  // numbers another frame shows
    const char* opened;             // "" for a new document
  } kCases[] = {
      {"no LASTOPEN: highest number", -1, {}, "3"},
      {"LASTOPEN of the kind", 1, {}, "1"},
      {"LASTOPEN of another kind is not taken", -2, {}, "3"},
      {"LASTOPEN 0 (a new document last time)", 0, {}, "3"},
      {"LASTOPEN held: the highest free one", 1, {"1"}, "3"},
      {"highest held: the next lower number", -1, {"3"}, "2"},
      {"two held", -1, {"3", "2"}, "1"},
      {"all held: a new document", 1, {"3", "2", "1"}, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<TfmeTestDoc>> holders;
    for (const std::string& number : c.held) {
      holders.push_back(NewFrame());
      holders.back()->OpenDocument(uids_[number]);
    }
    const int64_t last = c.last_open == 1 ? uids_["1"] : c.last_open == -2 ? foreign_ : c.last_open;
    settings_.WriteInteger("TESTDOC", "LASTOPEN", last);
    auto frame = NewFrame();
    frame->OpenInitial();
    EXPECT_EQ(frame->CurrentUid(), *c.opened ? uids_[c.opened] : 0);
    EXPECT_EQ(frame->RegisteredUid(), frame->CurrentUid());
    EXPECT_FALSE(frame->Modified());
  }
}

TEST_F(Initial, TheShownDocumentIsWrittenAsLastOpen) {
  {
    auto frame = NewFrame();
    frame->OpenDocument(uids_["2"]);
  }
  EXPECT_EQ(settings_.ReadInteger("TESTDOC", "LASTOPEN", -1), uids_["2"]);
  auto frame = NewFrame();
  frame->OpenInitial();
  EXPECT_EQ(frame->CurrentUid(), uids_["2"]);
}

}  // namespace
}  // namespace ks::test
