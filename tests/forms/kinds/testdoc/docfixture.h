// A data folder of the test's own with the program's kinds and the
// test-only kind (its core frame and its view), a scripted save dialog,
// a scripted user interface and a fixed "today".
#pragma once

#include <memory>
#include <string>

#include "base/clock.h"
#include "base/date.h"
#include "base/settings.h"
#include "base/userinterface.h"
#include "dictionaries/dicteditors.h"
#include "forms/kinds/docviews.h"
#include "forms/main/docsheet.h"
#include "frames/docframe.h"
#include "frames/frameregistry.h"
#include "storage/cbdataset.h"
#include "support/data/datafolder.h"
#include "testdoc.h"
#include "testdocview.h"

namespace ks::test {

class DocFixture {
 public:
  DocFixture() {
    Settings().Clear();
    SetDataModules(&data.modules());
    RegisterDocumentKinds(kinds);
    RegisterFrameClasses(frames);
    RegisterTestKinds(kinds, frames);
    RegisterTestDocViews(views);
    host = {&frames, &views, [this] { return Context(); }};
    // The firm card posts what it is given.
    SetDictEditor("FIRM", [](TCBDataSet& ds, const EditorContext&) {
      ds.Post();
      return ds.FieldByName("UID").AsInteger();
    });
  }
  ~DocFixture() {
    SetDictEditor("FIRM", {});
    SetDataModules(nullptr);
  }

  FrameContext Context() { return {data.modules(), Settings(), ui, kinds, dialog, nullptr}; }
  std::unique_ptr<TfmeTestDoc> NewFrame() {
    std::unique_ptr<TfmeDoc> frame = frames.Create(kTestDocType, Context());
    return std::unique_ptr<TfmeTestDoc>(static_cast<TfmeTestDoc*>(frame.release()));
  }
  // A stored document of the test kind with that number (LASTOPEN is left
  // as it was).
  int64_t Store(const std::string& number) {
    const int64_t last_open = Settings().ReadInteger("TESTDOC", "LASTOPEN", -1);
    int64_t uid = 0;
    {
      auto frame = NewFrame();
      frame->NewDocument();
      frame->SetNumber(number);
      frame->SetModified(true);
      frame->SaveCommand();
      uid = frame->CurrentUid();
    }
    Settings().WriteInteger("TESTDOC", "LASTOPEN", last_open);
    return uid;
  }
  int64_t AddFirm(const std::string& name, bool own) {
    TCBDataSet& firms = *data.modules().dict.lists.ByTable("FIRM");
    DataFolder::AddRow(firms, {{"SHRTNAME", Value(name)}, {"FSELF", Value(own)}});
    return firms.FieldByName("UID").AsInteger();
  }

  DataFolder data;
  ScriptedUI ui;
  ScopedUI scoped_ui{ui};
  KindRegistry kinds;
  FrameRegistry frames;
  DocViewRegistry views;
  ScriptedSaveDialog dialog;
  DocumentHost host;
  FixedClock clock{static_cast<double>(EncodeDate(2024, 3, 15))};
  ScopedClock scoped_clock{clock};
};

}  // namespace ks::test
