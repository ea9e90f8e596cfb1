/*
 * Registers a frame factory for each of the five money document kinds in the FrameRegistry. Each
 * entry has a chain of frame class names, listed from the most specific one to TfmeDoc.
 */
#include "payments/paymentkinds.h"

#include "documents/kinds.h"
#include "frames/frameregistry.h"
#include "payments/advpay.h"
#include "payments/inwarrant.h"
#include "payments/outwarrant.h"
#include "payments/payorder.h"
#include "payments/payreq.h"

namespace ks {

void RegisterPaymentKinds(KindRegistry& /*kinds*/, FrameRegistry& frames) {
  frames.Register(kInWarrantType, {"TfmeInWarrant", "TfmeCostDoc", "TfmeDoc"}, MakeFrame<TfmeInWarrant>);
  frames.Register(kOutWarrantType, {"TfmeOutWarrant", "TfmeCostDoc", "TfmeDoc"}, MakeFrame<TfmeOutWarrant>);
  // The payment order's chain is the only one that includes TfmeQuarta.
  frames.Register(kPayOrderType, {"TfmePayOrder", "TfmeQuarta", "TfmeCostDoc", "TfmeDoc"},
                  MakeFrame<TfmePayOrder>);
  frames.Register(kPayReqType, {"TfmePayReq", "TfmeCostDoc", "TfmeDoc"}, MakeFrame<TfmePayReq>);
  frames.Register(kAdvPayType, {"TfmeAdvPay", "TfmeDoc"}, MakeFrame<TfmeAdvPay>);
}

}  // namespace ks
