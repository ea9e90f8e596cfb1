// The goods item editor without its window: the values the dialog shows,
// how they come from and go to a MODEL row, and the saved defaults of a
// new item (section DEFAULTS).
#pragma once

#include <cstdint>
#include <string>

namespace ks {

class TCBDataSet;
class TdtmFind;

struct ModelDefaults {
  double nds = 18;
  bool use_nds = true;
  bool nds_add = true;  // "Начислить" (else "Выделить")
  bool nsp = true;
  int64_t country = 0, group = 0, volume = 0, currency = 0;

  static ModelDefaults Load();  // DEFNDS, DEFUSENDS, ... from the settings
  void Save() const;
};

struct ModelForm {
  std::string name;
  double price = 0;
  int64_t currency = 0;  // 0: roubles
  bool use_nds = false;  // "НДС (%) :"
  double rate = 0;       // shown as its absolute value
  bool nds_add = true;   // "Начислить"; false: "Выделить"
  bool nsp = true;
  int64_t volume = 0, group = 0, country = 0;  // 0: none ("Россия" for the country)
  std::string gtd, note1, note2;

  // Typing a rate above 0.000001 checks the box; unchecking it sets 0.
  void SetRate(double value);
  void SetUseNds(bool on);
  // "№ таможенной декларации :" is editable only with a country chosen.
  bool GtdEditable() const { return country != 0; }
  // The stored NDS: empty without the box, negated for "Выделить".
  bool HasNds() const { return use_nds; }
  double StoredNds() const { return nds_add ? rate : -rate; }
};

ModelForm ReadModelForm(TCBDataSet& model);
// Presets a new item from the defaults; a country, group, unit or currency
// is taken only while that row exists.
void PresetModelForm(ModelForm& form, const ModelDefaults& defaults, TdtmFind& find);
// Writes the values into the row (in insert or edit state).
void WriteModelForm(const ModelForm& form, TCBDataSet& model);
// Writes the price and the sales tax only (the editor's other fields are
// bound to their columns).
void WriteModelPrice(const ModelForm& form, TCBDataSet& model);
ModelDefaults DefaultsOf(const ModelForm& form);

}  // namespace ks
