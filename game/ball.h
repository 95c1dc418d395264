// The balls: waiting on the pad, held by the magnet, flying; the brick scan and its hit rules, the
// walls, the pad bounce, the loss below the pad. Writes the balls, the bricks they break, the capsule
// they release, the run counters of the game loop and the screen (balls erased, what they covered
// drawn again, broken bricks erased).
#pragma once

#include <cstdint>

#include "game/state.h"

// Which hit rule a ball at (b.x, b.y) with its velocity matches against a brick at (bx, by) of size
// w x h: 1 from below moving up, 2 from above moving down, 3 inside, 4 from the left moving right,
// 5 from the right moving left, 0 no hit.
int hit_rule(const ballclass &b, int bx, int by, int w, int h);
// The bounce of a hit rule: 1 and 2 reverse yi, 4 and 5 reverse xi, 3 reverses the larger component
// (both when they are equal).
void bounce(ballclass &b, int rule);
// The new velocity of a ball landing on the pad at d = b.x - padx, with the pad's width and speed:
// the single-precision angle of the original, sideways part kept when it truncates to 0.
void pad_bounce(ballclass &b, int padwidth, int speed);

// Places every ball in play on the middle of the pad, where it waits at the start of a life.
void place_waiting_balls();
// Erases every ball in play with the shape of ball picture 0, whatever it shows, as the original does;
// then draws again what that cut into: the bricks, the pad and the frame's rings under the balls.
void erase_balls();
// Once a frame, after the balls' erase: moves every ball in play, ball 0 first (held, waiting or flying).
void handle_balls();
// Draws every ball in play with its own picture, ball 0 first: the end of a frame.
void draw_balls();
