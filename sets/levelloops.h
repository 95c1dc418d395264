// The proof that every level can end: no ball, in any state play can bring about, circles for ever
// where it never comes down to the pad's row nor touches a breakable brick. Runs the game's own ball
// code (game/ball.h) over a level's bricks; writes the game's ball and brick globals while it works.
#pragma once

#include <string>
#include <vector>

#include "sets/levelsource.h"

struct ballloop {
  bool found = false;
  int x = 0, y = 0, xi = 0, yi = 0;             // one state on the loop
  int left = 0, top = 0, right = 0, bottom = 0; // the pixels its ball centre runs over
  int frames = 0;                               // the loop's length
  int untouched = -1;                           // a breakable brick it never touches (index)
  std::vector<int> walls;                       // the unbreakable bricks it bounces off (indices)
};

// The first loop found in a level, or found == false when every ball comes down or breaks a brick.
ballloop find_ball_loop(const levelrec &level);

// An error for each level where find_ball_loop finds a loop, naming the level, one state, where the
// loop runs and the bricks it bounces off. Apart from lint_levels while shipped levels still fail it.
bool prove_levels(const std::vector<levelrec> &levels, diagclass &d);
