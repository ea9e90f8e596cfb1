#include "dictionaries/modeleditor.h"

#include <cmath>

#include "base/settingkeys.h"
#include "dictionaries/lookup.h"
#include "storage/cbdataset.h"

namespace ks {
namespace {

constexpr double kRateEpsilon = 0.000001;

int64_t IdOf(TCBDataSet& row, const char* field) {
  const TCBField& f = row.FieldByName(field);
  return f.IsNull() ? 0 : f.AsInteger();
}

void SetId(TCBDataSet& row, const char* field, int64_t id) {
  if (id == 0)
    row.FieldByName(field).Clear();
  else
    row.FieldByName(field).SetAsInteger(id);
}

// The id when its row still exists in the table, else 0.
int64_t Existing(TdtmFind& find, const char* table, int64_t id) {
  if (id == 0) return 0;
  try {
    DictLookup(find, table, Value(id), "UID");
    return id;
  } catch (const EKSDictValueNotFound&) {
    return 0;
  }
}

}  // namespace

ModelDefaults ModelDefaults::Load() {
  using namespace keys;
  ModelDefaults d;
  d.nds = Get(kDefNds);
  d.use_nds = Get(kDefUseNds);
  d.nds_add = Get(kDefNdsAdd);
  d.nsp = Get(kDefNsp);
  d.country = Get(kDefCountryId);
  d.group = Get(kDefGroupId);
  d.volume = Get(kDefVolumeId);
  d.currency = Get(kDefModelCurrId);
  return d;
}

void ModelDefaults::Save() const {
  using namespace keys;
  Set(kDefNds, nds);
  Set(kDefUseNds, use_nds);
  Set(kDefNdsAdd, nds_add);
  Set(kDefNsp, nsp);
  Set(kDefCountryId, country);
  Set(kDefGroupId, group);
  Set(kDefVolumeId, volume);
  Set(kDefModelCurrId, currency);
}

void ModelForm::SetRate(double value) {
  rate = std::fabs(value);
  if (rate > kRateEpsilon) use_nds = true;
}

void ModelForm::SetUseNds(bool on) {
  use_nds = on;
  if (!on) rate = 0;
}

ModelForm ReadModelForm(TCBDataSet& model) {
  ModelForm f;
  f.name = model.FieldByName("FNAME").AsString();
  f.price = model.FieldByName("PRICE").AsFloat();
  f.currency = IdOf(model, "CURRID");
  const TCBField& nds = model.FieldByName("NDS");
  f.use_nds = !nds.IsNull();
  f.rate = std::fabs(nds.AsFloat());
  f.nds_add = nds.IsNull() || nds.AsFloat() >= 0;
  const TCBField& nsp = model.FieldByName("NSP");
  f.nsp = nsp.IsNull() || nsp.AsBoolean();
  f.volume = IdOf(model, "VOLID");
  f.group = IdOf(model, "GRPID");
  f.country = IdOf(model, "CNTRYID");
  f.gtd = model.FieldByName("GTD").AsString();
  f.note1 = model.FieldByName("NOTE1").AsString();
  f.note2 = model.FieldByName("NOTE2").AsString();
  return f;
}

void PresetModelForm(ModelForm& f, const ModelDefaults& d, TdtmFind& find) {
  f.use_nds = d.use_nds;
  f.rate = d.use_nds ? std::fabs(d.nds) : 0;
  f.nds_add = d.nds_add;
  f.nsp = d.nsp;
  f.country = Existing(find, "COUNTRY", d.country);
  f.group = Existing(find, "TGROUP", d.group);
  f.volume = Existing(find, "TVOLUME", d.volume);
  f.currency = Existing(find, "CURREXCH", d.currency);
}

void WriteModelPrice(const ModelForm& f, TCBDataSet& model) {
  model.FieldByName("PRICE").SetAsFloat(f.price);
  if (f.HasNds())
    model.FieldByName("NDS").SetAsFloat(f.StoredNds());
  else
    model.FieldByName("NDS").Clear();
}

void WriteModelForm(const ModelForm& f, TCBDataSet& model) {
  model.FieldByName("FNAME").SetAsString(f.name);
  WriteModelPrice(f, model);
  model.FieldByName("NSP").SetAsBoolean(f.nsp);
  SetId(model, "CURRID", f.currency);
  SetId(model, "VOLID", f.volume);
  SetId(model, "GRPID", f.group);
  SetId(model, "CNTRYID", f.country);
  model.FieldByName("GTD").SetAsString(f.gtd);
  model.FieldByName("NOTE1").SetAsString(f.note1);
  model.FieldByName("NOTE2").SetAsString(f.note2);
}

ModelDefaults DefaultsOf(const ModelForm& f) {
  ModelDefaults d;
  d.nds = f.rate;
  d.use_nds = f.use_nds;
  d.nds_add = f.nds_add;
  d.nsp = f.nsp;
  d.country = f.country;
  d.group = f.group;
  d.volume = f.volume;
  d.currency = f.currency;
  return d;
}

}  // namespace ks
