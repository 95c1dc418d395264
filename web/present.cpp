// The page's picture. host.js gives the canvas, which the browser's compositor enlarges to the size on
// screen, and the display's refresh, timed while the page loaded; a changed frame goes on the canvas
// as in the window: at most once a refresh, when the program has drawn it and waits, or once the
// change is a refresh old. Its changed rows (host/frames finds them) are turned into RGBA pixels here,
// the whole frame after a change of the DAC.
#include "web/present.h"

#include "host/frames.h"
#include "pc/backend.h"
#include "pc/pc.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <emscripten.h>

// clang-format off
// The display's refresh in milliseconds.
EM_JS(double, web_refresh_ms, (), { return tiptoo.refresh_ms(); });
// Puts the part x, y, w, h of the 320 x 200 RGBA pixels at `rgba` on the canvas.
EM_JS(void, web_present, (const uint32_t *rgba, int x, int y, int w, int h), {
  tiptoo.present(HEAPU8.buffer, rgba, x, y, w, h);
});
// Tells the page that the first pixel that is not black went on the canvas.
EM_JS(void, web_first_light, (), { tiptoo.first_light(); });
// clang-format on

static unsigned char seen[64000]; // the frame buffer at the last look
static uint32_t seen_palette;
static unsigned char shown[64000]; // the frame buffer as the canvas shows it
static uint32_t shown_palette;
static bool pending, whole = true;
static int64_t pending_ns = INT64_MIN / 2; // when the frame first changed since the canvas took one
static int64_t shown_ns = INT64_MIN / 2;   // when the last frame went on the canvas
static bool lit;                           // a pixel that is not black has gone on the canvas
static uint32_t rgba[64000];               // the canvas's pixels, as RGBA bytes in memory
static uint32_t colour[256];               // the DAC's colours, the same way
static const int most_bands = 8;           // the runs of changed rows turned into pixels

// Whether the frame buffer differs from `was`, eight bytes at a time: the program looks at every
// poll, and the C library here compares byte by byte.
static bool differs(const unsigned char *was) {
  for (int i = 0; i < 64000; i += 8) {
    uint64_t a, b;
    std::memcpy(&a, was + i, 8);
    std::memcpy(&b, vga_memory + i, 8);
    if (a != b) return true;
  }
  return false;
}

bool present_look(int64_t now) {
  uint32_t palette = pc_host_palette_generation();
  if (palette == seen_palette && !differs(seen)) return false;
  std::memcpy(seen, vga_memory, sizeof seen);
  seen_palette = palette;
  if (!pending) pending_ns = now;
  pending = true;
  return true;
}

bool present_pending() {
  return pending;
}

void present_whole() {
  whole = pending = true;
  pending_ns = INT64_MIN / 2;
}

int64_t present_wait_ns(int64_t now) {
  return std::max<int64_t>(0, shown_ns + static_cast<int64_t>(web_refresh_ms() * 1e6) - now);
}

bool present_show(int64_t now, bool waiting) {
  if (!pending || present_wait_ns(now) > 0) return false;
  // a frame half drawn is not shown: the program goes on drawing it between its looks at the clock
  if (!waiting && now - pending_ns < static_cast<int64_t>(web_refresh_ms() * 1e6)) return false;
  pending = false;
  uint32_t palette = pc_host_palette_generation();
  frame_band bands[most_bands];
  int count;
  if (whole || palette != shown_palette) {
    unsigned char rgb[256][3];
    pc_host_palette_rgb(rgb);
    for (int i = 0; i < 256; i++) colour[i] = 0xff000000u | rgb[i][2] << 16 | rgb[i][1] << 8 | rgb[i][0];
    bands[0] = {0, 319, 0, 199};
    count = 1;
  } else {
    count = frame_changes(shown, vga_memory, bands, most_bands);
  }
  // the canvas takes the box around them in one go: the rows between are as they were
  frame_band box = {319, 0, 199, 0};
  for (int i = 0; i < count; i++) {
    const frame_band &b = bands[i];
    for (int y = b.y0; y <= b.y1; y++)
      for (int x = b.x0; x <= b.x1; x++) rgba[y * 320 + x] = colour[vga_memory[y * 320 + x]];
    box = {std::min(box.x0, b.x0), std::max(box.x1, b.x1), std::min(box.y0, b.y0), std::max(box.y1, b.y1)};
  }
  // Until a pixel is lit the canvas stays black, as host.js shows it: the first frame put there is
  // the first with something to see, and no black one before it holds it back by a refresh.
  bool first_light = false;
  for (int i = 0; i < count && !lit; i++)
    for (int y = bands[i].y0; y <= bands[i].y1 && !lit; y++)
      for (int x = bands[i].x0; x <= bands[i].x1 && !lit; x++)
        lit = first_light = (rgba[y * 320 + x] & 0xffffff) != 0;
  std::memcpy(shown, vga_memory, sizeof shown);
  shown_palette = palette;
  whole = false;
  if (!lit || count == 0) return false;
  web_present(rgba, box.x0, box.y0, box.x1 - box.x0 + 1, box.y1 - box.y0 + 1);
  shown_ns = now;
  if (first_light) web_first_light();
  return true;
}
