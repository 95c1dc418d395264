// The game loop: one game of levels, lives and frames, in the original's order. Its counters are `loop`
// of the game's state (state.h).
#pragma once

#include <cstdint>

#include "game/state.h"

// One game: from level 0 when continuing is 0, else from current_level. Leaves score,
// current_level, lives and quitting as the game ended, and loop.started 0 when the game could not
// start (no picture blocks, a picture unreadable): then there is nothing to enter or continue.
void play_game(int16_t continuing);
