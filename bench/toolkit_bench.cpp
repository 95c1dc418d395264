// The toolkit's drawing routines in the sizes the game draws them, each beside a plain memcpy or
// memset of the same number of bytes: the ratio of the two shows how near a routine runs to memory speed.
#include "gfx/font.h"
#include "gfx/picture.h"
#include "gfx/screen.h"
#include "gfx/text.h"
#include "gfx/touching.h"
#include "headless/headless.h"
#include "pc/backend.h"
#include "pc/pc.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

using bytes = std::vector<unsigned char>;

// The drawing runs on the PC's memory; the PC runs headless, on virtual time.
static const bool headless_chosen = (host_set_backend(headless_backend()), true);

// A w x h picture whose pixels run through the colours, with clear corners like the game's sprites.
static bytes sprite(int w, int h) {
  bytes pic(2 + w * h);
  pic[0] = static_cast<unsigned char>(w), pic[1] = static_cast<unsigned char>(h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const bool corner = (i == 0 || i == w - 1) && (j == 0 || j == h - 1);
      pic[2 + j * w + i] = corner ? 0 : static_cast<unsigned char>(1 + (i * 7 + j * 13) % 255);
    }
  return pic;
}

static const bytes brick = sprite(16, 6), ball = sprite(5, 5), tile = sprite(63, 63);
static const bytes *const pictures[] = {&brick, &ball, &tile};

// Screen and source buffers for the baselines.
static unsigned char from[64000], to[64000];

using benchclock = std::chrono::steady_clock;

// Seconds that one memcpy (or memset) of n bytes takes here, timed over 20 ms of runs.
static double baseline_seconds(int n, bool copy) {
  const auto start = benchclock::now();
  long runs = 0;
  double elapsed = 0;
  do {
    for (int i = 0; i < 1000; ++i) {
      if (copy)
        std::memcpy(to, from, static_cast<std::size_t>(n));
      else
        std::memset(to, 20, static_cast<std::size_t>(n));
      benchmark::ClobberMemory();
    }
    runs += 1000;
    elapsed = std::chrono::duration<double>(benchclock::now() - start).count();
  } while (elapsed < 0.02);
  return elapsed / static_cast<double>(runs);
}

// Reports the bytes drawn and how many times longer than a plain memcpy or memset of them one
// iteration took ("x_memcpy", "x_memset"); `start` is when the timed loop began.
static void against(benchmark::State &state, int n, bool copy, benchclock::time_point start) {
  const double loop = std::chrono::duration<double>(benchclock::now() - start).count();
  state.SetBytesProcessed(state.iterations() * n);
  if (n == 0 || state.iterations() == 0) return;
  const double each = loop / static_cast<double>(state.iterations());
  state.counters[copy ? "x_memcpy" : "x_memset"] = each / baseline_seconds(n, copy);
}

static void memcpy_bytes(benchmark::State &state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    std::memcpy(to, from, n);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(memcpy_bytes)->Arg(16 * 6)->Arg(5 * 5)->Arg(63 * 63)->Arg(160 * 160)->Arg(26 * 11 * 12);

static void memset_bytes(benchmark::State &state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    std::memset(to, 20, n);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(memset_bytes)->Arg(160 * 160)->Arg(26 * 11 * 12);

// put: picture 0 brick, 1 ball, 2 tile; modes 0, 4 and 5 over a screen that is half empty.
static void put_picture(benchmark::State &state) {
  const bytes &pic = *pictures[state.range(0)];
  const auto mode = static_cast<int16_t>(state.range(1));
  for (int k = 0; k < 64000; ++k) vga_memory[k] = (k / 7) % 2 ? 0 : 9;
  const auto start = benchclock::now();
  for (auto _ : state) {
    put(100, 50, pic.data(), mode);
    benchmark::ClobberMemory();
  }
  against(state, pic[0] * pic[1], true, start);
}
BENCHMARK(put_picture)->ArgsProduct({{0, 1, 2}, {0, 4, 5}})->ArgNames({"pic", "mode"});

// erasepic of the ball (mode 1, under its pixels, as the game erases balls) and the brick (mode 0).
static void erasepic_picture(benchmark::State &state) {
  const bytes &pic = *pictures[state.range(0)];
  const auto mode = static_cast<int8_t>(state.range(1));
  const auto start = benchclock::now();
  for (auto _ : state) {
    erasepic(100, 50, pic.data(), tile.data(), mode);
    benchmark::ClobberMemory();
  }
  against(state, pic[0] * pic[1], true, start);
}
BENCHMARK(erasepic_picture)->Args({1, 1})->Args({0, 0})->Args({0, 1})->ArgNames({"pic", "mode"});

// erase of the whole playfield interior, 160 x 160, from the 63 x 63 tile.
static void erase_playfield(benchmark::State &state) {
  const auto start = benchclock::now();
  for (auto _ : state) {
    erase(29, 19, 188, 178, 0, 0, tile.data());
    benchmark::ClobberMemory();
  }
  against(state, 160 * 160, true, start);
}
BENCHMARK(erase_playfield);

// box over the playfield interior in copy, XOR and add.
static void box_playfield(benchmark::State &state) {
  const auto mode = static_cast<int8_t>(state.range(0));
  const auto start = benchclock::now();
  for (auto _ : state) {
    box(29, 19, 188, 178, 20, mode);
    benchmark::ClobberMemory();
  }
  against(state, 160 * 160, false, start);
}
BENCHMARK(box_playfield)->Arg(0)->Arg(1)->Arg(6)->ArgName("mode");

// drawtext of a 26-character line in an 11 x 12 font built here, in modes 0 and 4.
static void drawtext_line(benchmark::State &state) {
  static unsigned char glyphs[256][2 + 11 * 12];
  static unsigned char *table[256];
  for (int c = 0; c < 256; ++c) {
    glyphs[c][0] = 11, glyphs[c][1] = 12;
    for (int k = 0; k < 11 * 12; ++k) glyphs[c][2 + k] = ((c * 31 + k * 17) % 5) < 2;
    table[c] = glyphs[c];
  }
  font = table, xfontsize = 11, yfontsize = 12;
  const auto mode = static_cast<int8_t>(state.range(0));
  const auto start = benchclock::now();
  for (auto _ : state) {
    drawtext(10, 100, "SCORE 0012345   LIVES 3 LV", 15, mode);
    benchmark::ClobberMemory();
  }
  font = nullptr;
  against(state, 26 * 11 * 12, false, start);
}
BENCHMARK(drawtext_line)->Arg(0)->Arg(4)->ArgName("mode");

// touching: the pixel test of a ball lying wholly on a brick, with a ball whose pixels are all clear so
// that every one of the 25 shared points is looked at (the slowest case: no early hit), and a pair
// that the near test turns away.
static void touching_ball_brick(benchmark::State &state) {
  const bool near = state.range(0) != 0;
  bytes hollow = ball;
  std::fill(hollow.begin() + 2, hollow.end(), 0);
  const auto start = benchclock::now();
  for (auto _ : state) {
    benchmark::DoNotOptimize(touching(near ? 105 : 200, 51, hollow.data(), 100, 50, brick.data(), 1));
  }
  against(state, near ? 25 : 0, true, start);
}
BENCHMARK(touching_ball_brick)->Arg(1)->Arg(0)->ArgName("near");
