// The SDL2 backend's presenter: shows the frame buffer through the DAC, crisp and at 4:3, when it
// changed and the program has drawn a whole frame, at most once a display refresh, and whenever the
// window needs repainting.
#pragma once

#include <cstdint>

// With `vsync`, a GPU's presents wait for the screen's refresh where its driver offers it.
bool sdl_present_open(bool vsync, const char **why);
void sdl_present_close();
// The window was exposed, resized or changed to or from fullscreen: paint it at the next show.
void sdl_present_damage();
// While the game is paused the picture is shown dimmed (the frame buffer stays as it is).
void sdl_present_dim(bool on);
// True when the frame buffer or palette changed since the last look (at `now_ns`).
bool sdl_present_look(int64_t now_ns);
// Presents what the last look saw, if it differs from what was shown and a display refresh has passed:
// at once when the program is `waiting` (its frame is whole), else once the change is a refresh old.
// A damaged window is painted at once, but a new one only once the program has drawn its first
// picture. True when it presented.
bool sdl_present_show(int64_t now_ns, bool waiting);
// Nanoseconds from `now_ns` until a changed picture may be presented (0 if nothing waits for it).
int64_t sdl_present_pending(int64_t now_ns);
