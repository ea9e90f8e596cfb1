// TfmeTestDoc: a document kind that exists only for the tests. It is added
// the way every kind is (its core class and one registration line) with a
// type code no kind of the program uses, a bound value of every control
// kind and an EXT$ reference, and a small report template
// (data/Тестовый документ/rF0d0001.ksr).
#pragma once

#include <functional>

#include "documents/kinds.h"
#include "frames/docframe.h"
#include "frames/frameregistry.h"
#include "money/cost.h"

namespace ks::test {

inline constexpr int kTestDocType = 240;  // template prefix rF0d

class TfmeTestDoc : public TfmeDoc {
 public:
  explicit TfmeTestDoc(const FrameContext& context);

  // Knobs of the tests: BeforeSave abandons the save; the detail rows fail
  // once the row is posted; code run in BeforeSave, while the row is
  // written and while the details are written (another program's turn).
  bool abandon_save = false;
  bool fail_details = false;
  int before_save_calls = 0;
  std::function<void()> on_before_save;
  std::function<void()> on_store;
  std::function<void()> on_details;

 protected:
  void BeforeSave() override;
  void StoreDocument() override;
  void SaveDetails() override;
  // The sum is the one priced line PRICE.
  void Recalculate() override;
  void AddReportVariables(report::ReportVariables& vars) override;

 private:
  TKSCost cost_{Sum()};
};

DocKind TestDocKind();
// The test kinds' registration (called by test set-up only).
void RegisterTestKinds(KindRegistry& kinds, FrameRegistry& frames);

}  // namespace ks::test
