// The SDL2 backend's mouse: captured while the window has focus, desktop motion turned into mickeys.
#pragma once

// Sensitivity in percent across and up and down.
void sdl_mouse_set_speed(int x_percent, int y_percent);
// The window opened, gained or lost focus.
void sdl_mouse_opened();
void sdl_mouse_focus(bool gained);
// Gives a captured mouse back to the desktop (Ctrl+F10).
void sdl_mouse_release();
// Relative motion in window units, and a button (SDL's numbering: 1 left, 2 middle, 3 right).
void sdl_mouse_motion(int xrel, int yrel);
void sdl_mouse_button(int sdl_button, bool down);
