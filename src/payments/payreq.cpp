/*
 * Adds the payment request's condition, acceptance days and sending date to TfmeQuarta, and
 * extends the base value check.
 */
#include "payments/payreq.h"

#include <cmath>

#include "base/errors.h"
#include "documents/doccontrol.h"

namespace ks {

TfmePayReq::TfmePayReq(const FrameContext& context) : TfmeQuarta(context, kPayReqType) {
  AddValue(ControlKind::Memo, "PAYCOND");
  AddValue(ControlKind::Float, "ACCEPTDAYS");
  AddValue(ControlKind::Date, "SENDDATE");
}

void TfmePayReq::CheckValues() const {
  TfmeQuarta::CheckValues();
  const double days = FloatTaken(GetValue("ACCEPTDAYS"));
  // For example, 2.5 or -1 throw, while 0 and 3 pass.
  if (days < 0 || days != std::floor(days)) throw Exception(kBadAcceptDays);
}

}  // namespace ks
