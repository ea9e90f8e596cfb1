#include "base/xml/lmxml_registry.h"

namespace ks {

void TlmxTagRegistry::Register(std::string_view name, TlmxNodeFactory factory) {
  const auto [it, added] = classes_.emplace(std::string(name), factory);
  if (!added && it->second != factory)
    throw ElmxTagException("Для тега XML \"" + std::string(name) + "\" уже зарегистрирован другой класс");
}

std::unique_ptr<TlmxNode> TlmxTagRegistry::Create(std::string_view name) const {
  const auto it = classes_.find(name);
  std::unique_ptr<TlmxNode> node = it == classes_.end() ? std::make_unique<TlmxNode>() : it->second();
  node->SetName(std::string(name));
  return node;
}

TlmxTagRegistry& TlmxTagClasses() {
  static TlmxTagRegistry registry;
  return registry;
}

}  // namespace ks
