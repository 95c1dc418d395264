// The SDL2 backend's presenter: shows the frame buffer through the DAC, crisp and at 4:3, only when it
// changed and a display frame is due, or when the window needs repainting.
#pragma once

#include <cstdint>

bool sdl_present_open(const char **why);
void sdl_present_close();
// The window was exposed, resized or changed to or from fullscreen: paint it at the next poll.
void sdl_present_damage();
// Presents if the picture changed since the last present and a frame is due at `now_ns`, or the window
// is damaged. Returns true when the frame buffer or palette changed since the previous call.
bool sdl_present_poll(int64_t now_ns);
// Nanoseconds from `now_ns` until a changed picture may be presented (0 if nothing waits for it).
int64_t sdl_present_pending(int64_t now_ns);
