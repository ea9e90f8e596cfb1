#include "shell/gridlayout.h"

#include "base/numtext.h"

namespace ks {

std::vector<ColumnLayout> ReadGridLayout(const SettingsImage& ini, const std::string& form,
                                         const std::string& grid) {
  const std::string section = form + "." + grid;
  std::vector<ColumnLayout> out;
  for (const std::string& key : ini.Keys(section)) {
    const std::string value = ini.ReadString(section, key);
    const size_t semi = value.find(';');
    if (semi == std::string::npos) continue;
    const auto index = ParseInt(value.substr(0, semi));
    const auto width = ParseInt(value.substr(semi + 1));
    if (!index || !width || *index < 0) continue;
    out.push_back({key, static_cast<int>(*index), *width < 0 ? -1 : static_cast<int>(*width)});
  }
  return out;
}

void WriteGridLayout(SettingsImage& ini, const std::string& form, const std::string& grid,
                     const std::vector<ColumnLayout>& columns) {
  long total = 0;
  for (const ColumnLayout& c : columns)
    if (c.width > 0) total += c.width;
  if (total <= 0) return;
  const std::string section = form + "." + grid;
  for (const ColumnLayout& c : columns)
    ini.WriteString(section, c.field,
                    std::to_string(c.index) + ";" + std::to_string(c.width < 0 ? -1 : c.width));
}

}  // namespace ks
