// The registry of functions report expressions may call. The engine's
// standard functions and the report function library register here when
// the program starts (and in test set-up); names compare without case.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "base/value.h"
#include "printing/report/expression.h"

namespace ks::report {

using ReportFunction = std::function<Value(FunctionCall& call)>;

class FunctionRegistry {
 public:
  struct Entry {
    std::string name;  // as registered
    int min_args = 0;
    int max_args = 0;
    ReportFunction function;
  };

  // A second registration of a name replaces the first.
  void Register(std::string_view name, int min_args, int max_args, ReportFunction function);
  // Nothing when the name is not registered; `upper` is RuUpper(name).
  const Entry* FindUpper(const std::string& upper) const;
  const Entry* Find(std::string_view name) const;
  size_t Size() const { return map_.size(); }
  void Clear() { map_.clear(); }

  // Calls the function after checking the number of arguments; an unknown
  // name fails with "Неизвестная функция".
  Value Call(const std::string& upper, FunctionCall& call) const;

 private:
  std::map<std::string, Entry, std::less<>> map_;
};

}  // namespace ks::report
