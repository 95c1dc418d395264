// Screen and pixel primitives: the mode 13h frame buffer, video mode switch, draw modes, pixels, lines,
// boxes, bevelled panels, the palette and clearing. Only the toolkit, the margin animation and the
// credits screen write to vmem directly.
//
// Every drawing routine of the toolkit takes plain int coordinates and cuts them to 16 bits inside, as
// the original's 16-bit parameters did.
#pragma once

#include <cstdint>

// The screen's size in pixels; the frame buffer: pixel (x, y) is vmem[y * screen_width + x].
constexpr int screen_width = 320, screen_height = 200;
extern unsigned char *const vmem;

// Draw modes shared by every drawing routine; any other value draws nothing.
enum : int8_t {
  mode_copy = 0,
  mode_xor = 1,
  mode_or = 2,
  mode_and = 3,
  mode_transparent = 4, // skips colour 0 (box: outline only)
  mode_fillempty = 5,   // writes only where the screen is 0
  mode_add = 6,
};

void initscrn(int8_t mode);
uint8_t csmode();
void putpixel(int x, int y, uint8_t colour, int8_t mode);
// The pixel at (x, y), or 0 outside the screen.
int8_t getpixel(int x, int y);
void line(int x1, int y1, int x2, int y2, uint8_t colour, int8_t mode);
// Corners clamped onto the screen, in either order; mode 4 draws the outline in copy mode.
void box(int x1, int y1, int x2, int y2, int colour, int8_t mode);
// The bevelled grey panel: light top and left (23), dark bottom and right (17), inside 20.
void menubox(int x1, int y1, int x2, int y2);
void palette(int16_t c, int8_t r, int8_t g, int8_t b);
void cls();
