// A dataset ordered by a tag and limited to a key prefix for a while; the
// previous order comes back (without a range) when the scope ends.
#pragma once

#include <string>

#include "storage/cbdataset.h"

namespace ks {

class RangeScope {
 public:
  RangeScope(TCBDataSet& ds, const std::string& tag, const std::string& key)
      : ds_(ds), saved_(ds.IndexName()) {
    if (!ds_.Active()) ds_.Open();
    if (ds_.State() != DataSetState::Browse) ds_.Cancel();
    ds_.SetIndexName(tag);
    ds_.SetRange(key, key);
  }
  ~RangeScope() {
    try {
      if (ds_.Active()) {
        if (ds_.State() != DataSetState::Browse) ds_.Cancel();
        ds_.SetIndexName(saved_);
      }
    } catch (...) {
    }
  }
  RangeScope(const RangeScope&) = delete;
  RangeScope& operator=(const RangeScope&) = delete;

 private:
  TCBDataSet& ds_;
  std::string saved_;
};

}  // namespace ks
