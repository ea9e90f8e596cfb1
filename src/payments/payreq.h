// TfmePayReq: the payment request (kind 150). Over what it shares with the
// order: the payment condition PAYCOND ("Условие оплаты"), the days for
// acceptance ACCEPTDAYS ("Срок для акцепта") and the date of sending
// SENDDATE ("Дата отсылки"). It has no payment term, status, tax fields or
// budget lines.
#pragma once

#include "payments/quarta.h"

namespace ks {

inline constexpr int kPayReqType = 150;
inline constexpr const char* kBadAcceptDays = "Срок для акцепта должен быть целым числом дней";

class TfmePayReq : public TfmeQuarta {
 public:
  explicit TfmePayReq(const FrameContext& context);

 protected:
  // ACCEPTDAYS is a whole number of days, not below 0.
  void CheckValues() const override;
  NewOrderDefaults NewDefaults(PayRuleSet set) const override { return NewPayReqDefaults(set); }
};

}  // namespace ks
