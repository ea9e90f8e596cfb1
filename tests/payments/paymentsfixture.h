// A data folder of the test's own with the program's kinds and the money
// documents' frames, a scripted save dialog and a fixed "today"; helpers
// that store a goods document with its lines, firms and people.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/date.h"
#include "base/keytext.h"
#include "base/settings.h"
#include "base/userinterface.h"
#include "frames/docframe.h"
#include "frames/frameregistry.h"
#include "frames/savedialog.h"
#include "payments/paymentkinds.h"
#include "support/data/datafolder.h"

namespace ks::test {

// A goods line of a source document.
struct GoodsLine {
  // Gives each test its own data folder, settings, scripted UI and save dialog, registries and a
  // fixed clock, all owned by PaymentsTest. The constructor fills the registries in order:
  // document kinds, then frame classes, then payment kinds, which registers into both. Make
  // creates a frame of the given type through FrameContext, which hands it these members. It then
  // casts the frame to the wanted class, takes ownership and starts a new document. AddFirm,
  // AddPerson and AddGoodsDoc write rows straight into the tables and return the new UID.
  // DocsOfType and DocRow read DOC afresh by its primary index, so they also see rows written
  // through frames.
  double count;
  double price;
  std::optional<double> nds;  // per cent, signed; none: no VAT
  bool nsp = false;
};

class PaymentsTest : public ::testing::Test {
 protected:
  PaymentsTest() {
    RegisterDocumentKinds(kinds_);
    RegisterFrameClasses(frames_);
    RegisterPaymentKinds(kinds_, frames_);
  }

  FrameContext Context() { return {data_.modules(), settings_, ui_, kinds_, dialog_, nullptr}; }
  template <class Frame>
  std::unique_ptr<Frame> Make(int type) {
    std::unique_ptr<TfmeDoc> frame = frames_.Create(type, Context());
    // typed now owns the frame, so frame releases it without deleting; otherwise both pointers
    // would delete the same object.
    auto typed = std::unique_ptr<Frame>(dynamic_cast<Frame*>(frame.get()));
    EXPECT_TRUE(typed);
    frame.release();
    typed->NewDocument();
    return typed;
  }

  int64_t AddFirm(const std::string& name, bool self = false) {
    TCBDataSet& firms = *data_.modules().dict.lists.ByTable("FIRM");
    DataFolder::AddRow(firms, {{"SHRTNAME", Value(name)}, {"FULLNAME", Value(name)}, {"FSELF", Value(self)}});
    // Returns the UID of the dataset's current row right after AddRow.
    return firms.FieldByName("UID").AsInteger();
  }
  int64_t AddPerson(int64_t firm, const std::string& surname) {
    TCBDataSet& people = *data_.modules().dict.lists.ByTable("PEOPLE");
    DataFolder::AddRow(people,
                       {{"FIRMID", Value(firm)}, {"SCNDNAME", Value(surname)}, {"FSTNAME", Value("Иван")}});
    return people.FieldByName("UID").AsInteger();
  }
  // A stored goods document (an invoice unless told) with its lines.
  int64_t AddGoodsDoc(const std::string& number, double date, const std::vector<GoodsLine>& lines,
                      int64_t firm = 0, int64_t partner = 0, int type = 40) {
    TCBDataSet& doc = data_.modules().main.cbtDoc();
    doc.Append();
    doc.FieldByName("FTYPE").SetAsInteger(type);
    doc.FieldByName("STRNUM").SetAsString(number);
    doc.FieldByName("FDATE").SetValue(Value::Date(date));
    doc.FieldByName("FIRM").SetAsInteger(firm);
    doc.FieldByName("PARTNER").SetAsInteger(partner);
    doc.Post();
    const int64_t uid = doc.FieldByName("UID").AsInteger();
    TCBDataSet& goods = *data_.modules().main.tables.ByName("cbtGoods");
    int order = 0;
    for (const GoodsLine& l : lines)
      DataFolder::AddRow(goods, {{"DOCID", Value(uid)},
                                 {"ORDERA", Value(order++)},
                                 {"FCOUNT", Value(l.count)},
                                 {"PRICE", Value(l.price)},
                                 {"NDS", l.nds ? Value(*l.nds) : Value()},
                                 {"NSP", Value(l.nsp)}});
    return uid;
  }
  // The stored documents of a kind, in UID order.
  std::vector<int64_t> DocsOfType(int type) {
    TCBDataSet& doc = *data_.modules().find.FindTable("DOC");
    // Refresh makes rows posted through other datasets visible before the scan.
    doc.Refresh();
    doc.SetIndexName("IPRIMARY");
    std::vector<int64_t> uids;
    for (doc.First(); !doc.Eof(); doc.Next())
      if (doc.FieldByName("FTYPE").AsInteger() == type) uids.push_back(doc.FieldByName("UID").AsInteger());
    return uids;
  }
  TCBDataSet& DocRow(int64_t uid) {
    TCBDataSet& doc = *data_.modules().find.FindTable("DOC");
    doc.Refresh();
    doc.SetIndexName("IPRIMARY");
    // The UID is looked up as key text. A miss records a failure, and the caller still gets the
    // dataset back.
    EXPECT_TRUE(doc.FindKey(Str(static_cast<double>(uid), 10))) << uid;
    return doc;
  }

  DataFolder data_;
  SettingsImage settings_;
  ScriptedUI ui_;
  KindRegistry kinds_;
  FrameRegistry frames_;
  ScriptedSaveDialog dialog_;
  FixedClock clock_{static_cast<double>(EncodeDate(2024, 3, 15))};
  // Declared after clock_, so it is built after the clock it installs and removed before that
  // clock is destroyed. Every test sees the same today.
  ScopedClock scoped_clock_{clock_};
};

}  // namespace ks::test
