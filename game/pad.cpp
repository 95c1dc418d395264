// The pad: shape, erase, draw and mouse control.
#include "game/pad.h"

#include "game/geometry.h"
#include "game/state.h"
#include "gfx/picture.h"
#include "gfx/screen.h"
#include "input/mouse.h"

void erase_pad() {
  int ph = picheight_signed(pad[padpic]);
  erase(padx, pady, padx + xpadsize - 1, pady + ph - 1, 0, 0, backg);
}

void draw_pad() {
  int pw = picwidth_signed(pad[padpic]);
  for (int k = 0; k <= widepad; k++) put(padx + k * (pw - 3), pady, pad[padpic], mode_transparent);
}

void repair_pad(int x1, int y1, int x2, int y2) {
  int ph = picheight_signed(pad[padpic]);
  if (x2 < padx || x1 > padx + xpadsize - 1 || y2 < pady || y1 > pady + ph - 1) return;
  draw_pad();
}

int16_t pad_top() {
  return static_cast<int16_t>(playfield_bottom - picheight_signed(pad[0]));
}

void centre_pad() {
  padpic = 0;
  widepad = 0;
  const int pw = picwidth_signed(pad[0]);
  xpadsize = static_cast<int16_t>(pw);
  padx = static_cast<int16_t>(playfield_middle - pw / 2);
  draw_pad();
}

// The right limit first, so that a pad wider than the playfield ends at its left edge. Worked out in int: a
// big jump of the mouse must not wrap the 16-bit padx before it is limited.
static int16_t limited(int x) {
  if (x > playfield_right - xpadsize) x = playfield_right - xpadsize;
  if (x < playfield_left) x = playfield_left;
  return static_cast<int16_t>(x);
}

void clamp_padx() {
  padx = limited(padx);
}

void handle_pad() {
  readmousediff();
  if (mousediff.x == 0) return;
  padmoved = 1;
  erase_pad();
  padx = limited(padx + mousediff.x);
  draw_pad();
}
