// Test support: a tiny client of the X Window System protocol, enough for the window test to close a
// window as a window manager's close button does, to move the pointer, to take the focus away from it
// as another program would, and to read back the window's size and what it shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Opens a connection to display :`display` over its local socket; -1 when it cannot.
int x_connect(int display);
void x_disconnect(int fd);
// Asks the window's owner to close it (WM_DELETE_WINDOW), as the close button of its frame would.
bool x_close_window(int fd, uint32_t window);
// Moves the pointer by (dx, dy) screen pixels, as a mouse would (the server sends motion events).
bool x_move_pointer(int fd, int dx, int dy);
// A window of our own, shown: another program on the desktop. 0 when the server refuses.
uint32_t x_make_window(int fd);
// Gives the keyboard's focus to `window`, as a window manager does when the player clicks it.
bool x_focus(int fd, uint32_t window);
// The window's size inside its border; false (and 0 x 0) when the server refuses.
bool x_window_size(int fd, uint32_t window, int *width, int *height);
// The window's pixels as 0xRRGGBB, row by row; false when the server refuses.
bool x_window_pixels(int fd, uint32_t window, int width, int height, std::vector<uint32_t> &pixels,
                     std::string &why);
