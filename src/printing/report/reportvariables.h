// Report variables: named values a template reads by name. Names may hold
// dots and Cyrillic letters and compare without regard to case (the
// project's own case table); the first spelling is kept.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "base/value.h"

namespace ks::report {

class ReportVariables {
 public:
  void Set(std::string_view name, Value value);
  // Nothing when the name is not set.
  const Value* Find(std::string_view name) const;
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  // Null when the name is not set.
  Value Get(std::string_view name) const;
  void Erase(std::string_view name);
  void Clear() { map_.clear(); }
  size_t Size() const { return map_.size(); }

  // Lookup by a name already upper-cased with RuUpper.
  const Value* FindUpper(const std::string& upper_name) const;

  // Visits the variables in the order of their upper-cased names.
  template <typename F>
  void ForEach(F&& visit) const {
    for (const auto& [key, entry] : map_) visit(entry.name, entry.value);
  }

 private:
  struct Entry {
    std::string name;  // first spelling
    Value value;
  };
  std::map<std::string, Entry, std::less<>> map_;  // key: RuUpper(name)
};

}  // namespace ks::report
