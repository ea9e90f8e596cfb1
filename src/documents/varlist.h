// TksVarList: a set of named values that carries parameters between parts
// of the program (report parameters, export wizard settings, print
// settings). Names are upper-cased on every set and get; the set is kept
// sorted by name and a name occurs once. It is never stored.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "base/value.h"

namespace ks {

class TksVarList {
 public:
  // Replaces the value of an existing name or adds the name.
  void Set(std::string_view name, const Value& value);
  // A copy of the value, or Empty when the name is absent.
  Value Get(std::string_view name) const;
  bool Has(std::string_view name) const;
  // Makes this set a copy of the other one.
  void Assign(const TksVarList& other) { values_ = other.values_; }
  void Clear() { values_.clear(); }
  int Count() const { return static_cast<int>(values_.size()); }
  // Names (upper case) and values in name order.
  const std::map<std::string, Value>& Items() const { return values_; }

 private:
  std::map<std::string, Value> values_;
};

}  // namespace ks
