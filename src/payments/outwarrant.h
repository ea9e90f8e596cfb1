// TfmeOutWarrant: the cash expense order (kind 30). Its VAT and sales-tax
// controls are hidden; NDS stays as the cost holds it (0 for a new order).
#pragma once

#include "payments/warrant.h"

namespace ks {

inline constexpr int kOutWarrantType = 30;

class TfmeOutWarrant : public TfmeWarrant {
 public:
  explicit TfmeOutWarrant(const FrameContext& context);

  void NewDocument() override;
  void FillFrom(int64_t source_uid) override;
};

}  // namespace ks
