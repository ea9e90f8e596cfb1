// The expense items of the advance report (one ADVPAY row each) and the
// arithmetic of the item dialog "Документ".
//
// Rouble equivalents are RoundMoney(amount × R), R the report's rate. The
// default accounts live in section DEFAULTS of the settings: DINV (debit,
// "20"), CINV_R (credit of rouble items, "71.1"), CINV_C (credit of
// currency items, "71.2"); editing an account in the dialog makes it the
// default of the next new item.
#pragma once

#include <optional>
#include <string>

#include "base/settingkeys.h"

namespace ks {

inline constexpr TextKey kDebitAccount{"DEFAULTS", "DINV", "20", false};
inline constexpr TextKey kRoubleCredit{"DEFAULTS", "CINV_R", "71.1", false};
inline constexpr TextKey kCurrencyCredit{"DEFAULTS", "CINV_C", "71.2", false};

struct AdvPayItem {
  std::optional<double> date;    // FDATE
  std::string number;            // FSTRNUM
  std::string name;              // FDESC
  double claimed_roubles = 0;    // FSUMV_N "по отчету, руб."
  double claimed_currency = 0;   // FSUMV_C "по отчету, у.е."
  double accepted_roubles = 0;   // FSUMR_N "принято к учету, руб."
  double accepted_currency = 0;  // FSUMR_C "принято к учету, у.е."
  std::string debit;             // FDINV
  std::string credit;            // FCINV
  bool operator==(const AdvPayItem&) const = default;
};

// A new item: the accounts preset from DINV and CINV_R.
AdvPayItem NewAdvPayItem(const SettingsImage& settings);

// The item dialog's rules over one item at the report's rate.
class AdvPayItemEditor {
 public:
  AdvPayItemEditor(AdvPayItem item, double rate, SettingsImage& settings)
      : item_(std::move(item)), rate_(rate), settings_(settings) {}

  const AdvPayItem& Item() const { return item_; }
  AdvPayItem& Fields() { return item_; }  // the plain fields (date, number, name)

  void ClaimedCurrencyChanged(double value);
  void ClaimedRoublesChanged(double value);
  void AcceptedCurrencyChanged(double value);
  void AcceptedRoublesChanged(double value);
  void DebitEdited(const std::string& account);
  void CreditEdited(const std::string& account);

  double Equivalent(double amount) const;

 private:
  bool InCurrency() const { return item_.claimed_currency > 0 || item_.accepted_currency > 0; }
  void SetCreditDefault();

  AdvPayItem item_;
  double rate_;
  SettingsImage& settings_;
};

}  // namespace ks
