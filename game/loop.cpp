// The game loop: levels, lives within a level, frames within a life, one frame per timer tick.
#include "game/loop.h"

#include <cstdio>

#include "game/ball.h"
#include "game/keys.h"
#include "game/level.h"
#include "game/margin.h"
#include "game/pad.h"
#include "game/pill.h"
#include "game/score.h"
#include "game/shots.h"
#include "gfx/picture.h"
#include "gfx/screen.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/timer.h"
#include "pc/pc.h"

namespace {

// The start of a life: the plain pad in the middle, the lives row, the per-life settings.
void start_life() {
  gotguns = 0;
  centre_pad();
  clear_lives_row();
  draw_lives_row(pad[0]);
  loop.accel_delay = 0;
  ballspeed = 5;
  stickyball = 0;
  fireball = 0;
  numballs = 1;
  loop.doneonce = 0;
  for (auto &b : ball) b.stuck = 0;
}

// One frame, in the order the original kept.
void frame() {
  loop.accel_delay = static_cast<uint16_t>((loop.accel_delay + 1) % 300);
  if (loop.accel_delay == 0 && ballspeed < 6) ballspeed++;
  if (kbhit()) handle_keypress();
  padmoved = 0;
  bp = buttonpressed();
  // The stall rule: 201 frames without a broken brick, a pad bounce or a held ball split the balls.
  if (attatched == 0) {
    loop.bouncecount++;
    if (loop.bouncecount > 200) {
      loop.bouncecount = 0;
      splitballs();
    }
  }
  while (counter() == loop.count) handle_pad();
  loop.count = counter();
  cycle = static_cast<int16_t>((cycle + 1) % 2);
  if (cycle == 0) animate_background();
  handle_pill();
  erase_balls();
  handle_balls();
  if (gotguns != 0 || numshots != 0) {
    handle_shots();
    handle_shots();
  }
  draw_balls();
}

void end_life() {
  if (dead != 0) {
    lives--;
    dead = 0;
  }
  attatched = 1;
  if (pilltype != -1) {
    erasepic(pillx, pilly, pill[pillpictype], backg, by_shape);
    pilltype = -1;
  }
  for (int i = 0; i < numballs; i++) {
    ballclass &b = ball[i];
    const int x = b.x - 2, y = b.y - 2;
    erasepic(x, y, ballpic[b.type], backg, by_shape);
    // Fixed: the last ball lost has sunk into the frame's bottom rings, and its erase cut a nick there
    // that stayed behind the continue prompt.
    repair_frame(x, y, x + picwidth_signed(ballpic[b.type]) - 1, y + picheight_signed(ballpic[b.type]) - 1);
    b.x = static_cast<int16_t>(-picwidth_signed(ballpic[b.type]) - 5);
  }
  erase_pad();
  if (breakables == 0)
    for (int i = 0; i < numshots; i++) erasepic(shot[i].x, shot[i].y, shotpic, backg, by_shape);
}

void play_level() {
  drawscreen(current_level);
  if (!load_level(current_level)) {
    // The level file changed under us: the game ends as if the levels had run out.
    current_level = numlevels;
    return;
  }
  draw_bricks();
  pilltype = -1;
  numshots = 0;
  while (lives > 0 && breakables > 0) {
    start_life();
    while (dead == 0 && breakables > 0) frame();
    end_life();
  }
  if (lives > 0) current_level++;
}

// What a game needs before its first frame; false when it cannot be played.
bool start_game() {
  nocando = 0;
  alloc_picture_blocks();
  if (nocando != 0) {
    std::fprintf(stderr,
                 "tiptoo: out of memory for the brick and capsule pictures; the game does not start\n");
    return false;
  }
  if (!load_pictures()) {
    std::fprintf(stderr,
                 "tiptoo: a picture of the sprite set in %s cannot be read; the game does not start\n",
                 pc_datadir().c_str());
    return false;
  }
  return true;
}

} // namespace

void play_game(int16_t continuing) {
  loop.scorechange = 0;
  loop.bouncecount = 0;
  loop.accel_delay = 0;
  if (continuing == 0) current_level = 0;
  ball[0].x = -50;
  ball[0].xi = 0;
  ball[0].yi = 0;
  loop.started = 0;
  if (!start_game()) {
    // Nothing may be drawn from a missing block: back to the menu, with no score to enter and no
    // continue prompt.
    free_picture_blocks();
    score = 0;
    quitting = 1;
    return;
  }
  loop.started = 1;
  score = 0;
  pady = pad_top();
  attatched = 1;
  numballs = 1;
  randomize();
  lives = 3;
  // Wait until the mouse is at rest, so a held button or old motion does not reach the first frame.
  int8_t buttons;
  do {
    readmousediff();
    loop.moving = (mousediff.x != 0 || mousediff.y != 0) ? 1 : 0;
    buttons = buttonpressed();
  } while (buttons != 0 || loop.moving != 0);
  loop.count = counter();

  while (lives > 0 && numlevels > current_level) play_level();

  free_picture_blocks();
}
