// "Изменить НДС": a new VAT rate for the goods items with a rate and of a
// group, keeping the way VAT is applied (a negative rate stays negative).
#pragma once

#include <cstdint>
#include <string>

namespace ks {

class TCBDataSet;

struct ChangeNdsParams {
  double old_rate = 20;    // "Только для ставки"
  bool all_rates = false;  // "Все значения НДС"
  int64_t group = 0;       // "Только для группы"
  bool all_groups = true;  // "Все группы товаров"
  double new_rate = 18;    // "Новая ставка НДС"

  // DEFCHNDSOLDNDS, DEFCHNDSALLNDS, DEFCHNDSGROUP (else `current_group`),
  // DEFCHNDSALLGROUP, DEFCHNDSNEWNDS.
  static ChangeNdsParams Load(int64_t current_group);
  void Save() const;
};

struct ChangeNdsResult {
  int changed = 0;
  int skipped = 0;  // matching rows another program holds
};

// Whether an item with this NDS (Null: without VAT) and group matches.
bool ChangeNdsMatches(const ChangeNdsParams& params, bool has_nds, double nds, int64_t group);

// Walks the goods items in the dataset's order and changes the matching
// ones. Items without VAT stay without it. The dataset returns to the row
// it stood on.
ChangeNdsResult ApplyChangeNds(TCBDataSet& models, const ChangeNdsParams& params);

// The warning about skipped rows ("" when none was skipped).
std::string SkippedRowsText(int skipped);

}  // namespace ks
