// The proof that a level can end: no ball, in any state play can bring about, circles for ever where
// it never comes down to the pad's row nor touches a breakable brick, and where the balls the stall
// rule splits off it do neither either. Runs the game's own ball code (game/ball.h) over a level's
// bricks; writes the game's ball and brick globals while it works.
#pragma once

#include <functional>
#include <vector>

#include "game/state.h"

struct ballloop {
  bool found = false;
  int x = 0, y = 0, xi = 0, yi = 0;             // one state on the loop
  int left = 0, top = 0, right = 0, bottom = 0; // the pixels its ball centre runs over
  int frames = 0;                               // the loop's length
  int untouched = -1;                           // a breakable brick it never touches (index)
  std::vector<int> walls;                       // the unbreakable bricks it bounces off (indices)
  bool stopped = false;                         // told to stop before the end: nothing is known
};

// The first such loop found among a level's bricks (in the level's order, as the game loads them),
// or found == false when every ball, or a ball split off it, comes down or breaks a brick. A level of
// many walls takes seconds: `go_on`, when given, is asked every few milliseconds whether to go on,
// and the proof stops at once when it says no.
ballloop find_ball_loop(const std::vector<brickclass> &bricks, const std::function<bool()> &go_on = {});
