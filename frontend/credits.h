// The credits screen: twelve lines scrolling up in XOR over a slanted checkerboard. Reads the
// console keyboard, the mouse buttons and the tick; writes the frame buffer directly for the pattern;
// swaps the current font.
#pragma once

#include <cstdint>

constexpr int numcredits = 12, spacing = 40;

// Shows the credits until a key or a mouse button; leaves the pattern on the screen.
void show_credits();

// The pattern's colour at screen pixel (dx, dy): 14 or 0.
uint8_t credits_pattern(unsigned dx, unsigned dy);
// The twelve lines' tops after one more frame of the scroll: each line rises a pixel, and one that has
// left the top (above -yfontsize) goes back behind the line before it (line 0 behind line 11).
void scroll_credits(int16_t cy[numcredits], int16_t yfontsize);
