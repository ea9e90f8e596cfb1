// The main window's place on the screen, kept per screen width in the
// section "VIEW<width>" (MAINLEFT, MAINTOP, MAINRIGHT, MAINBOTTOM,
// MAINSTATE).
#pragma once

#include "base/settings.h"

namespace ks {

struct ScreenRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool operator==(const ScreenRect&) const = default;
};

struct WindowPlacement {
  bool maximized = false;
  ScreenRect rect;
};

// The stored placement for this screen, or the designed size centred on
// it (maximised when the screen is smaller than that); a stored rectangle that lies more than half its width
// beyond the left or right edge, or half its height beyond the top or bottom edge, gives the centred default
// too.
WindowPlacement ReadWindowPlacement(const SettingsImage& ini, const ScreenRect& screen, int design_width,
                                    int design_height);
void WriteWindowPlacement(SettingsImage& ini, int screen_width, const WindowPlacement& placement);

}  // namespace ks
