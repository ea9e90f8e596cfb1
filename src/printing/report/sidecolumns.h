// Bands placed beside an earlier band instead of below the bands before
// them: a column of the page that starts at an offset inside that band
// (a form's side table, such as the accounting entry beside the advance
// table of an advance report).
//
// The bands of one column follow one another down the column. The page's
// flow then goes on below the lower of the column and the bands placed in
// the flow. A column band that would cross the page's bottom, or whose
// anchor band is not on the current page, is placed in the flow at its
// column's horizontal offset, so no row is ever lost.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "printing/report/pagemodel.h"

namespace ks::report {

// `beside="BAND" x="…" y="…"` of a band: the column's left edge from the
// left margin and its top from the anchor band's top, in millimetres.
struct BesidePlace {
  std::string anchor;
  double x = 0;
  double y = 0;
};

class SideColumns {
 public:
  void Reset();
  // A band of the flow or of a column was placed with its top at `top` on
  // page `page` (1-based).
  void NoteBand(const std::string& name, int64_t page, double top);
  // Where the column's next band goes on page `page`: its bottom so far, or
  // the anchor's top + y for the column's first band; nothing when the
  // anchor is not on that page.
  std::optional<double> NextTop(const BesidePlace& place, int64_t page) const;
  // The column's bottom after a band was placed in it.
  void Advance(const BesidePlace& place, int64_t page, double bottom);

 private:
  struct Placed {
    int64_t page = 0;
    double y = 0;
  };
  std::map<std::string, Placed> anchors_;
  std::map<std::pair<std::string, double>, Placed> bottoms_;  // by anchor and x
};

// Moves an item of the page model right by dx millimetres.
void ShiftRight(PageItem& item, double dx);

}  // namespace ks::report
