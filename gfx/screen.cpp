// Screen and pixel primitives over the mode 13h frame buffer.
#include "gfx/screen.h"

#include "gfx/drawmode.h"
#include "pc/pc.h"

#include <cstring>
#include <utility>

unsigned char *const vmem = vga_memory;

void initscrn(int8_t mode) {
  bios_setmode(mode);
}

uint8_t csmode() {
  return static_cast<uint8_t>(bios_getmode());
}

void putpixel(int x, int y, uint8_t colour, int8_t mode) {
  wrap16(x, y);
  if (x < 0 || x >= screen_width || y < 0 || y >= screen_height) return;
  unsigned char *d = vmem + y * screen_width + x;
  for_mode(mode, [=]<int M>() { plot<M>(d, colour); });
}

int8_t getpixel(int x, int y) {
  wrap16(x, y);
  if (x < 0 || x >= screen_width || y < 0 || y >= screen_height) return 0;
  return static_cast<int8_t>(vmem[y * screen_width + x]);
}

void line(int x1, int y1, int x2, int y2, uint8_t colour, int8_t mode) {
  wrap16(x1, y1, x2, y2);
  // Worked in int: a line from one end of the 16-bit range to the other would overflow its lengths.
  const int dx = x2 - x1, dy = y2 - y1;
  const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
  int x = x1, y = y1;
  putpixel(x, y, colour, mode);
  if (adx >= ady) {
    int e = adx >> 1;
    for (int i = 0; i < adx; ++i) {
      e += ady;
      if (e >= adx) {
        e -= adx;
        y += sy;
      }
      x += sx;
      putpixel(x, y, colour, mode);
    }
  } else {
    int e = ady >> 1;
    for (int i = 0; i < ady; ++i) {
      e += adx;
      if (e >= ady) {
        e -= ady;
        x += sx;
      }
      y += sy;
      putpixel(x, y, colour, mode);
    }
  }
}

void box(int x1, int y1, int x2, int y2, int colour, int8_t mode) {
  wrap16(x1, y1, x2, y2);
  // Clamped, not clipped: a corner off the screen moves onto its edge.
  int left = clampto(x1, 0, screen_width - 1), right = clampto(x2, 0, screen_width - 1);
  int top = clampto(y1, 0, screen_height - 1), bottom = clampto(y2, 0, screen_height - 1);
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const auto c = static_cast<unsigned char>(colour);
  const int width = right - left + 1;
  if (mode == mode_transparent) {
    // The outline, written as a copy: colour 0 draws a black frame here.
    fillrow(vmem + top * screen_width + left, c, width);
    fillrow(vmem + bottom * screen_width + left, c, width);
    for (int y = top; y <= bottom; ++y) {
      vmem[y * screen_width + left] = c;
      vmem[y * screen_width + right] = c;
    }
    return;
  }
  // Captured by value, so that the byte stores cannot alias the loop's bounds.
  for_mode(mode, [=]<int M>() {
    for (int y = top; y <= bottom; ++y) {
      unsigned char *d = vmem + y * screen_width + left;
      if constexpr (M == 0) {
        fillrow(d, c, width);
      } else {
        unsigned char *const end = d + width;
        for (; d != end; ++d) plot<M>(d, c);
      }
    }
  });
}

void menubox(int x1, int y1, int x2, int y2) {
  wrap16(x1, y1, x2, y2);
  box(x1 + 1, y1 + 1, x2, y2, 17, mode_transparent);
  box(x1, y1, x2 - 1, y2 - 1, 23, mode_transparent);
  box(x1 + 1, y1 + 1, x2 - 1, y2 - 1, 20, mode_copy);
}

void palette(int16_t c, int8_t r, int8_t g, int8_t b) {
  // Only six bits reach the DAC: 64 gives 0 and -1 gives 63.
  dac_setcolour(c, r & 63, g & 63, b & 63);
}

void cls() {
  std::memset(vmem, 0, screen_width * screen_height);
}
