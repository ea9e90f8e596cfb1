#include "payments/paymentkinds.h"

#include "base/errors.h"
#include "documents/kinds.h"
#include "frames/frameregistry.h"
#include "payments/advpay.h"
#include "payments/inwarrant.h"
#include "payments/outwarrant.h"

namespace ks {
namespace {

void RegisterFrame(KindRegistry& kinds, FrameRegistry& frames, int type, std::vector<std::string> chain,
                   FrameFactory create) {
  const DocKind* kind = kinds.ByType(type);
  if (!kind) throw Exception("Вид документа " + std::to_string(type) + " не зарегистрирован");
  RegisterKind(kinds, frames, *kind, std::move(chain), std::move(create));
}

}  // namespace

void RegisterPaymentKinds(KindRegistry& kinds, FrameRegistry& frames) {
  RegisterFrame(kinds, frames, kInWarrantType, {"TfmeInWarrant", "TfmeCostDoc", "TfmeDoc"},
                MakeFrame<TfmeInWarrant>);
  RegisterFrame(kinds, frames, kOutWarrantType, {"TfmeOutWarrant", "TfmeCostDoc", "TfmeDoc"},
                MakeFrame<TfmeOutWarrant>);
  RegisterFrame(kinds, frames, kAdvPayType, {"TfmeAdvPay", "TfmeDoc"}, MakeFrame<TfmeAdvPay>);
}

}  // namespace ks
