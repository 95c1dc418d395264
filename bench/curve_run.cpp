// The bot's seat at the PC: after every frame the game draws, the backend's poll shows the bot what
// is on the playfield and passes its mouse on, counts the lives and the levels, and ends a level that
// outlasts the cap.
#include "bench/curve_run.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bench/curve_bot.h"
#include "game/datacheck.h"
#include "game/geometry.h"
#include "game/level.h"
#include "game/loop.h"
#include "game/state.h"
#include "gfx/font.h"
#include "gfx/picture.h"
#include "gfx/screen.h"
#include "headless/headless.h"
#include "input/mouse.h"
#include "pc/backend.h"
#include "pc/pc.h"

namespace {

host_backend seat;
gameplan plan;
gameresult *out;
botstate bot;
bool playing, held, tabbed;
uint16_t count_seen;
int level = -1, lives_seen;
uint32_t level_start, level_frames;
unsigned char first_frame[sizeof vga_memory];

view look() {
  view v{};
  v.numballs = numballs;
  for (int i = 0; i < numballs; i++)
    v.ball[i] = {ball[i].x, ball[i].y, ball[i].xi, ball[i].yi, ball[i].stuck != 0};
  v.ballw = picwidth_signed(ballpic[0]);
  v.ballh = picheight_signed(ballpic[0]);
  v.ballspeed = ballspeed;
  v.numbricks = numbricks;
  v.breakables = breakables;
  for (int n = 0; n < numbricks; n++) {
    const unsigned char *p = brickpic[brick[n].type];
    v.brick[n] = {brick[n].x, brick[n].y, picwidth_signed(p), picheight_signed(p),
                  breakable(brick[n].type) != 0};
  }
  v.padx = padx, v.pady = pady, v.padw = xpadsize;
  v.waiting = attatched != 0;
  v.guns = gotguns != 0;
  v.pill = pilltype != -1;
  if (v.pill) {
    v.pillx = pillx, v.pilly = pilly;
    v.pillw = picwidth_signed(pill[pillpictype]);
    v.pillh = picheight_signed(pill[pillpictype]);
  }
  return v;
}

// ---- The autopilot's look at the picture ----------------------------------------------------------

// What a ball or the falling capsule covers may lie over the frame or the pad for a frame.
bool covered(int x, int y) {
  for (int i = 0; i < numballs; i++) {
    const unsigned char *p = ballpic[ball[i].type];
    const int bx = ball[i].x - 2, by = ball[i].y - 2;
    if (bx <= x && x < bx + picwidth_signed(p) && by <= y && y < by + picheight_signed(p)) return true;
  }
  if (pilltype == -1) return false;
  const unsigned char *p = pill[pillpictype];
  return pillx <= x && x < pillx + picwidth_signed(p) && pilly <= y && y < pilly + picheight_signed(p);
}

// The colour a pixel of the frame's rings should have: as on the level's first frame, but along the
// spare pads' row the rings and the pads that the lives now show.
int frame_pixel(int x, int y, int ring) {
  const int pw = picwidth_signed(pad[0]), ph = picheight_signed(pad[0]);
  const int row = livesrow_top + ph;
  if (y < row || y >= row + ph) return first_frame[y * 320 + x];
  const int slot = (x - livesrow_left) / (pw + livesrow_gap);
  const int px = x - livesrow_left - slot * (pw + livesrow_gap);
  if (x >= livesrow_left && slot < lives - 1 && px < pw) {
    const int c = pad[0][2 + (y - row) * pw + px];
    if (c != 0) return c;
  }
  return frame_colour - ring;
}

// The colour the pad's picture gives the pixel (its copies, each over the one before), or -1 where it
// shows what is behind.
int pad_pixel(int x, int y) {
  const unsigned char *p = pad[padpic];
  const int pw = picwidth_signed(p);
  for (int k = widepad; k >= 0; k--) {
    const int px = x - padx - k * (pw - 3);
    if (px >= 0 && px < pw && p[2 + (y - pady) * pw + px] != 0) return p[2 + (y - pady) * pw + px];
  }
  return -1;
}

// The first wrong pixel of the frame's rings or the pad, noted against the level.
void check_picture() {
  levelresult &r = out->level[level];
  auto wrong = [&](int x, int y, int want, char what) {
    if (r.damaged++ == 0)
      r.first = {level_frames,
                 static_cast<int16_t>(x),
                 static_cast<int16_t>(y),
                 vga_memory[y * 320 + x],
                 static_cast<uint8_t>(want),
                 what};
  };
  for (int y = frame_top; y <= frame_bottom; y++)
    for (int x = frame_left; x <= frame_right; x++) {
      const int ring = std::max(
          {playfield_left - 1 - x, x - playfield_right, playfield_top - 1 - y, y - playfield_bottom});
      if (ring < 0 || covered(x, y)) continue;
      const int want = frame_pixel(x, y, ring);
      if (vga_memory[y * 320 + x] != want) return wrong(x, y, want, 'f');
    }
  for (int y = pady; y < pady + picheight_signed(pad[padpic]); y++)
    for (int x = padx; x < padx + xpadsize; x++) {
      const int want = pad_pixel(x, y);
      if (want >= 0 && !covered(x, y) && vga_memory[y * 320 + x] != want) return wrong(x, y, want, 'p');
    }
}

// ---- The seat ------------------------------------------------------------------------------------

void key(int scan, int code) {
  pc_send({event_key, scan, 1});
  pc_send({event_keystroke, code, scan});
  pc_send({event_key, scan, 0});
}

void end_level(uint32_t now, bool won) {
  levelresult &r = out->level[level];
  r.outcome = !won ? levelresult::ended : tabbed ? levelresult::capped : levelresult::finished;
  r.ticks = now - level_start;
}

void start_level(uint32_t now) {
  level = current_level;
  level_start = now;
  level_frames = 0;
  tabbed = false;
  std::memcpy(first_frame, vga_memory, sizeof first_frame);
}

// The lives lost since the last look belong to the level that was being played.
void count_lives() {
  if (lives < lives_seen)
    out->level[level].lives_lost = static_cast<uint8_t>(out->level[level].lives_lost + lives_seen - lives);
  lives_seen = lives;
}

// Once a frame: the game has moved everything and waits for the next tick.
void after_frame() {
  const uint32_t now = pc_host_ticks();
  if (level < 0) {
    start_level(now);
    lives_seen = lives;
  }
  count_lives();
  if (current_level != level) {
    end_level(now, true);
    start_level(now);
  }
  level_frames++;
  if (plan.exact) check_picture();
  if (!tabbed && now - level_start >= plan.cap_ticks) {
    key(0x0f, 9); // Tab: the level ends as if its last brick had been broken
    tabbed = true;
  }
  const botmove m = bot_frame(bot, look());
  if (m.dx != 0) pc_send({event_motion, m.dx, 0});
  if (m.down != held) pc_send({event_button, 0, m.down ? 1 : 0});
  held = m.down;
}

const host_backend *headless;

void poll() {
  headless->poll();
  if (!playing || loop.count == count_seen) return;
  count_seen = loop.count;
  after_frame();
}

} // namespace

std::string curve_setup(const std::string &datadir) {
  headless = headless_backend();
  seat = *headless;
  seat.poll = poll;
  host_set_backend(&seat);
  pc_setdir(datadir);
  return check_data_files();
}

void play_curve_game(const gameplan &p, gameresult &result) {
  plan = p;
  out = &result;
  result = {};
  bot = bot_start(p.exact, p.seed);
  pc_use_levels(p.levels, "curve-scores.dat");
  // The bot's hand is a serial mouse's, as in the window; the autopilot's reaches the pad at once.
  if (!p.exact) pc_host_mouse_reports(40);
  // What the program does before its menu, as app/game_main.cpp does it.
  numlevels = static_cast<int8_t>(static_cast<unsigned char>(p.levels.empty() ? 0 : p.levels[0]));
  load_font("11X12.BLF");
  initscrn(19);
  initmouse();
  pc_delay(p.wait_s * 1000);
  count_seen = loop.count;
  playing = true;
  play_game(0);
  playing = false;
  if (level < 0) return;
  count_lives();
  end_level(pc_host_ticks(), lives > 0);
}
