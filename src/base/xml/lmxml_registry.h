// The tag class registry: which node class the parser creates for an element
// name. Modules fill it with explicit Register...() calls at start-up (and in
// test set-up); names not registered become plain TlmxNode.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "base/xml/lmxml.h"

namespace ks {

using TlmxNodeFactory = std::unique_ptr<TlmxNode> (*)();

template <class T>
std::unique_ptr<TlmxNode> MakeTlmxNode() {
  return std::make_unique<T>();
}

class TlmxTagRegistry {
 public:
  // Registering the same class under a name again does nothing; another
  // class under a name already taken fails.
  void Register(std::string_view name, TlmxNodeFactory factory);
  template <class T>
  void Register(std::string_view name) {
    Register(name, &MakeTlmxNode<T>);
  }
  bool Contains(std::string_view name) const { return classes_.count(name) != 0; }
  // A node of the class registered for `name` (a plain TlmxNode when none),
  // named `name`.
  std::unique_ptr<TlmxNode> Create(std::string_view name) const;

 private:
  std::map<std::string, TlmxNodeFactory, std::less<>> classes_;
};

// The process-wide registry the documents use by default. It is filled
// before the first document is parsed and only read afterwards.
TlmxTagRegistry& TlmxTagClasses();

}  // namespace ks
