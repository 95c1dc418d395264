// The shots: rising, hitting bricks, firing in pairs.
#include "game/shots.h"

#include "game/geometry.h"
#include "game/level.h"
#include "game/score.h"
#include "game/state.h"
#include "gfx/picture.h"
#include "gfx/screen.h"
#include "input/mouse.h"

static const int shotstep = 3;
static const int firelimit = 13; // a pair is fired only while fewer shots than this fly

// Removes shot i, moving the later ones down so the list keeps its firing order.
static void removeshot(int i) {
  for (int k = i; k < numshots - 1; k++) shot[k] = shot[k + 1];
  numshots--;
}

// The first brick, in array order, that the shot at (x, y) reaches; -1 for none. The bounds reach one
// column either side of the brick and one row below it, as the original's do.
static int shothit(int x, int y, int sw) {
  for (int n = 0; n < numbricks; n++) {
    const unsigned char *bpic = brickpic[brick[n].type];
    const int bw = picwidth_unsigned(bpic), bh = picheight_unsigned(bpic);
    if (brick[n].x - sw <= x && x <= brick[n].x + bw && brick[n].y <= y && y <= brick[n].y + bh) return n;
  }
  return -1;
}

// A shot spends itself on brick n: it breaks it (1 point, never a capsule, no part of the ball's run),
// wears it down, or is stopped by it.
static void shotbrick(int n) {
  const int b = breakable(brick[n].type);
  if (b == -1) {
    brick[n].type--;
  } else if (b == 1) {
    erasepic(brick[n].x, brick[n].y, brickpic[brick[n].type], backg, by_shape);
    numbricks--;
    for (int i = n; i < numbricks; i++) brick[i] = brick[i + 1];
    breakables--;
    addpoints(1);
  }
}

void handle_shots() {
  const int sw = picwidth_unsigned(shotpic), sh = picheight_unsigned(shotpic);
  // Every shot in the air is moved once; a removed shot's place is taken by the next, handled next.
  int i = 0;
  while (i < numshots) {
    erasepic(shot[i].x, shot[i].y, shotpic, backg, by_shape);
    shot[i].y = static_cast<int16_t>(shot[i].y - shotstep);
    const int n = shothit(shot[i].x, shot[i].y, sw);
    if (n >= 0) {
      shotbrick(n);
      removeshot(i);
    } else if (shot[i].y < playfield_top) {
      removeshot(i);
    } else {
      put(shot[i].x, shot[i].y, shotpic, mode_transparent);
      i++;
    }
  }
  // A new pair once the last one has risen more than three shot heights above the guns.
  if (attatched == 0 && buttonpressed() != 0 && gotguns != 0 && numshots < firelimit &&
      (numshots == 0 || shot[numshots - 1].y < pady - 4 * sh)) {
    shot[numshots] = {static_cast<int16_t>(padx + sw), static_cast<int16_t>(pady - sh)};
    shot[numshots + 1] = {static_cast<int16_t>(padx + xpadsize - sw), static_cast<int16_t>(pady - sh)};
    put(shot[numshots + 1].x, shot[numshots + 1].y, shotpic, mode_transparent);
    put(shot[numshots].x, shot[numshots].y, shotpic, mode_transparent);
    numshots = static_cast<int8_t>(numshots + 2);
  }
}
