// What the two cash orders share over the one-line base: the currency
// drop-down beside the amount (CURRID, a currency of the dictionary or
// none for roubles "р."; choosing one keeps the document in that currency,
// and the drop-down always shows the amount's currency), the person
// drop-down "Через кого :" (PEOPLEID, a person of the partner: enabled only
// with a partner, emptied when the partner changes, a person of another
// firm refused at save) and the person's report variables
// "Представитель.<label>".
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "frames/costdoc.h"

namespace ks {

class TfmeWarrant : public TfmeCostDoc {
 public:
  TfmeWarrant(const FrameContext& context, int type, VatSignMode sign_mode);

  void NewDocument() override;

  // The person drop-down is enabled exactly when a partner is set.
  bool PersonEnabled() const { return Partner() > 0; }
  // What the person drop-down lists while it has the focus: the partner's
  // people (UID, surname) by surname; none without a partner.
  std::vector<std::pair<int64_t, std::string>> PartnerPeople() const;
  // Raised when the person drop-down is to be enabled or disabled and emptied.
  std::function<void(bool enabled)> OnPersonEnabled;

 protected:
  void LoadDocument() override;
  void RefreshView() override;
  void ValueEdited(std::string_view name) override;
  void CheckValues() const override;
  void AddReportVariables(report::ReportVariables& vars) override;

 private:
  // The currency drop-down shows the amount's currency ("р." for none).
  void ShowCurrency();
};

}  // namespace ks
