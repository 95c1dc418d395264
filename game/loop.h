// The game loop: one game of levels, lives and frames. Its per-game counters live in `loop` so that
// the capsule, shot, score and key modules and the tests can reach them; only loop.cpp drives them.
#pragma once

#include <cstdint>

#include "game/state.h"

// The locals of one game (defined with the other game globals in state.cpp).
struct gameloopstate {
  uint16_t count;       // tick count at the end of the previous frame's wait
  uint16_t accel_delay; // frames of the life, modulo 300: the speed-up
  int16_t bouncecount;  // frames since a ball last broke a brick, bounced off the pad or was held
  int16_t scorechange;  // the run: bricks broken by balls since the last pad bounce
  int8_t doneonce;      // 1 once the waiting ball has been placed on the pad this life
  int8_t moving;        // start-of-game wait: the mouse moved
  float angle;          // pad bounce scratch, single precision
  ballclass tempball;   // swap space for removing a lost ball
  int8_t started;       // 1 once the game had its pictures and began; 0 when it could not start
};
extern gameloopstate loop;

// One game: from level 0 when continuing is 0, else from current_level. Leaves score,
// current_level, lives and quitting as the game ended, and loop.started 0 when the game could not
// start (no picture blocks, a picture unreadable): then there is nothing to enter or continue.
void play_game(int16_t continuing);
