// The frames of the money documents, registered with their kinds (called
// from main and from test set-up).
#pragma once

namespace ks {

class KindRegistry;
class FrameRegistry;

// Cash receipt and expense orders and the advance report (their kinds'
// data comes with the program's kinds).
void RegisterPaymentKinds(KindRegistry& kinds, FrameRegistry& frames);

}  // namespace ks
