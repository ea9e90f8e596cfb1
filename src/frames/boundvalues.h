// The bound values of a frame: each is shown by one control (a core value
// holder of documents/doccontrol.h until a view attaches its widget of the
// same ControlField), with the kind of control it is and, for a lookup, the
// table it chooses from.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "documents/doccontrol.h"

namespace ks {

enum class ControlKind { Edit, ListCombo, Memo, Check, Date, Float, Lookup };

struct BoundValue {
  ControlKind kind = ControlKind::Edit;
  IKSDocControl* control = nullptr;
  std::string lookup_table;        // lookups: FIRM, PEOPLE, CURREXCH, ...
  std::vector<std::string> items;  // drop-down lists: the item texts
  std::string Name() const { return control->ControlField(); }
};

// A core value holder of that kind (a drop-down list holder gets the items).
std::unique_ptr<IKSDocControl> MakeValueHolder(ControlKind kind, std::string field,
                                               const std::vector<std::string>& items = {});

// The bound values of a frame in component order, owning the core holders.
class BoundValues {
 public:
  // Adds a value with a core holder; returns the holder.
  IKSDocControl& Add(ControlKind kind, std::string field, std::string lookup_table = {},
                     std::vector<std::string> items = {});
  // A view's widgets take the place of the holders of the same names (the
  // holder's value passes to the widget); a widget without a holder of its
  // name is added as an edit. Unbound widgets are left out.
  void Attach(const std::vector<IKSDocControl*>& widgets);

  // By ControlField, without regard to case; nullptr when none.
  const BoundValue* Find(std::string_view name) const;
  const std::vector<BoundValue>& All() const { return values_; }
  // The controls in component order, for load and save.
  std::vector<IKSDocControl*> Controls() const;

 private:
  BoundValue* FindValue(std::string_view name);

  std::vector<BoundValue> values_;
  std::vector<std::unique_ptr<IKSDocControl>> holders_;
};

}  // namespace ks
