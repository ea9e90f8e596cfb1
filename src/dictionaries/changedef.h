// TKSChangeDef: one dictionary rename, carried to the places that hold a
// copy of the name (open documents, stored copies such as a goods item's
// group name).
#pragma once

#include <cstdint>
#include <string>

namespace ks {

struct TKSChangeDef {
  std::string OldName;
  std::string NewName;
  int64_t UID = -1;    // the renamed entry, -1 when none
  int64_t SubID = -1;  // a second number, -1 when none
  std::string Table;   // the table the rename concerns

  // A change exactly when the entry is known and the texts differ (an
  // exact, case-sensitive comparison).
  bool IsChange() const { return UID > 0 && OldName != NewName; }
};

}  // namespace ks
