// Who wants to hear that a dictionary changed: the grids of the
// dictionary tabs, drop-downs, the goods lists of price-list panels.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ks {

class DictionaryListeners {
 public:
  // `table` is the schema name of the changed dictionary, or "" when every
  // dictionary was refreshed (after an import or a restore).
  using Listener = std::function<void(std::string_view table)>;
  int Add(Listener listener);
  void Remove(int id);
  void Notify(std::string_view table) const;

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int next_id_ = 1;
};

DictionaryListeners& DictionaryEvents();

}  // namespace ks
