// Ball motion and collisions.
#include "game/ball.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

#include "game/geometry.h"
#include "game/level.h"
#include "game/pad.h"
#include "game/pill.h"
#include "game/score.h"
#include "gfx/picture.h"
#include "gfx/screen.h"
#include "gfx/touching.h"
#include "input/timer.h"

int hit_rule(const ballclass &b, int bx, int by, int w, int h) {
  int x = b.x, y = b.y;
  bool across = bx <= x && x <= bx + w - 1;
  bool beside = by <= y && y <= by + h - 1;
  if (across && by + h - 1 <= y && y <= by + h + 2 && b.yi < 0) return 1;
  if (across && by - 3 <= y && y <= by && b.yi > 0) return 2;
  if (across && beside) return 3;
  if (bx - 3 <= x && x <= bx - 1 && beside && b.xi > 0) return 4;
  if (bx + w <= x && x <= bx + w + 2 && beside && b.xi < 0) return 5;
  return 0;
}

void bounce(ballclass &b, int rule) {
  switch (rule) {
  case 1:
  case 2:
    b.yi = static_cast<int16_t>(-b.yi);
    break;
  case 3: {
    // Both tests look at the velocity as it was: equal components reverse both.
    int ax = std::abs(int{b.xi}), ay = std::abs(int{b.yi});
    bool vertical = ay >= ax, sideways = ax >= ay;
    if (vertical) b.yi = static_cast<int16_t>(-b.yi);
    if (sideways) b.xi = static_cast<int16_t>(-b.xi);
    break;
  }
  case 4:
  case 5:
    b.xi = static_cast<int16_t>(-b.xi);
    break;
  default:
    break;
  }
}

void pad_bounce(ballclass &b, int padwidth, int speed) {
  const double pi = std::numbers::pi;
  int d = b.x - padx;
  // Rounded to single precision after every step, as the original's float angle was.
  float angle = static_cast<float>((pi / padwidth) * d);
  angle = static_cast<float>((pi / 2 - static_cast<double>(angle)) * static_cast<double>(0.75f));
  angle = static_cast<float>(static_cast<double>(angle) + pi);
  loop.angle = angle;
  newballxi = static_cast<int16_t>(std::sin(static_cast<double>(angle)) * speed);
  if (newballxi != 0) b.xi = newballxi;
  b.yi = static_cast<int16_t>(std::cos(static_cast<double>(angle)) * speed);
}

namespace {

// The brick scan: the first brick in array order that a rule matches.
void scan_bricks(ballclass &b) {
  brickchanged = -1;
  for (int n = 0; n < numbricks && brickchanged == -1; n++) {
    brickclass &k = brick[n];
    const unsigned char *kp = brickpic[k.type];
    int rule = hit_rule(b, k.x, k.y, picwidth_signed(kp), picheight_signed(kp));
    if (rule == 0) continue;
    int kind = breakable(k.type);
    if (kind == 1) brickchanged = static_cast<int16_t>(n);
    if (kind == -1) k.type--;
    // A fireball drills through a brick it breaks; tough and unbreakable bricks always bounce it.
    if (fireball == 0 || brickchanged == -1) bounce(b, rule);
    break;
  }
}

// The broken brick: erased, maybe a capsule, removed, scored as the next brick of the run.
void break_brick(int c) {
  loop.bouncecount = 0;
  brickclass k = brick[c];
  erasepic(k.x, k.y, brickpic[k.type], backg, by_shape);
  // The level file guarantees a chance of at least 1; a 0 would divide by zero, so it means none.
  if (pilltype == -1 && pill_probabillity > 0 && rnd() % pill_probabillity == 0) {
    pilltype = static_cast<int8_t>(randpilltype());
    pillpictype = static_cast<int8_t>(pilltype >= 0 ? pilltype : pilltype + 9);
    pillx = k.x;
    pilly = k.y;
  }
  numbricks--;
  breakables--;
  for (int i = c; i < numbricks; i++) brick[i] = brick[i + 1];
  loop.scorechange++;
  addpoints(loop.scorechange);
}

// One ball; false when it was lost and removed, so that the ball moved into its slot is handled next.
bool handle_ball(int l) {
  ballclass &b = ball[l];
  int bw = picwidth_signed(ballpic[b.type]), bh = picheight_signed(ballpic[b.type]);

  if (b.stuck != 0) {
    loop.bouncecount = 0;
    b.x = static_cast<int16_t>(padx + b.stuckx);
    b.y = b.stucky;
    if (bp != 0) b.stuck = 0;
    return true;
  }

  if (attatched != 0) {
    if (padmoved != 0 || loop.doneonce == 0) {
      loop.doneonce = 1;
      place_waiting_balls();
    }
    if (bp != 0) {
      attatched = 0;
      b.xi = 3;
      b.yi = -4;
    }
    return true;
  }

  scan_bricks(b);
  if (brickchanged != -1) break_brick(brickchanged);

  // The walls, on the position after the coming move.
  if (b.x + b.xi - 2 + bw >= playfield_right || b.x + b.xi - 2 <= playfield_left)
    b.xi = static_cast<int16_t>(-b.xi);
  if (b.y + b.yi - 2 <= playfield_top) b.yi = static_cast<int16_t>(-b.yi);

  // The pad; there is no lower limit, so a pad sliding under a low ball still bounces it.
  if (b.y >= pady - bh / 2 - 2 && padx <= b.x && b.x <= padx + xpadsize && b.yi > 0) {
    loop.bouncecount = 0;
    loop.scorechange = 0;
    pad_bounce(b, xpadsize, ballspeed);
    if (stickyball != 0) {
      b.stuck = 1;
      b.stuckx = static_cast<int16_t>(b.x - padx);
      b.stucky = b.y;
    }
  } else if (b.y + b.yi + bh - 2 >= playfield_bottom) {
    // Lost below the pad.
    if (numballs <= 1) {
      dead = 1;
    } else {
      for (int k = l; k < numballs - 1; k++) {
        loop.tempball = ball[k];
        ball[k] = ball[k + 1];
        ball[k + 1] = loop.tempball;
      }
      numballs--;
      return false;
    }
  }

  // The move; a ball the magnet just caught stays where it is this frame.
  if (b.stuck == 0) {
    b.x = static_cast<int16_t>(b.x + b.xi);
    b.y = static_cast<int16_t>(b.y + b.yi);
  }
  return true;
}

} // namespace

void place_waiting_balls() {
  for (int i = 0; i < numballs; i++) {
    ball[i].x = static_cast<int16_t>(padx + xpadsize / 2 - 1);
    ball[i].y = static_cast<int16_t>(pady - picheight_signed(ballpic[ball[i].type]) / 2 - 2);
  }
}

void erase_balls() {
  const unsigned char *shape = ballpic[0];
  const int w = picwidth_signed(shape), h = picheight_signed(shape);
  for (int i = 0; i < numballs; i++) erasepic(ball[i].x - 2, ball[i].y - 2, shape, backg, by_shape);
  for (int i = 0; i < numballs; i++) {
    const int x = ball[i].x - 2, y = ball[i].y - 2;
    // Every brick under the ball, not only those a brick scan visits before its hit: a ball that hits
    // one brick may overlap the next.
    for (int n = 0; n < numbricks; n++) {
      const unsigned char *kp = brickpic[brick[n].type];
      if (touching(brick[n].x, brick[n].y, kp, x, y, shape, by_shape) == 1)
        put(brick[n].x, brick[n].y, kp, mode_transparent);
    }
    // A ball sinks into the pad as it lands; a pad bounce beside a side wall may carry it into the frame
    // for a frame.
    repair_pad(x, y, x + w - 1, y + h - 1);
    repair_frame(x, y, x + w - 1, y + h - 1);
  }
}

void handle_balls() {
  for (int l = 0; l < numballs;)
    if (handle_ball(l)) l++;
}

void draw_balls() {
  for (int i = 0; i < numballs; i++)
    put(ball[i].x - 2, ball[i].y - 2, ballpic[ball[i].type], mode_transparent);
}
