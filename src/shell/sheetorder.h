// Tab order strings: items separated by ";", each a key optionally
// followed by ":" and a caption (blanks around both trimmed). In
// DOCSHEETORDER the key is a kind code (0 for the dictionaries tab), in
// DICTSHEETORDER a dictionary tab's component name.
#pragma once

#include <string>
#include <vector>

namespace ks {

struct SheetOrderItem {
  std::string key;
  std::string caption;  // empty: keep the tab's own caption
};

std::vector<SheetOrderItem> ParseSheetOrder(const std::string& text);
std::string FormatSheetOrder(const std::vector<SheetOrderItem>& items);

// Applies an order to tabs named by `keys` (in their design order): the
// result lists indices into `keys`, the named ones first in the string's
// order (items naming no tab are skipped, a tab named twice counts once),
// then the rest in design order. `captions` receives the caption given to
// each tab (empty when none).
std::vector<int> ApplySheetOrder(const std::vector<std::string>& keys, const std::string& text,
                                 std::vector<std::string>* captions = nullptr);

}  // namespace ks
