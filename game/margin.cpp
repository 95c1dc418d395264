// The drifting yellow dots in the black margins around the playfield and the status panel.
#include "game/margin.h"

#include <cstdint>

#include "game/geometry.h"
#include "gfx/screen.h"

// Dots stand every 351st byte of the frame buffer: one row down and 31 pixels right of the last one,
// wrapping to the next row, a slanting lattice.
static const int32_t spacing = 351;
static const int32_t basestep = 641; // two rows and one pixel a step
static const int swaylimit = 5;
static const unsigned char dotcolour = 14;

// Kept from the first call of the run to the last, across levels and games, as the original does.
static marginstate now = {0, 0, 1};

marginstate margin_now() {
  return now;
}

bool margin_protected(int x, int y) {
  // The frame with a column and a row more on its left and top, two on its right and bottom.
  const bool playfield = x >= frame_left - 1 && x <= frame_right + 2 && y >= frame_top - 1 && y <= frame_bottom + 2;
  const bool panel = x >= panel_left && x <= panel_right && y >= panel_top && y <= panel_bottom;
  return playfield || panel;
}

void margin_step(marginstate &m) {
  m.diff += m.diffi;
  if (m.diff > swaylimit || m.diff < -swaylimit) m.diffi = -m.diffi;
  m.offset += m.diff + basestep;
  while (m.offset >= spacing) m.offset -= spacing;
}

// Sets every lattice byte from `from` on, outside the two protected regions, to `colour`.
static void walk(int32_t from, unsigned char colour) {
  for (int32_t n = from; n < screen_width * screen_height; n += spacing) {
    if (!margin_protected(n % screen_width, n / screen_width)) vmem[n] = colour;
  }
}

void animate_background() {
  // The old dots are cleared without a look: the margins are black during play.
  walk(now.offset, 0);
  margin_step(now);
  walk(now.offset, dotcolour);
}
