#include "storage/openviews.h"

#include <algorithm>

namespace ks {

void OpenViews::Add(IOpenDocument* frame) {
  if (std::find(frames_.begin(), frames_.end(), frame) == frames_.end()) frames_.push_back(frame);
}
void OpenViews::Remove(IOpenDocument* frame) {
  std::erase(frames_, frame);
  if (current == frame) current = nullptr;
}
void OpenViews::Add(IOpenGoodsList* list) {
  if (std::find(goods_lists_.begin(), goods_lists_.end(), list) == goods_lists_.end())
    goods_lists_.push_back(list);
}
void OpenViews::Remove(IOpenGoodsList* list) { std::erase(goods_lists_, list); }

OpenViews& OpenFrames() {
  static OpenViews views;
  return views;
}

}  // namespace ks
