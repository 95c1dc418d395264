// The soak: the real game played for a long time by a bot that steers the pad under the lowest falling
// ball, through every level of our LEVELS.DAT, over the headless PC's virtual time. Checks that every
// count stays within its array each tick, the score only grows within a game, and memory stays flat.
//
// The bot is a backend of its own (pc/backend.h is the boundary every backend plugs into): it wraps
// the headless backend's poll and, at each new tick, reads the game state and answers with mouse
// motion, buttons and keys through the same pc_host_* calls a window's events take. So the program
// runs unchanged and carries no test code, while the bot still reacts to what happens, which a
// script written in advance cannot.
//
// TIPTOO_SOAK_TICKS sets the length (default 500,000 ticks, about 7.6 hours of play); the figures
// (ticks per second, memory) are printed at the end. docs/hardening.md has the long run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>
#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (its header does not come with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "game/loop.h"
#include "game/state.h"
#include "gfx/font.h"
#include "headless/headless.h"
#include "pc/backend.h"
#include "pc/pc.h"
#include "host/png.h"

namespace {

// A line of /proc/self/status in kB ("VmRSS", "VmHWM"), 0 when there is none.
long status_kb(const char *field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  std::string key = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.compare(0, key.size(), key) == 0) return std::atol(line.c_str() + key.size());
  return 0;
}

// Bytes the program holds on the heap now. Under AddressSanitizer freed blocks wait in its quarantine
// and the resident size grows with them, so the heap in use is what shows a leak or a pile-up.
long heap_in_use() {
#if defined(__SANITIZE_ADDRESS__)
  return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
  return static_cast<long>(mallinfo2().uordblks);
#endif
}

struct soakstate {
  uint32_t first = 0;      // the tick the run started at
  uint32_t target = 0;     // the tick to stop at
  uint32_t lasttick = 0;   // the tick the bot last acted on
  uint32_t levelstart = 0; // the tick the current level started at
  int16_t level = -1;      // the level the bot saw last
  uint32_t lastscore = 0;  // the score at the bot's last look, within one game
  bool held = false;       // the left button is down
  bool stopping = false;   // Esc typed: the run is over
  int levelsseen = 0;      // levels started
  int tabs = 0;            // levels ended by Tab
  int maxlevel = -1;       // the highest level played
  long rss_warm = 0;       // VmRSS (kB) after the first tenth of the run
  long heap_warm = 0;      // heap in use (bytes) then
  long heap_peak = 0;      // and the most it held at any look after that
  std::string fault;       // the first state that was not sane
};
soakstate soak;

const uint32_t tab_after = 6000; // ticks (5.5 minutes of play) before Tab ends a level

void check(bool ok, const char *what) {
  if (!ok && soak.fault.empty())
    soak.fault = std::string(what) + " at tick " + std::to_string(soak.lasttick) + " (level " +
                 std::to_string(current_level) + ")";
}

void check_state() {
  check(numballs >= 0 && numballs <= maxballs, "numballs outside the ball array");
  check(numbricks >= 0 && numbricks <= maxbricks, "numbricks outside the brick array");
  check(breakables <= numbricks, "more breakable bricks than bricks");
  check(numshots >= 0 && numshots <= maxshots, "numshots outside the shot array");
  check(lives >= -1 && lives <= 7, "lives outside -1 to 7");
  check(widepad >= 0 && widepad <= 6, "widepad outside 0 to 6");
  check(pilltype >= -3 && pilltype <= 5, "pilltype outside -3 to 5");
  check(pillpictype >= 0 && pillpictype <= 7, "pillpictype outside 0 to 7");
  check(ballspeed >= 2 && ballspeed <= 6, "ballspeed outside 2 to 6");
  check(padx >= 29 && padx + xpadsize <= 189, "the pad left the playfield");
  for (int i = 0; i < numballs; i++) check(ball[i].type <= 5, "a ball picture outside 0 to 5");
  for (int i = 0; i < numbricks; i++) check(brick[i].type <= 9, "a brick type outside 0 to 9");
  check(score >= soak.lastscore, "the score went down");
  soak.lastscore = score;
}

// The bot's turn, once a tick: where is the lowest ball coming down, and where is the pad.
void bot() {
  soak.lasttick = pc_host_ticks();
  if (soak.stopping) return;
  check_state();
  if (current_level != soak.level) {
    soak.level = current_level;
    soak.levelstart = soak.lasttick;
    soak.levelsseen++;
    if (current_level > soak.maxlevel) soak.maxlevel = current_level;
  }
  if (soak.rss_warm == 0 && soak.lasttick - soak.first >= (soak.target - soak.first) / 10) {
    soak.rss_warm = status_kb("VmRSS");
    soak.heap_warm = heap_in_use();
  }
  if (soak.rss_warm != 0 && heap_in_use() > soak.heap_peak) soak.heap_peak = heap_in_use();
  // TIPTOO_SOAK_SHOTS=folder: a picture of the playfield every 5,000 ticks, to look at.
  static const char *shots = std::getenv("TIPTOO_SOAK_SHOTS");
  if (shots && (soak.lasttick - soak.first) % 5000 == 0) {
    unsigned char palette[256][3];
    pc_host_palette_rgb(palette);
    std::string why;
    png_write(std::string(shots) + "/soak-" + std::to_string(soak.lasttick - soak.first) + ".png", vga_memory,
              320, 200, palette, why);
  }
  if (soak.lasttick >= soak.target) {
    soak.stopping = true;
    pc_send({event_keystroke, 27, 0x01});
    return;
  }
  if (soak.lasttick - soak.levelstart > tab_after) {
    soak.levelstart = soak.lasttick; // once; the level ends at the next frame
    soak.tabs++;
    pc_send({event_keystroke, 9, 0x0f});
  }
  // A waiting ball, a held one or the guns want the button: press and release on alternate ticks,
  // which also lets the start-of-game wait see it up.
  bool held_ball = false;
  for (int i = 0; i < numballs; i++) held_ball = held_ball || ball[i].stuck != 0;
  bool want = (attatched != 0 || held_ball || gotguns != 0) && !soak.held;
  if (want != soak.held) pc_send({event_button, 0, want});
  soak.held = want;
  if (attatched != 0) return; // the start-of-game wait needs the mouse still
  int best = -1;
  for (int i = 0; i < numballs; i++)
    if (ball[i].yi > 0 && (best < 0 || ball[i].y > ball[best].y)) best = i;
  if (best < 0) return;
  // Aim a little off the pad's middle, to the side the ball comes from, so it does not bounce
  // straight up for ever.
  int target = ball[best].x + (ball[best].xi > 0 ? -3 : 3);
  int centre = padx + xpadsize / 2;
  int dx = target - centre;
  if (dx > 40) dx = 40;
  if (dx < -40) dx = -40;
  if (dx != 0) pc_send({event_motion, dx, 0});
}

const host_backend *headless = nullptr;
void bot_poll() {
  headless->poll();
  if (pc_host_ticks() != soak.lasttick) bot();
}
void bot_wait(int64_t ns) {
  headless->wait_ns(ns);
}

} // namespace

TEST(hardening_soak, bot_plays_every_level_and_the_state_stays_sane) {
  const char *env = std::getenv("TIPTOO_SOAK_TICKS");
  soak = {};
  const uint32_t length = env ? static_cast<uint32_t>(std::strtoul(env, nullptr, 10)) : 500000;
  headless = headless_backend();
  host_backend b = *headless;
  b.poll = bot_poll;
  b.wait_ns = bot_wait;
  host_set_backend(&b);
  const std::string before = pc_datadir();
  pc_setdir(TIPTOO_DATA_DIR);
  std::FILE *f = pc_fopen("LEVELS.DAT", "rb");
  ASSERT_NE(f, nullptr);
  numlevels = static_cast<int8_t>(std::fgetc(f));
  std::fclose(f);
  ASSERT_GT(numlevels, 0);
  ASSERT_EQ(load_font("11X12.BLF"), 1);

  auto start = std::chrono::steady_clock::now();
  const uint32_t first_tick = pc_host_ticks();
  soak.first = soak.lasttick = first_tick;
  soak.target = first_tick + length;
  int games = 0;
  int16_t continuing = 0;
  while (!soak.stopping) {
    // Continuing after the lives ran out, as answering Y does; from level 0 after the last level.
    soak.lastscore = 0;
    score = 0;
    quitting = 0;
    play_game(continuing);
    games++;
    ASSERT_EQ(quitting == 0, !soak.stopping) << "the game ended by itself: " << soak.fault;
    continuing = current_level < numlevels ? 1 : 0;
    check_state();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const uint32_t ticks = pc_host_ticks() - first_tick;
  unload_font();
  host_set_backend(headless);
  pc_setdir(before);

  const long rss_end = status_kb("VmRSS"), hwm = status_kb("VmHWM");
  std::printf(
      "soak: %u ticks in %.1f s (%.0f ticks a second), %d games, %d level starts, levels 1 to %d "
      "reached, %d ended by Tab; heap in use %ld bytes after a tenth, at most %ld after; VmRSS %ld kB after "
      "a tenth, %ld kB at the end, VmHWM %ld kB\n",
      ticks, seconds, ticks / seconds, games, soak.levelsseen, soak.maxlevel + 1, soak.tabs, soak.heap_warm,
      soak.heap_peak, soak.rss_warm, rss_end, hwm);
  EXPECT_EQ(soak.fault, "");
  EXPECT_GE(ticks, length);
  // Every level was played (a run long enough to get round them: Tab ends each within tab_after).
  if (length >= static_cast<uint32_t>(numlevels) * (tab_after + 200)) {
    EXPECT_EQ(soak.maxlevel + 1, numlevels);
  }
  // Flat: nothing the game allocates piles up from level to level (a little slack for what a frame
  // holds for a moment).
  EXPECT_GT(soak.heap_warm, 0);
  EXPECT_LT(soak.heap_peak - soak.heap_warm, 256 * 1024) << "bytes of heap grown since the first tenth";
}
