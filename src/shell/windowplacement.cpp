#include "shell/windowplacement.h"

#include <algorithm>
#include <string>

namespace ks {
namespace {
std::string SectionFor(int screen_width) { return "VIEW" + std::to_string(screen_width); }
}  // namespace

WindowPlacement ReadWindowPlacement(const SettingsImage& ini, const ScreenRect& screen, int design_width,
                                    int design_height) {
  const std::string s = SectionFor(screen.width());
  const int w = std::min(design_width, screen.width());
  const int h = std::min(design_height, screen.height());
  ScreenRect centred{screen.left + (screen.width() - w) / 2, screen.top + (screen.height() - h) / 2, 0, 0};
  centred.right = centred.left + w;
  centred.bottom = centred.top + h;

  WindowPlacement p;
  // Nothing stored and a screen smaller than the designed size: maximised.
  const bool fits = design_width <= screen.width() && design_height <= screen.height();
  p.maximized = ini.ReadInteger(s, "MAINSTATE", fits ? 0 : 1) == 1;
  ScreenRect r{static_cast<int>(ini.ReadInteger(s, "MAINLEFT", centred.left)),
               static_cast<int>(ini.ReadInteger(s, "MAINTOP", centred.top)),
               static_cast<int>(ini.ReadInteger(s, "MAINRIGHT", centred.right)),
               static_cast<int>(ini.ReadInteger(s, "MAINBOTTOM", centred.bottom))};
  const bool off_screen = r.width() <= 0 || r.height() <= 0 || screen.left - r.left > r.width() / 2 ||
                          r.right - screen.right > r.width() / 2 || screen.top - r.top > r.height() / 2 ||
                          r.bottom - screen.bottom > r.height() / 2;
  p.rect = off_screen ? centred : r;
  return p;
}

void WriteWindowPlacement(SettingsImage& ini, int screen_width, const WindowPlacement& p) {
  const std::string s = SectionFor(screen_width);
  ini.WriteInteger(s, "MAINSTATE", p.maximized ? 1 : 0);
  if (p.maximized) return;  // the normal rectangle stays as it was
  ini.WriteInteger(s, "MAINLEFT", p.rect.left);
  ini.WriteInteger(s, "MAINTOP", p.rect.top);
  ini.WriteInteger(s, "MAINRIGHT", p.rect.right);
  ini.WriteInteger(s, "MAINBOTTOM", p.rect.bottom);
}

}  // namespace ks
