// The window's presenter without a GPU: one frame of the 320 x 200 picture drawn into the window's
// pixels at the sizes players see, beside a plain memcpy of the window's bytes. "x_memcpy" is how many
// times longer the frame takes than that copy, which every present costs at least once more on its
// way to the screen.
#include "host/sharp.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

using benchclock = std::chrono::steady_clock;

// The window: `sizes` row i is width and height; picture: the credits' checks with text-like noise.
static const int sizes[][2] = {{1152, 864}, {1440, 1080}, {1920, 1440}};
static unsigned char picture[64000];
static uint32_t colour[256];

static void make_picture() {
  for (int i = 0; i < 64000; i++) {
    int x = i % 320, y = i / 320;
    picture[i] = static_cast<unsigned char>(((x / 80) ^ (y / 80)) & 1 ? 14 : (x * y) % 7 == 0 ? 15 : 0);
  }
  for (int i = 0; i < 256; i++) colour[i] = 0xff000000u | (i * 7 % 256) << 16 | (i * 13 % 256) << 8 | i;
}

// Seconds one memcpy of n bytes takes here, timed over 50 ms of runs.
static double memcpy_seconds(size_t n) {
  std::vector<unsigned char> from(n, 1), to(n);
  long runs = 0;
  double elapsed = 0;
  for (auto start = benchclock::now(); elapsed < 0.05; runs++) {
    std::memcpy(to.data(), from.data(), n);
    benchmark::ClobberMemory();
    elapsed = std::chrono::duration<double>(benchclock::now() - start).count();
  }
  return elapsed / static_cast<double>(runs);
}

// The part of the picture drawn again: 0 the whole (a new screen, the palette changed, the window
// resized), 1 a ball's box (a moving ball or pointer), 2 a band of rows (the pad).
static void present_frame(benchmark::State &state) {
  const int w = sizes[state.range(0)][0], h = sizes[state.range(0)][1];
  const int part = static_cast<int>(state.range(1));
  const int box[3][4] = {{0, 319, 0, 199}, {100, 106, 60, 66}, {40, 200, 180, 189}};
  make_picture();
  sharp_scale s;
  sharp_fit(s, w, h);
  std::vector<uint32_t> window(static_cast<size_t>(w) * h);
  auto *out = reinterpret_cast<unsigned char *>(window.data());
  sharp_draw(s, picture, colour, out, w * 4, 0, 319, 0, 199);
  const int *b = box[part];
  const auto start = benchclock::now();
  for (auto _ : state) {
    sharp_draw(s, picture, colour, out, w * 4, b[0], b[1], b[2], b[3]);
    benchmark::ClobberMemory();
  }
  const double each = std::chrono::duration<double>(benchclock::now() - start).count() /
                      static_cast<double>(state.iterations());
  state.counters["x_memcpy"] = each / memcpy_seconds(window.size() * 4);
}
BENCHMARK(present_frame)->ArgsProduct({{0, 1, 2}, {0, 1, 2}})->ArgNames({"size", "part"});
