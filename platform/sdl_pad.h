// The SDL2 backend's gamepads (SDL's game controllers, plugged in at any time): the left stick steers in
// proportion, the d-pad is the arrow keys, A the mouse button, Start the game's pause key (P), Back Esc,
// and Y and B answer yes and no.
#pragma once

#include <cstdint>

union SDL_Event;

void sdl_pad_set(int dead_zone, int speed);
// Opens the gamepads present (at the PC's time `now_ns`); closes them all.
void sdl_pad_open(int64_t now_ns);
void sdl_pad_close();
// A game controller's event, at the PC's time `now_ns`; false when `e` is none.
bool sdl_pad_event(const SDL_Event &e, int64_t now_ns);
// The sticks' motion up to `now_ns`; and the nanoseconds until it is worth taking again (-1: no stick
// is pushed).
void sdl_pad_poll(int64_t now_ns);
int64_t sdl_pad_next();
// The window lost focus: whatever is held is let go.
void sdl_pad_release_all();
