// Text in the current font: glyphs drawn as pictures of one colour, pen moved by control characters.
#include "gfx/text.h"

#include "gfx/clip.h"
#include "gfx/drawmode.h"
#include "gfx/font.h"
#include "gfx/picture.h"
#include "gfx/screen.h"

#include <algorithm>

void putfont(int x1, int y1, uint8_t picnum, uint8_t colour, int8_t mode) {
  wrap16(x1, y1);
  if (font == nullptr || font[picnum] == nullptr) return;
  const unsigned char *glyph = font[picnum];
  const int w = picwidth_unsigned(glyph), h = picheight_unsigned(glyph);
  // A signed remainder: 7 draws as 0, 9 as 2, and a negative mode draws nothing.
  const int m = mode % 7;
  const cliprect c = onscreen(x1, y1, w, h);
  if (offscreen(c)) return;
  const int n = c.right - c.left + 1;
  // Captured by value: a store through a byte pointer could alias anything captured by reference, and
  // the loops would then reload it for every pixel.
  for_mode(m, [=]<int M>() {
    const unsigned char *s = glyph + 2 + (c.top - y1) * w + (c.left - x1);
    unsigned char *d = vmem + c.top * screen_width + c.left;
    for (int y = c.top; y <= c.bottom; ++y, s += w, d += screen_width) {
      for (int i = 0; i < n; ++i) {
        // The glyph's bit as a byte mask, so that the row runs without a branch per pixel.
        const auto ink = static_cast<unsigned char>(-(s[i] != 0));
        // Mode 4 tests the glyph's bit, not the colour: colour 0 writes black ink.
        if constexpr (M == 4)
          d[i] = static_cast<unsigned char>((d[i] & ~ink) | (colour & ink));
        else
          plot<M>(d + i, colour & ink);
      }
    }
  });
}

void drawtext(int x, int y, const char *string, uint8_t colour, int8_t mode) {
  // The pen in 16 bits, as the original kept it.
  int16_t px = static_cast<int16_t>(x), py = static_cast<int16_t>(y);
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(string); *p != 0; ++p) {
    switch (*p) {
    case 8:
      px = static_cast<int16_t>(px - xfontsize);
      break;
    case 9:
      px = static_cast<int16_t>(px + 4 * xfontsize);
      break;
    case 10:
      py = static_cast<int16_t>(py + yfontsize);
      break;
    case 11:
      py = static_cast<int16_t>(py + 4 * yfontsize);
      break;
    case 13:
      px = static_cast<int16_t>(x);
      py = static_cast<int16_t>(py + yfontsize);
      break;
    default:
      putfont(px, py, *p, colour, mode);
      px = static_cast<int16_t>(px + xfontsize);
      break;
    }
  }
}
