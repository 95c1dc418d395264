// The SDL2 backend's keyboard steering: Left and Right move the pad as mouse motion, and keys the game
// does not use in play (Up, Ctrl) are the mouse's left button. The keys still reach the keyboard too.
#pragma once

#include <cstdint>

void sdl_steer_set_speed(int key_speed);
// A key (SDL's scancode) went down or up at the PC's time `now_ns`.
void sdl_steer_key(int scancode, bool down, int64_t now_ns);
// The motion of the steering keys held, up to `now_ns`; and the nanoseconds until their next mickey
// (-1: none is held).
void sdl_steer_poll(int64_t now_ns);
int64_t sdl_steer_next(int64_t now_ns);
// The window lost focus: the keys' releases will go elsewhere.
void sdl_steer_release_all();
