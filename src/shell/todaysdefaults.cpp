#include "shell/todaysdefaults.h"

#include <cmath>

#include "base/settingkeys.h"
#include "base/settings.h"

namespace ks {

void WriteTodaysDefaults() {
  using namespace keys;
  const struct {
    const char* section;
    const char* key;
    double old_default;
    double today;
  } kDefaults[] = {
      {kDefNds.section, kDefNds.key, kDefNds.def, 22},
      {kDefNsp.section, kDefNsp.key, kDefNsp.def ? 1.0 : 0.0, 0},
      {kChangeNdsOld.section, kChangeNdsOld.key, kChangeNdsOld.def, 20},
      {kChangeNdsNew.section, kChangeNdsNew.key, kChangeNdsNew.def, 22},
  };
  SettingsImage& settings = Settings();
  for (const auto& d : kDefaults) {
    const double now = settings.ReadFloat(d.section, d.key, d.old_default);
    if (std::fabs(now - d.old_default) < 1e-9) settings.WriteFloat(d.section, d.key, d.today);
  }
}

}  // namespace ks
