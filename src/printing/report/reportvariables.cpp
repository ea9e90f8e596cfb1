/*
 * A case-insensitive variable table keyed by RuUpper. Set updates a value in place and keeps the
 * first spelling: Set("Итог", 1) then Set("ИТОГ", 2) leaves the name "Итог" with value 2. Get
 * returns a null Value for an unset name.
 */
#include "printing/report/reportvariables.h"

#include "base/rucase.h"

namespace ks::report {

void ReportVariables::Set(std::string_view name, Value value) {
  std::string key = RuUpper(name);
  auto it = map_.find(key);
  if (it == map_.end())
    map_.emplace(std::move(key), Entry{std::string(name), std::move(value)});
  else
    it->second.value = std::move(value);
}

const Value* ReportVariables::FindUpper(const std::string& upper_name) const {
  auto it = map_.find(upper_name);
  return it == map_.end() ? nullptr : &it->second.value;
}

const Value* ReportVariables::Find(std::string_view name) const { return FindUpper(RuUpper(name)); }

Value ReportVariables::Get(std::string_view name) const {
  const Value* v = Find(name);
  return v ? *v : Value();
}

void ReportVariables::Erase(std::string_view name) { map_.erase(RuUpper(name)); }

}  // namespace ks::report
