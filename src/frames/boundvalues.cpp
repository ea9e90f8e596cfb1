/*
 * Keeps a frame's named values, each pointing at the control that currently shows it. That control
 * is first a core holder owned by holders_, and may later be a view widget that Attach puts in its
 * place. Add must run before Attach for a widget to take over a holder's value. Names compare
 * without regard to case.
 */
#include "frames/boundvalues.h"

#include "base/errors.h"
#include "base/rucase.h"

namespace ks {
namespace {

// The value of a name in a const or non-const list.
template <class Values>
auto FindIn(Values& values, std::string_view name) -> decltype(&values.front()) {
  // The returned pointer points into the vector and is valid only until values_ grows.
  for (auto& v : values)
    if (SameText(v.Name(), name)) return &v;
  return nullptr;
}

}  // namespace

// The field name moves into the holder; the items are copied only for a drop-down list.
std::unique_ptr<IKSDocControl> MakeValueHolder(ControlKind kind, std::string field,
                                               const std::vector<std::string>& items) {
  switch (kind) {
    case ControlKind::Edit: return std::make_unique<TksEditControl>(std::move(field));
    case ControlKind::ListCombo: {
      auto holder = std::make_unique<TksListComboControl>(std::move(field));
      holder->items = items;
      return holder;
    }
    case ControlKind::Memo: return std::make_unique<TksMemoControl>(std::move(field));
    case ControlKind::Check: return std::make_unique<TksCheckControl>(std::move(field));
    case ControlKind::Date: return std::make_unique<TksDateControl>(std::move(field));
    case ControlKind::Float: return std::make_unique<TksFloatControl>(std::move(field));
    case ControlKind::Lookup: return std::make_unique<TksLookupControl>(std::move(field));
  }
  // Reached only for a kind outside the enumeration.
  throw Exception("Неизвестный вид элемента управления");
}

IKSDocControl& BoundValues::Add(ControlKind kind, std::string field, std::string lookup_table,
                                std::vector<std::string> items) {
  // Checked before anything is built, so a rejected name leaves both vectors unchanged; "firm"
  // clashes with "FIRM".
  if (field.empty() || Find(field)) throw Exception("Имя значения \"" + field + "\" пусто или уже занято");
  // holders_ owns the holder while values_ only points at it, so the two vectors grow together.
  holders_.push_back(MakeValueHolder(kind, field, items));
  values_.push_back({kind, holders_.back().get(), std::move(lookup_table), std::move(items)});
  return *holders_.back();
}

void BoundValues::Attach(const std::vector<IKSDocControl*>& widgets) {
  for (IKSDocControl* widget : BoundControls(widgets)) {
    BoundValue* value = FindValue(widget->ControlField());
    if (!value) {
      // A widget with no value of its name becomes a new edit value after all existing ones.
      values_.push_back({ControlKind::Edit, widget, {}, {}});
      continue;
    }
    // Copies the holder's current value (for example, one set by a load) into the widget before
    // the widget replaces it. The holder stays owned in holders_ but is no longer listed.
    widget->SetValue(value->control->GetValue());
    value->control = widget;
  }
}

BoundValue* BoundValues::FindValue(std::string_view name) { return FindIn(values_, name); }

const BoundValue* BoundValues::Find(std::string_view name) const { return FindIn(values_, name); }

// Follows values_ order: values in Add order, then any widgets Attach appended.
std::vector<IKSDocControl*> BoundValues::Controls() const {
  std::vector<IKSDocControl*> controls;
  for (const BoundValue& v : values_) controls.push_back(v.control);
  return controls;
}

}  // namespace ks
