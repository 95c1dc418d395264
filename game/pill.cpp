// The capsules: falling, catching, their effects and the ball split.
#include "game/pill.h"

#include <cmath>

#include "game/geometry.h"
#include "game/pad.h"
#include "game/score.h"
#include "game/state.h"
#include "gfx/picture.h"
#include "gfx/screen.h"
#include "gfx/touching.h"
#include "input/timer.h"

enum : int {
  pill_split = 0,
  pill_fireball = 1,
  pill_widepad = 2,
  pill_slow = 3,
  pill_magnet = 4,
  pill_guns = 5,
  pill_nextlevel = -3,
  pill_extralife = -2,
};

static const int maxwidepad = 6;
static const int slowestball = 2;

int randpilltype() {
  if (rnd() % 40 == 0) return -2 - rnd() % 2;
  return rnd() % 6;
}

// The points a caught capsule of this type scores.
static int pillpoints(int type) {
  switch (type) {
  case pill_split:
    return 20;
  case pill_fireball:
    return 10;
  case pill_widepad:
    return 20;
  case pill_slow:
    return 5;
  case pill_magnet:
    return 10;
  case pill_guns:
    return 20;
  case pill_nextlevel:
    return 30;
  case pill_extralife:
    return 30;
  default:
    return 0;
  }
}

void splitballs() {
  // Nothing to split without a ball (the new slots would copy from before the array).
  if (numballs >= 7 || numballs < 1) return;
  numballs = static_cast<int8_t>(numballs + 2);
  for (int n = numballs - 2; n < numballs; n++) {
    const ballclass &src = ball[numballs == 3 ? 0 : n - 2];
    ballclass &b = ball[n];
    b.x = src.x;
    b.y = src.y;
    // The velocity is turned by the slot number taken as an angle in radians, as the original does.
    const double c = std::cos(static_cast<double>(n)), s = std::sin(static_cast<double>(n));
    int xi = static_cast<int>(src.xi * c - src.yi * s);
    int yi = static_cast<int>(src.xi * s + src.yi * c);
    if (xi == 0) {
      xi = 1;
      yi -= 1;
    }
    if (yi == 0) {
      yi = 1;
      xi -= 1;
    }
    b.xi = static_cast<int16_t>(xi);
    b.yi = static_cast<int16_t>(yi);
    b.type = static_cast<uint8_t>((ball[n - 1].type + 1) % 6);
  }
}

// Every pad mode but the caught capsule's own ends: guns, fireball, magnet, wide pad.
static void commonresets(int type) {
  if (type != pill_guns && padpic == 1) {
    gotguns = 0;
    erase_pad();
    padpic = 0;
    put(padx, pady, pad[0], mode_transparent);
  }
  if (type != pill_fireball) fireball = 0;
  if (type != pill_magnet) stickyball = 0;
  for (ballclass &b : ball) b.stuck = 0;
  if (type != pill_widepad) {
    if (widepad != 0) {
      widepad = 0;
      erase_pad();
      put(padx, pady, pad[padpic], mode_transparent);
    }
    xpadsize = static_cast<int16_t>(picwidth_unsigned(pad[padpic]));
  }
}

static void effect(int type) {
  addpoints(pillpoints(type));
  switch (type) {
  case pill_split:
    splitballs();
    break;
  case pill_fireball:
    fireball = 1;
    break;
  case pill_widepad:
    if (widepad >= maxwidepad) break;
    widepad++;
    erase_pad(); // at the old width
    xpadsize = static_cast<int16_t>(xpadsize + picwidth_unsigned(pad[padpic]) - 3);
    clamp_padx();
    draw_pad();
    break;
  case pill_slow:
    if (ballspeed > slowestball) ballspeed--;
    break;
  case pill_magnet:
    stickyball = 1;
    for (int i = 0; i < numballs; i++) ball[i].stuck = 0;
    break;
  case pill_guns:
    if (padpic == 0) {
      erase_pad();
      padpic = 1;
      put(padx, pady, pad[1], mode_transparent);
    }
    if (gotguns == 0) {
      numshots = 0;
      gotguns = 1;
    }
    break;
  case pill_nextlevel:
    breakables = 0;
    break;
  case pill_extralife:
    gainlife();
    break; // after the 30 points, which may have brought a life too
  default:
    break;
  }
}

void handle_pill() {
  if (pilltype == -1) return;
  const unsigned char *pic = pill[pillpictype];
  erasepic(pillx, pilly, pic, backg, by_shape);
  // The erase cut into the bricks the capsule passed over: draw those again.
  for (int n = 0; n < numbricks; n++) {
    const unsigned char *bpic = brickpic[brick[n].type];
    if (touching(pillx, pilly, pic, brick[n].x, brick[n].y, bpic, by_shape) == 1)
      put(brick[n].x, brick[n].y, bpic, mode_transparent);
  }
  // And into the pad, once the capsule has sunk into it.
  repair_pad(pillx, pilly, pillx + picwidth_signed(pic) - 1, pilly + picheight_signed(pic) - 1);
  pilly = static_cast<int16_t>(pilly + 2);
  const int cw = picwidth_signed(pic), ch = picheight_signed(pic);
  if (pilly < playfield_bottom - ch) {
    put(pillx, pilly, pic, mode_transparent);
    return;
  }
  // At the pad's bottom row: caught when the spans overlap or touch.
  if (padx + xpadsize >= pillx && pillx + cw >= padx) {
    const int type = pilltype;
    if (type >= 0 && type != pill_slow) commonresets(type);
    effect(type);
  }
  pilltype = -1;
}
