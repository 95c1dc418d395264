// The pixel-overlap test between two pictures at screen positions.
#include "gfx/touching.h"

#include "gfx/drawmode.h"

#include <algorithm>

int8_t touching(int x1, int y1, const unsigned char *pic1, int x2, int y2, const unsigned char *pic2,
                int8_t mode) {
  wrap16(x1, y1, x2, y2);
  // Sizes as signed bytes, as the original reads them: pictures of up to 127 x 127.
  const int w1 = picwidth_signed(pic1), h1 = picheight_signed(pic1);
  const int w2 = picwidth_signed(pic2), h2 = picheight_signed(pic2);
  // The near test lets rectangles that only meet edge to edge or corner to corner pass.
  if (x1 < x2 - w1 || x1 > x2 + w2 || y1 < y2 - h1 || y1 > y2 + h2) return 0;
  if (mode == 0) return 1;
  if (w1 <= 0 || h1 <= 0 || w2 <= 0 || h2 <= 0) return 0;
  // Only the points inside both rectangles can hold two opaque pixels.
  const int left = std::max(x1, x2), right = std::min(x1 + w1 - 1, x2 + w2 - 1);
  const int top = std::max(y1, y2), bottom = std::min(y1 + h1 - 1, y2 + h2 - 1);
  for (int y = top; y <= bottom; ++y) {
    const unsigned char *p1 = pic1 + 2 + (y - y1) * w1 + (left - x1);
    const unsigned char *p2 = pic2 + 2 + (y - y2) * w2 + (left - x2);
    for (int i = 0; i <= right - left; ++i)
      if (p1[i] != 0 && p2[i] != 0) return 1;
  }
  return 0;
}
