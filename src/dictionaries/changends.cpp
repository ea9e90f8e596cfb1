#include "dictionaries/changends.h"

#include <cmath>

#include "base/settingkeys.h"
#include "base/settings.h"
#include "storage/cbdataset.h"

namespace ks {
namespace {

constexpr double kRateEpsilon = 0.000001;
constexpr const char* kSection = "DEFAULTS";

}  // namespace

ChangeNdsParams ChangeNdsParams::Load(int64_t current_group) {
  const SettingsImage& ini = Settings();
  ChangeNdsParams p;
  p.old_rate = Get(keys::kChangeNdsOld);
  p.all_rates = ini.ReadBool(kSection, "DEFCHNDSALLNDS", false);
  p.group = ini.ReadInteger(kSection, "DEFCHNDSGROUP", current_group);
  p.all_groups = ini.ReadBool(kSection, "DEFCHNDSALLGROUP", true);
  p.new_rate = Get(keys::kChangeNdsNew);
  return p;
}

void ChangeNdsParams::Save() const {
  SettingsImage& ini = Settings();
  Set(keys::kChangeNdsOld, old_rate);
  ini.WriteBool(kSection, "DEFCHNDSALLNDS", all_rates);
  ini.WriteInteger(kSection, "DEFCHNDSGROUP", group);
  ini.WriteBool(kSection, "DEFCHNDSALLGROUP", all_groups);
  Set(keys::kChangeNdsNew, new_rate);
}

bool ChangeNdsMatches(const ChangeNdsParams& p, bool has_nds, double nds, int64_t group) {
  const double rate = has_nds ? std::fabs(nds) : 0;
  const bool rate_ok = p.all_rates || std::fabs(rate - std::fabs(p.old_rate)) <= kRateEpsilon;
  const bool group_ok = p.all_groups || group == p.group;
  return rate_ok && group_ok;
}

ChangeNdsResult ApplyChangeNds(TCBDataSet& models, const ChangeNdsParams& p) {
  ChangeNdsResult result;
  const uint32_t here = models.RecNo();
  const double magnitude = std::fabs(p.new_rate);
  for (models.First(); !models.Eof(); models.Next()) {
    const TCBField& nds = models.FieldByName("NDS");
    if (nds.IsNull()) continue;  // without VAT: stays without it
    const double old = nds.AsFloat();
    const TCBField& grp = models.FieldByName("GRPID");
    if (!ChangeNdsMatches(p, true, old, grp.IsNull() ? 0 : grp.AsInteger())) continue;
    const double updated = old < 0 ? -magnitude : old > 0 ? magnitude : 0;
    if (updated == old) continue;
    if (models.RecordIsLocked()) {
      ++result.skipped;
      continue;
    }
    models.Edit();
    models.FieldByName("NDS").SetAsFloat(updated);
    models.Post();
    ++result.changed;
  }
  if (here)
    models.SetRecNo(here);
  else
    models.First();
  return result;
}

std::string SkippedRowsText(int skipped) {
  if (skipped <= 0) return {};
  return "Записи, занятые другим пользователем, не изменены: " + std::to_string(skipped);
}

}  // namespace ks
