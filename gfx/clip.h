// The part of a picture that lies on the screen, for the toolkit's own drawing loops (gfx/*.cpp).
#pragma once

#include <algorithm>

#include "gfx/screen.h"

// The part of a w x h picture at (x1, y1) that lies on the screen: columns left to right, rows top to
// bottom; nothing of it when offscreen.
struct cliprect {
  int left, right, top, bottom;
};
inline cliprect onscreen(int x1, int y1, int w, int h) {
  return {std::max(x1, 0), std::min(x1 + w - 1, screen_width - 1), std::max(y1, 0),
          std::min(y1 + h - 1, screen_height - 1)};
}
inline bool offscreen(const cliprect &c) {
  return c.left > c.right || c.top > c.bottom;
}
