// What the deletion rules need to know about open windows: the document
// frames that show a document, and the goods lists being edited in them.
// The frames register themselves; the core sees them only through these
// interfaces.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace ks {

class IOpenDocument {
 public:
  virtual ~IOpenDocument() = default;
  // The frame class and whether it is that class or derives from it.
  virtual bool IsFrameClass(std::string_view class_name) const = 0;
  // The document's named value (Null when it has none).
  virtual Value DocumentValue(std::string_view name) const = 0;
  // The caption the deletion dialog shows for it.
  virtual std::string DocumentCaption() const = 0;
  // Whether the document's sums use that currency.
  virtual bool UsesCurrency(int64_t currency_uid) const = 0;
};

class IOpenGoodsList {
 public:
  virtual ~IOpenGoodsList() = default;
  // Whether a line holds `value` in `field`.
  virtual bool HasLineWith(std::string_view field, const Value& value) const = 0;
  // The document the list belongs to; nullptr for a list outside a frame.
  virtual const IOpenDocument* Owner() const = 0;
};

class OpenViews {
 public:
  void Add(IOpenDocument* frame);
  void Remove(IOpenDocument* frame);
  void Add(IOpenGoodsList* list);
  void Remove(IOpenGoodsList* list);
  const std::vector<IOpenDocument*>& frames() const { return frames_; }
  const std::vector<IOpenGoodsList*>& goods_lists() const { return goods_lists_; }
  // The frame the user is working in (not counted as referring).
  const IOpenDocument* current = nullptr;

 private:
  std::vector<IOpenDocument*> frames_;
  std::vector<IOpenGoodsList*> goods_lists_;
};

OpenViews& OpenFrames();

}  // namespace ks
