// TfmeAdvPay: the advance report (kind 140), directly on the frame base.
//
// The header values are bound values (the complex list, PEOPLEID a column);
// the expense items are held in memory while the report is shown and kept
// in ADVPAY, in list order with ORDERA renumbered from 0 on every save.
// FSUM of the report is the sum of the items' accepted rouble amounts, in
// kopecks. Every item is checked before the report row is written (text
// widths, characters CP1251 holds, dates); the new item rows are written
// before the old ones are deleted, so a failure keeps the stored items.
//
// For printing the accepted amounts are grouped by debit (GRPD) and by
// credit account (GRPC); the report's master data is the item list, the
// datasets rdsGrpD and rdsGrpC the groups; NSUM and CSUM the rouble and
// currency items' accepted roubles, RECORDCOUNT the number of items; for
// office output MASTER.<field> is a field of the current item and
// GRPD.<field> / GRPC.<field> one of the first row of the group table.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "frames/docframe.h"
#include "payments/advpayitem.h"

namespace ks {

inline constexpr int kAdvPayType = 140;
inline constexpr const char* kItemsAfterReport = "Дата расходных документов превышает дату отчета.";

// An account's share of the accepted rouble amounts.
struct AccountSum {
  std::string account;
  double sum = 0;
  bool operator==(const AccountSum&) const = default;
};

struct AdvPayGroups {
  std::vector<AccountSum> debit;   // GRPD, by account
  std::vector<AccountSum> credit;  // GRPC, by account
  double rouble_items = 0;         // NSUM
  double currency_items = 0;       // CSUM
};

enum class AdvPayAmount { ClaimedRoubles, ClaimedCurrency, AcceptedRoubles, AcceptedCurrency };

class TfmeAdvPay : public TfmeDoc {
 public:
  explicit TfmeAdvPay(const FrameContext& context);
  ~TfmeAdvPay() override;

  void NewDocument() override;

  // --- The item list -------------------------------------------------------------
  const std::vector<AdvPayItem>& Items() const { return items_; }
  size_t CurrentItem() const { return current_; }
  void SetCurrentItem(size_t index);
  // A new item with the presets, for the item dialog.
  AdvPayItem NewItem() const;
  // The item dialog's editor over an item at the report's rate.
  AdvPayItemEditor Editor(AdvPayItem item);
  // Posting the dialog ("Вставить" appends, "Изменить" replaces); deleting.
  // Each marks the report modified.
  void AppendItem(const AdvPayItem& item);
  void ReplaceItem(size_t index, const AdvPayItem& item);
  void DeleteItem(size_t index);
  // "Удалить все", after its question "Удалить все записи из документа ?".
  void DeleteAllItems();
  // An amount edited in the grid, with the grid's rules.
  void GridEdited(size_t index, AdvPayAmount amount, double value);

  // --- Money -----------------------------------------------------------------------
  // The rate edit ("Курс"): the rate of the report's currency; 1 without one.
  double Rate() const;
  // The rate changed: the currency advances and the items' roubles follow
  // (also when the rate edit of the frame view sets the sum's rate).
  void ChangeRate(double rate);
  double Equivalent(double amount) const;
  // The currency drop-down: a currency's UID, or 0 for none.
  void ChooseCurrency(int curr_id);
  // FSUM: the accepted rouble amounts, added in kopecks.
  double AcceptedTotal() const;
  AdvPayGroups Groups() const;

  // The person drop-down is enabled exactly when the own firm is set.
  bool PersonEnabled() const { return Firm() > 0; }
  std::function<void(bool enabled)> OnPersonEnabled;
  std::function<void()> OnItemsChanged;

 protected:
  void LoadDocument() override;
  void StoreDocument() override;
  void SaveDetails() override;
  void CheckValues() const override;
  void ValueEdited(std::string_view name) override;
  void AddReportVariables(report::ReportVariables& vars) override;
  void RefreshView() override;

 private:
  void ApplyRate();
  void ItemsChanged();
  void BuildReportData();

  std::vector<AdvPayItem> items_;
  size_t current_ = 0;
  double applied_rate_ = 1;  // the rate the amounts were last worked out at
  std::unique_ptr<report::MemoryDataset> master_items_, grpd_, grpc_;
};

// The item fields by their ADVPAY names, for the grid and the items file.
struct AdvPayColumn {
  const char* field;
  const char* title;  // the grid's column title; empty: not in the grid
};
const std::vector<AdvPayColumn>& AdvPayColumns();

}  // namespace ks
