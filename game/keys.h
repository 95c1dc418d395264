// The keys during play and the continue prompt after a lost game. Sets dead, lives, quitting and
// breakables; the prompt draws over the screen and puts back what it covered.
#pragma once

// Reads one key (both codes of an extended key) and acts: Esc quits the game, Tab ends the level,
// Space or P pauses until the next key, K gives up the ball. Call only when a key is waiting.
void handle_keypress();
// Asks "Continue? (Y/N)" in a box that slides in from the right and out to the left: 1 for yes,
// 0 for no. Leaves the screen as it found it.
int continue_game();

// The text positions of the continue box for a font `w` pixels wide: the slide-in steps from the
// right, the place where it rests, and the slide-out steps to the left (the first at the resting place).
struct continuepath {
  int in[128], numin; // even the widest cells (255) need no more than 104
  int rest;
  int out[16], numout; // the rest is at most 160, so at most 15
};
continuepath continue_path(int w);
