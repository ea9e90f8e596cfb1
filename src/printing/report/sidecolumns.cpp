/*
 * Tracks where each side column's next band goes. NoteBand records each band's top by name, and
 * Advance records a column's bottom keyed by anchor and x. NextTop prefers that bottom, then falls
 * back to the anchor's top plus y, but only when the value is on the asked page.
 */
#include "printing/report/sidecolumns.h"

#include <type_traits>
#include <variant>

namespace ks::report {

void SideColumns::Reset() {
  anchors_.clear();
  bottoms_.clear();
}

void SideColumns::NoteBand(const std::string& name, int64_t page, double top) { anchors_[name] = {page, top}; }

std::optional<double> SideColumns::NextTop(const BesidePlace& place, int64_t page) const {
  // A bottom left on an earlier page is ignored, so the column restarts from its anchor on this
  // page. For example, anchor top 40 and y 5 gives 45.
  if (auto it = bottoms_.find({place.anchor, place.x}); it != bottoms_.end() && it->second.page == page)
    return it->second.y;
  const auto anchor = anchors_.find(place.anchor);
  if (anchor == anchors_.end() || anchor->second.page != page) return std::nullopt;
  return anchor->second.y + place.y;
}

void SideColumns::Advance(const BesidePlace& place, int64_t page, double bottom) {
  bottoms_[{place.anchor, place.x}] = {page, bottom};
}

void ShiftRight(PageItem& item, double dx) {
  std::visit(
      [dx](auto& i) {
        // Lines move both x ends; every other alternative moves by its box.x.
        if constexpr (std::is_same_v<std::decay_t<decltype(i)>, PageLine>) {
          i.x1 += dx;
          i.x2 += dx;
        } else {
          i.box.x += dx;
        }
      },
      item);
}

}  // namespace ks::report
