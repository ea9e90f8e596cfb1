/*
 * Stores and looks up every value under RuUpper of its name, so "Copies" and "COPIES" reach the
 * same entry.
 */
#include "documents/varlist.h"

#include "base/rucase.h"

namespace ks {

void TksVarList::Set(std::string_view name, const Value& value) {
  values_.insert_or_assign(RuUpper(name), value);
}

Value TksVarList::Get(std::string_view name) const {
  const auto it = values_.find(RuUpper(name));
  return it == values_.end() ? Value::Empty() : it->second;
}

bool TksVarList::Has(std::string_view name) const { return values_.contains(RuUpper(name)); }

}  // namespace ks
