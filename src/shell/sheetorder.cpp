#include "shell/sheetorder.h"

#include <algorithm>

#include "base/keytext.h"
#include "base/rucase.h"

namespace ks {

std::vector<SheetOrderItem> ParseSheetOrder(const std::string& text) {
  std::vector<SheetOrderItem> items;
  for (const std::string& item : SplitText(text, ";")) {
    const size_t colon = item.find(':');
    SheetOrderItem it{Trim(item.substr(0, colon)),
                      colon == std::string::npos ? "" : Trim(item.substr(colon + 1))};
    if (!it.key.empty()) items.push_back(std::move(it));
  }
  return items;
}

std::string FormatSheetOrder(const std::vector<SheetOrderItem>& items) {
  std::string out;
  for (const SheetOrderItem& it : items) {
    if (!out.empty()) out += ';';
    out += it.key;
    if (!it.caption.empty()) out += ":" + it.caption;
  }
  return out;
}

namespace {
// Keys compare as numbers when both are numbers ("0010" names kind 10).
bool SameKey(const std::string& a, const std::string& b) {
  auto number = [](const std::string& s, long& v) {
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
    v = std::stol(s);
    return true;
  };
  long x, y;
  if (number(a, x) && number(b, y)) return x == y;
  return SameText(a, b);
}
}  // namespace

std::vector<int> ApplySheetOrder(const std::vector<std::string>& keys, const std::string& text,
                                 std::vector<std::string>* captions) {
  std::vector<int> order;
  if (captions) captions->assign(keys.size(), "");
  for (const SheetOrderItem& item : ParseSheetOrder(text)) {
    for (size_t i = 0; i < keys.size(); ++i) {
      if (!SameKey(keys[i], item.key)) continue;
      if (std::find(order.begin(), order.end(), static_cast<int>(i)) == order.end()) {
        order.push_back(static_cast<int>(i));
        if (captions) (*captions)[i] = item.caption;
      }
      break;
    }
  }
  for (size_t i = 0; i < keys.size(); ++i)
    if (std::find(order.begin(), order.end(), static_cast<int>(i)) == order.end())
      order.push_back(static_cast<int>(i));
  return order;
}

}  // namespace ks
