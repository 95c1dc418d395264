// The window's `sharp` look drawn by the processor: the 320 x 200 picture enlarged at an integer scale
// with nearest sampling, and that scaled smoothly to the size on screen, in one pass and only where the
// picture changed. The same picture as a GPU's two textures give.
#pragma once

#include <cstdint>
#include <vector>

// Along one axis: output pixel i shows picture pixel a, mixed with b by weight/256.
struct sharp_tap {
  int16_t a, b;
  uint16_t weight;
};

struct sharp_scale {
  std::vector<sharp_tap> cols, rows;
  std::vector<uint32_t> widened; // each picture row scaled across: 200 rows of cols.size() pixels
};

// A rectangle of the output, in pixels.
struct sharp_area {
  int x, y, w, h;
};

// The smallest integer multiple of `in` pixels at least `out` (at most 16 times): the smooth scale
// then only ever shrinks a little, and never blurs a pixel's edge across more than one screen pixel.
int sharp_prescale(int out, int in);
// Sets the scale for an output of w x h pixels.
void sharp_fit(sharp_scale &s, int w, int h);
// Draws the picture's columns x0..x1 and rows y0..y1 (320 x 200 colour indices, shown through
// `colour`, 32-bit pixels of any byte order) into `out` (`pitch` bytes a row) and returns the part of
// the output that changed. The rows widened by an earlier call are used again, so the first call after
// sharp_fit or a change of `colour` draws the whole picture.
sharp_area sharp_draw(sharp_scale &s, const unsigned char *picture, const uint32_t colour[256],
                      unsigned char *out, int pitch, int x0, int x1, int y0, int y1);
