// The window's `sharp` look drawn by the processor. Each output pixel mixes at most two picture pixels
// across and two down, so each changed picture row is widened once into a row of the output's width,
// and each output row is a copy of one widened row or a mix of two.
#include "host/sharp.h"

#include <algorithm>
#include <cstring>

int sharp_prescale(int out, int in) {
  return std::clamp((out + in - 1) / in, 1, 16);
}

// What a GPU's two steps give at output pixel i of n: the pre-scaled picture (`in` pixels times its
// scale) sampled linearly at the pixel's centre, edges clamped; a and b are the picture pixels under
// the two pre-scaled pixels around the sample.
static void fit_axis(std::vector<sharp_tap> &taps, int n, int in) {
  int64_t scale = sharp_prescale(n, in), big = in * scale;
  taps.resize(n);
  for (int i = 0; i < n; i++) {
    int64_t u = std::max<int64_t>(0, (2 * i + 1) * big * 256 / (2 * n) - 128); // in 256ths of a pixel
    int64_t left = u >> 8, right = std::min(left + 1, big - 1);
    sharp_tap &t = taps[i];
    t.a = static_cast<int16_t>(left / scale);
    t.b = static_cast<int16_t>(right / scale);
    t.weight = t.a == t.b ? 0 : static_cast<uint16_t>(u & 255);
  }
}

void sharp_fit(sharp_scale &s, int w, int h) {
  fit_axis(s.cols, w, 320);
  fit_axis(s.rows, h, 200);
  s.widened.assign(static_cast<size_t>(w) * 200, 0);
}

// p and q mixed, q by weight/256, in each of the four bytes.
static uint32_t mix(uint32_t p, uint32_t q, uint32_t weight) {
  uint32_t keep = 256 - weight;
  uint32_t low = ((p & 0xff00ff) * keep + (q & 0xff00ff) * weight + 0x800080) >> 8 & 0xff00ff;
  uint32_t high = ((p >> 8 & 0xff00ff) * keep + (q >> 8 & 0xff00ff) * weight + 0x800080) & 0xff00ff00;
  return low | high;
}

// The first and last output pixel whose taps reach into picture pixels first..last (taps run in order).
static void reach(const std::vector<sharp_tap> &taps, int first, int last, int *from, int *to) {
  int n = static_cast<int>(taps.size());
  *from = 0;
  while (*from < n && taps[*from].b < first) ++*from;
  *to = n - 1;
  while (*to >= 0 && taps[*to].a > last) --*to;
}

sharp_area sharp_draw(sharp_scale &s, const unsigned char *picture, const uint32_t colour[256],
                      unsigned char *out, int pitch, int x0, int x1, int y0, int y1) {
  int w = static_cast<int>(s.cols.size());
  int from_x, to_x, from_y, to_y;
  reach(s.cols, x0, x1, &from_x, &to_x);
  reach(s.rows, y0, y1, &from_y, &to_y);
  if (from_x > to_x || from_y > to_y) return {0, 0, 0, 0};
  for (int y = y0; y <= y1; y++) {
    const unsigned char *src = picture + y * 320;
    uint32_t *row = s.widened.data() + static_cast<size_t>(y) * w;
    for (int x = from_x; x <= to_x; x++) {
      const sharp_tap &t = s.cols[x];
      row[x] = t.weight ? mix(colour[src[t.a]], colour[src[t.b]], t.weight) : colour[src[t.a]];
    }
  }
  for (int y = from_y; y <= to_y; y++) {
    const sharp_tap &t = s.rows[y];
    uint32_t *dst = reinterpret_cast<uint32_t *>(out + static_cast<size_t>(y) * pitch);
    const uint32_t *a = s.widened.data() + static_cast<size_t>(t.a) * w;
    const uint32_t *b = s.widened.data() + static_cast<size_t>(t.b) * w;
    if (!t.weight)
      std::memcpy(dst + from_x, a + from_x, (to_x - from_x + 1) * sizeof(uint32_t));
    else
      for (int x = from_x; x <= to_x; x++) dst[x] = mix(a[x], b[x], t.weight);
  }
  return {from_x, from_y, to_x - from_x + 1, to_y - from_y + 1};
}
