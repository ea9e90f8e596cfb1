// A data folder of the test's own with the kinds of the program, the test
// kind and its frame, a scripted save dialog and a fixed "today".
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/clock.h"
#include "base/date.h"
#include "base/keytext.h"
#include "base/settings.h"
#include "base/userinterface.h"
#include "frames/docframe.h"
#include "frames/frameregistry.h"
#include "support/data/datafolder.h"
#include "testdoc.h"

namespace ks::test {

class FrameTest : public ::testing::Test {
 protected:
  FrameTest() {
    RegisterDocumentKinds(kinds_);
    RegisterFrameClasses(frames_);
    RegisterTestKinds(kinds_, frames_);
  }

  FrameContext Context() { return {data_.modules(), settings_, ui_, kinds_, dialog_, archive_}; }
  std::unique_ptr<TfmeTestDoc> NewFrame() {
    std::unique_ptr<TfmeDoc> frame = frames_.Create(kTestDocType, Context());
    return std::unique_ptr<TfmeTestDoc>(static_cast<TfmeTestDoc*>(frame.release()));
  }
  // A new document of the test kind with a number, stored without a question.
  int64_t Store(TfmeDoc& frame, const std::string& number, int64_t firm = 0) {
    frame.NewDocument();
    frame.SetNumber(number);
    frame.SetFirm(firm);
    frame.SetModified(true);
    frame.SaveCommand();
    return frame.CurrentUid();
  }
  int64_t AddFirm(const std::string& short_name, const std::string& full_name = {}) {
    TCBDataSet& firms = *data_.modules().dict.lists.ByTable("FIRM");
    DataFolder::AddRow(
        firms, {{"SHRTNAME", Value(short_name)}, {"FULLNAME", Value(full_name)}, {"FSELF", Value(true)}});
    return firms.FieldByName("UID").AsInteger();
  }
  // A DOC row written directly (another kind, damaged contents, ...).
  int64_t AddDocRow(int type, const std::string& number,
                    const std::vector<std::pair<std::string, Value>>& more = {}) {
    TCBDataSet& doc = data_.modules().main.cbtDoc();
    doc.Append();
    doc.FieldByName("FTYPE").SetAsInteger(type);
    doc.FieldByName("STRNUM").SetAsString(number);
    for (const auto& [field, value] : more) doc.FieldByName(field).SetValue(value);
    doc.Post();
    return doc.FieldByName("UID").AsInteger();
  }
  // The stored documents' rows.
  int DocCount() {
    TCBDataSet& doc = *data_.modules().find.FindTable("DOC");
    doc.Refresh();
    doc.SetIndexName("IPRIMARY");
    int count = 0;
    for (doc.First(); !doc.Eof(); doc.Next()) ++count;
    return count;
  }
  TCBDataSet& DocRow(int64_t uid) {
    TCBDataSet& doc = *data_.modules().find.FindTable("DOC");
    doc.Refresh();
    doc.SetIndexName("IPRIMARY");
    EXPECT_TRUE(doc.FindKey(Str(static_cast<double>(uid), 10))) << uid;
    return doc;
  }

  DataFolder data_;
  SettingsImage settings_;
  ScriptedUI ui_;
  KindRegistry kinds_;
  FrameRegistry frames_;
  ScriptedSaveDialog dialog_;
  IArchiveChooser* archive_ = nullptr;
  FixedClock clock_{static_cast<double>(EncodeDate(2024, 3, 15))};
  ScopedClock scoped_clock_{clock_};
};

}  // namespace ks::test
