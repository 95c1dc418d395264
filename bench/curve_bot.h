// The players of the difficulty curve: a player-like bot with a human's hand, eyes and aim, and an
// exact autopilot that never misses what can be caught. Each looks at what the screen shows in one
// frame (a view, copied from the game's state) and answers with the mouse: motion and the left button.
#pragma once

#include <cstdint>
#include <random>

#include "game/state.h"

struct ballview {
  int x, y, xi, yi;
  bool stuck;
};

struct brickview {
  int x, y, w, h;
  bool breakable;
};

// One frame as the player sees it.
struct view {
  int numballs;
  ballview ball[maxballs];
  int ballw, ballh;
  int ballspeed; // how fast the balls go, as their motion shows
  int numbricks, breakables;
  brickview brick[maxbricks];
  int padx, pady, padw;
  bool waiting; // the ball waits on the pad for the click
  bool guns;
  bool pill; // a capsule is falling
  int pillx, pilly, pillw, pillh;
};

// Where a ball first comes to the pad's row, as the game's own wall rule carries it (bricks aside):
// `frames` from the next frame, at (x, y); frames -1 when it never does within a few hundred.
struct landing {
  int frames, x, y;
};
landing predict_landing(const ballview &b, const view &v);

struct botstate {
  bool exact;
  std::mt19937_64 rng;
  int reaction; // frames the eyes lag behind the ball (200 to 250 ms)
  view seen[8]; // the last frames, the newest at frames % 8
  long frames;
  double speed, carry;     // the hand's velocity in pixels a frame, and the motion not yet sent
  int aimed, aimxi, aimyi; // the ball and direction the aim was last taken for
  double aimerror;         // the aim's error in spreads (bot) or the point on the pad aimed at (autopilot)
  int clickin;             // frames until the next click, -1 when none is coming
  bool chase;              // going for the falling capsule
  int pilly;               // the capsule's row last frame, to tell a new one
  // Aiming, when a level drags: the bricks that stood and the frame one last broke; the frame the aim
  // was planned to meet the ball and its column, the point of the pad planned (-1 none) and the brick aimed
  // at.
  int breakables;
  long lastbreak;
  long plannedfor;
  int plannedx;
  int planned;
  int targetx, targety;
  bool planpaid; // a brick broke since the aim was planned
};

botstate bot_start(bool exact, uint64_t seed);

struct botmove {
  int dx;    // mickeys across (the pad moves one pixel for each)
  bool down; // the left button held after this frame
};
botmove bot_frame(botstate &s, const view &now);
