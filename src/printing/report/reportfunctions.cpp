/*
 * A table of report functions keyed by RuUpper of the name and keeping the name as registered.
 * Call looks up an already upper-cased name, checks that the argument count lies within the
 * registered minimum and maximum, and then invokes the function.
 */
#include "printing/report/reportfunctions.h"

#include "base/errors.h"
#include "base/rucase.h"

namespace ks::report {

void FunctionRegistry::Register(std::string_view name, int min_args, int max_args, ReportFunction function) {
  map_[RuUpper(name)] = Entry{std::string(name), min_args, max_args, std::move(function)};
}

const FunctionRegistry::Entry* FunctionRegistry::FindUpper(const std::string& upper) const {
  auto it = map_.find(upper);
  return it == map_.end() ? nullptr : &it->second;
}

const FunctionRegistry::Entry* FunctionRegistry::Find(std::string_view name) const {
  return FindUpper(RuUpper(name));
}

Value FunctionRegistry::Call(const std::string& upper, FunctionCall& call) const {
  const Entry* entry = FindUpper(upper);
  if (!entry) throw Exception("Неизвестная функция \"" + call.Name() + "\"");
  const int n = static_cast<int>(call.Count());
  // With min 1 and max 2, a call with 0 or 3 arguments fails before the function runs.
  if (n < entry->min_args || n > entry->max_args)
    throw Exception("Неверное число аргументов функции \"" + call.Name() + "\"");
  return entry->function(call);
}

}  // namespace ks::report
