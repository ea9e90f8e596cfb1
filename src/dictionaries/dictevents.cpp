#include "dictionaries/dictevents.h"

namespace ks {

int DictionaryListeners::Add(Listener listener) {
  listeners_.emplace_back(next_id_, std::move(listener));
  return next_id_++;
}

void DictionaryListeners::Remove(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void DictionaryListeners::Notify(std::string_view table) const {
  // A listener may remove itself (a closing window): walk a copy.
  const auto copy = listeners_;
  for (const auto& [id, listener] : copy) listener(table);
}

DictionaryListeners& DictionaryEvents() {
  static DictionaryListeners listeners;
  return listeners;
}

}  // namespace ks
