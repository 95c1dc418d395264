// The SDL2 backend's window: opened by the switch to mode 19, sized for the desktop, fullscreen on
// Alt+Enter. Only the other sdl_*.cpp files use it.
#pragma once

#include <cstdint>

// Before SDL's video starts: names the window's class after the desktop entry, and readies X's error
// handler for the window's close.
void sdl_window_ready_desktop();
// `scale_mode` is one of settings.h's scale modes. The window opens as a window; full screen follows
// once the presenter has its renderer (which may make the window anew).
bool sdl_window_open(int scale_mode, const char **why);
// After the window's first present: its least size, 320 x 240.
void sdl_window_shown();
void sdl_window_close();
bool sdl_window_is_open();
// SDL's id of the window, for the presenter and the mouse (0 while closed).
uint32_t sdl_window_id();
bool sdl_window_fullscreen();
void sdl_window_toggle_fullscreen();
// The title's own words, "Tiptoo!" until the program names itself otherwise.
void sdl_window_set_title(const char *title);
// The title says how to free the mouse while the game has it.
void sdl_window_show_captured(bool captured);
// Shows `text` after the title for a few seconds from `now_ns`; the poll takes it away when they pass.
void sdl_window_tell(const char *text, int64_t now_ns);
void sdl_window_title_poll(int64_t now_ns);
// The rectangle of the window that shows the 320 x 200 picture as the player chose to scale it (the
// rest is black border), in the pixels of a window `pixels_w` x `pixels_h` of them; its size in the
// window's own units, the desktop pointer's.
void sdl_window_picture(int pixels_w, int pixels_h, int *x, int *y, int *w, int *h);
void sdl_window_picture_points(int *w, int *h);
void sdl_window_size(int *w, int *h);
