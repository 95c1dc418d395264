// The SDL2 backend's gamepads (SDL's game controllers, plugged in at any time): the left stick steers in
// proportion, the d-pad is the arrow keys, A the mouse button, Start the game's pause key (P), Back Esc,
// and Y and B answer yes and no.
#pragma once

#include <cstdint>

void sdl_pad_set(int dead_zone, int speed);
// Opens the gamepads present (at the PC's time `now_ns`); closes them all.
void sdl_pad_open(int64_t now_ns);
void sdl_pad_close();
// Reads the pads, at most every few milliseconds: the pads plugged in or pulled out, the buttons that
// changed and the sticks' motion, up to the PC's time `now_ns`. And the nanoseconds until they are
// worth reading again (-1: no pad is plugged in).
void sdl_pad_poll(int64_t now_ns);
int64_t sdl_pad_next(int64_t now_ns);
// The window lost focus: whatever is held is let go.
void sdl_pad_release_all();
