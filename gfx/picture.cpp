// Picture records and PIC files: load, save, capture, draw and restore from a tiled background.
#include "gfx/picture.h"

#include "gfx/clip.h"
#include "gfx/drawmode.h"
#include "gfx/screen.h"
#include "pc/pc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

static char failure[96] = "";

static bool fail(const char *why) {
  std::snprintf(failure, sizeof failure, "%s", why);
  return false;
}

const char *picerror() {
  return failure;
}

int picsize(const unsigned char *picture) {
  return 2 + picwidth_unsigned(picture) * picheight_unsigned(picture);
}

bool loadpic(unsigned char *image, int16_t arraysize, const char *filename) {
  if (arraysize < 2) return fail("has no buffer to go into");
  std::FILE *in = pc_fopen(filename, "rb");
  if (in == nullptr) return fail("cannot be opened");
  unsigned char header[2];
  if (std::fread(header, 1, 2, in) != 2) {
    std::fclose(in);
    image[0] = image[1] = 0;
    return fail("is too short to hold a picture");
  }
  // The header is read unsigned, so that pictures of 128 to 255 pixels load whole; the original read
  // it signed and loaded no pixels of those.
  const int pixels = header[0] * header[1];
  if (pixels > arraysize - 2) {
    // The header stays 0 x 0: a header larger than the buffer would send put past its end.
    std::fclose(in);
    image[0] = image[1] = 0;
    std::snprintf(failure, sizeof failure, "holds a %d x %d picture, more than its %d-byte buffer", header[0],
                  header[1], arraysize);
    return false;
  }
  image[0] = header[0];
  image[1] = header[1];
  const std::size_t got = std::fread(image + 2, 1, static_cast<std::size_t>(pixels), in);
  std::fclose(in);
  if (got != static_cast<std::size_t>(pixels)) return fail("is shorter than its header says");
  return true;
}

bool savepic(const unsigned char *image, int16_t arraysize, const char *filename) {
  std::FILE *out = pc_fopen(filename, "wb");
  if (out == nullptr) return fail("cannot be written");
  const auto bytes = static_cast<std::size_t>(std::max(0, std::min<int>(picsize(image), arraysize)));
  bool ok = std::fwrite(image, 1, bytes, out) == bytes;
  ok = std::fclose(out) == 0 && ok;
  return ok ? true : fail("cannot be written");
}

void get(int x1, int y1, int x2, int y2, unsigned char *picture) {
  wrap16(x1, y1, x2, y2);
  int left = x1, right = x2, top = y1, bottom = y2;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // Sizes are bytes: a wider rectangle would write more pixels than its header says.
  right = std::min(right, left + 254);
  bottom = std::min(bottom, top + 254);
  const int w = right - left + 1, h = bottom - top + 1;
  picture[0] = static_cast<unsigned char>(w);
  picture[1] = static_cast<unsigned char>(h);
  unsigned char *p = picture + 2;
  // The part of each row that lies on the screen; the rest of the row is stored as 0.
  const int on_left = std::max(left, 0), on_right = std::min(right, screen_width - 1);
  for (int y = top; y <= bottom; ++y, p += w) {
    if (y < 0 || y >= screen_height || on_left > on_right) {
      std::memset(p, 0, w);
      continue;
    }
    std::memset(p, 0, on_left - left);
    std::memcpy(p + (on_left - left), vmem + y * screen_width + on_left, on_right - on_left + 1);
    std::memset(p + (on_right - left + 1), 0, right - on_right);
  }
}

void put(int x1, int y1, const unsigned char *picture, int16_t mode) {
  wrap16(x1, y1);
  const int w = picwidth_unsigned(picture), h = picheight_unsigned(picture);
  const cliprect c = onscreen(x1, y1, w, h);
  if (offscreen(c)) return;
  const int n = c.right - c.left + 1;
  // Captured by value, so that the byte stores cannot alias the loop's bounds.
  for_mode(mode, [=]<int M>() {
    const unsigned char *s = picture + 2 + (c.top - y1) * w + (c.left - x1);
    unsigned char *d = vmem + c.top * screen_width + c.left;
    for (int y = c.top; y <= c.bottom; ++y, s += w, d += screen_width) {
      if constexpr (M == 0) {
        copyrow(d, s, n);
      } else {
        for (int i = 0; i < n; ++i) plot<M>(d + i, s[i]);
      }
    }
  });
}

// Copies n tile pixels of row `tilerow` (width tw), starting at column tx, to d, wrapping at the
// tile's edge.
static void tilecopy(unsigned char *d, int n, const unsigned char *tilerow, int tw, int tx) {
  while (n > 0) {
    const int run = std::min(n, tw - tx);
    copyrow(d, tilerow + tx, run);
    d += run;
    n -= run;
    tx = 0;
  }
}

void erasepic(int x1, int y1, const unsigned char *pic, const unsigned char *backg, int8_t mode) {
  wrap16(x1, y1);
  const int w = picwidth_signed(pic), h = picheight_signed(pic);
  const int bw = picwidth_signed(backg), bh = picheight_signed(backg);
  // A tile of no pixels would divide by zero.
  if (w <= 0 || h <= 0 || bw <= 0 || bh <= 0) return;
  const cliprect c = onscreen(x1, y1, w, h);
  if (offscreen(c)) return;
  // Tile row and column stepped along with the screen's, with no division per row.
  const int n = c.right - c.left + 1, tx0 = c.left % bw;
  for (int y = c.top, ty = c.top % bh; y <= c.bottom; ++y, ty = ty + 1 == bh ? 0 : ty + 1) {
    const unsigned char *tilerow = backg + 2 + ty * bw;
    unsigned char *d = vmem + y * screen_width + c.left;
    if (mode == 0) {
      tilecopy(d, n, tilerow, bw, tx0);
      continue;
    }
    // Under the picture's pixels only, in runs that end at the tile's right edge.
    const unsigned char *mask = pic + 2 + (y - y1) * w + (c.left - x1);
    for (int i = 0, tx = tx0; i < n; tx = 0) {
      const int run = std::min(n - i, bw - tx);
      const unsigned char *t = tilerow + tx, *m = mask + i;
      unsigned char *out = d + i;
      // Short runs (a ball) go fastest pixel by pixel, long ones as a blend of whole vectors.
      if (run < 16) {
        for (int k = 0; k < run; ++k)
          if (m[k] != 0) out[k] = t[k];
      } else {
        for (int k = 0; k < run; ++k) {
          const auto ink = static_cast<unsigned char>(-(m[k] != 0));
          out[k] = static_cast<unsigned char>((out[k] & ~ink) | (t[k] & ink));
        }
      }
      i += run;
    }
  }
}

void erase(int x1, int y1, int x2, int y2, int xoffset, int yoffset, const unsigned char *pic) {
  wrap16(x1, y1, x2, y2, xoffset, yoffset);
  const int w = picwidth_unsigned(pic), h = picheight_unsigned(pic);
  if (w == 0 || h == 0) return;
  int left = x1, right = x2, top = y1, bottom = y2;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  left = clampto(left, 0, screen_width - 1);
  right = clampto(right, 0, screen_width - 1);
  top = clampto(top, 0, screen_height - 1);
  bottom = clampto(bottom, 0, screen_height - 1);
  // The offsets should not be negative; a negative one is taken modulo the tile rather than read
  // before its start.
  const int tx0 = ((left + xoffset) % w + w) % w;
  for (int y = top, ty = ((top + yoffset) % h + h) % h; y <= bottom; ++y, ty = ty + 1 == h ? 0 : ty + 1)
    tilecopy(vmem + y * screen_width + left, right - left + 1, pic + 2 + ty * w, w, tx0);
}
