// TfmeInWarrant: the cash receipt order (kind 20).
//
// SOLID tells an order whose amount was entered on the order itself (true)
// from one produced by filling (false): a new frame starts with it true,
// loading reads it, and any change of the amount, the VAT or sales-tax rate
// or the currency sets it true. While it is true the tax sentence
// "В том числе :" (TAXPART) follows the sum; while false it keeps what was
// stored.
//
// Filling from a goods document writes one or more orders (warrantfill.h)
// and opens the last one; the dialog's answers come from `fill_dialog`
// (the proposals stand when there is none).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "money/price4.h"
#include "payments/warrant.h"
#include "payments/warrantfill.h"

namespace ks {

inline constexpr int kInWarrantType = 20;

// The read-only displays of the order.
struct InWarrantDisplays {
  std::string words;  // "Сумма :" in words
  PriceTexts net;     // "Сумма без налогов (р.) :"
  PriceTexts vat;     // "НДС (р.) :"
  PriceTexts nsp;     // "Налог с продаж (р.) :"
  PriceTexts total;   // "Полная сумма (р.) :"
};

class TfmeInWarrant : public TfmeWarrant {
 public:
  explicit TfmeInWarrant(const FrameContext& context);

  void NewDocument() override;
  void FillFrom(int64_t source_uid) override;
  void ChooseCurrency(int curr_id) override;

  bool Solid() const { return solid_; }
  std::function<void(bool solid)> OnSolidChange;  // the amount edits' colour
  const InWarrantDisplays& Displays() const { return displays_; }

  // The fill dialog "Заполнение приходного кассового ордера": false cancels.
  std::function<bool(WarrantFillAnswers& answers)> fill_dialog;
  // The orders the last fill wrote, the opened one last.
  const std::vector<int64_t>& FilledDocuments() const { return filled_; }

 protected:
  void LoadDocument() override;
  void StoreDocument() override;
  void RefreshDisplays() override;
  void AddReportVariables(report::ReportVariables& vars) override;

 private:
  void SetSolid(bool solid);

  bool solid_ = true;
  InWarrantDisplays displays_;
  std::vector<int64_t> filled_;
};

}  // namespace ks
