// The real program in a real window: under a private Xvfb it opens "Tiptoo!", shows a frame, ends
// with status 0 when the window is closed as a window manager's close button would, keeps the PC's
// time whether or not the mouse moves, stands still while another program has the focus, steers by
// keys, and keeps its settings file.
#include "tests/support/runner.h"
#include "tests/support/window.h"
#include "tests/support/xclient.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

double lit_pixels(const shot &s) {
  return lit_share(s) * static_cast<double>(s.pixels.size());
}

TEST(window, opens_shows_a_frame_and_closes_cleanly) {
  if (!have_window_tools()) GTEST_SKIP() << no_window_tools;
  windowed g;
  ASSERT_EQ(start_windowed(g), "");

  // 4:3 at the largest comfortable size: nine tenths of 1024 x 768
  shot first = take_shot(g);
  std::string geometry = std::to_string(first.w) + " x " + std::to_string(first.h);
  EXPECT_NEAR(first.w * 3, first.h * 4, 4) << geometry;
  EXPECT_GE(first.w, 900) << geometry;
  EXPECT_LE(first.w, 1024) << geometry;

  // a frame is shown: the opening screen draws in colour on black
  shot lit = wait_for_shot(g, 20, [](const shot &s) { return lit_pixels(s) >= 50; });
  EXPECT_GE(lit_pixels(lit), 50) << "the window stayed black";

  // closing the window ends the program at once, with status 0
  ASSERT_TRUE(x_close_window(g.fd, g.window));
  ASSERT_EQ(wait_for_end(g, 10), "") << "after the window was closed";
  EXPECT_EQ(g.status, 0) << program_stderr(g);
}

// The credits scroll one line of pixels a tick and use no chance, so each of their frames tells how
// many ticks the game has shown since they began.
const double tick_rate = 1193180.0 / 65536;

// FNV-1a over the colours of a picture.
uint64_t colour_hash(const std::vector<uint32_t> &picture) {
  uint64_t v = 14695981039346656037ull;
  for (uint32_t p : picture)
    for (int shift : {16, 8, 0}) v = (v ^ ((p >> shift) & 0xff)) * 1099511628211ull;
  return v;
}

// The same over its colours numbered as they first appear: one hash for the picture in any colours,
// such as dimmed by the pause.
uint64_t shape_hash(const std::vector<uint32_t> &picture) {
  std::unordered_map<uint32_t, uint32_t> number;
  std::vector<uint32_t> shape;
  shape.reserve(picture.size());
  for (uint32_t p : picture)
    shape.push_back(number.emplace(p, static_cast<uint32_t>(number.size())).first->second);
  return colour_hash(shape);
}

// The headless runner's frames of the credits, from their first tick on: each one's hashes.
struct credits {
  std::vector<uint64_t> colours, shapes;
};

credits credits_frames(int count, std::string &why) {
  std::string script = "100 key \"c\"\n";
  for (int i = 0; i < count; i++)
    script += std::to_string(101 + i) + " shot f" + std::to_string(i) + ".png\n";
  run_result r = run_script(script + std::to_string(101 + count) + " key esc\n");
  credits c;
  for (int i = 0; i < count; i++) {
    png_image image;
    if (!read_png(r.dir + "/f" + std::to_string(i) + ".png", image, why)) return {};
    std::vector<uint32_t> picture;
    for (unsigned char p : image.pixels)
      picture.push_back(uint32_t(image.palette[p][0]) << 16 | image.palette[p][1] << 8 | image.palette[p][2]);
    c.colours.push_back(colour_hash(picture));
    c.shapes.push_back(shape_hash(picture));
  }
  return c;
}

// The first frame at or after `from` that has `hash` (-1: none).
int frame_index(const std::vector<uint64_t> &frames, uint64_t hash, int from) {
  for (int i = std::max(from, 0); i < static_cast<int>(frames.size()); i++)
    if (frames[i] == hash) return i;
  return -1;
}

// Which frame of the credits, at or after `from`, the window shows (-1: none).
int credits_shown(const windowed &g, const credits &c, int from) {
  return frame_index(c.colours, colour_hash(game_picture(take_shot(g))), from);
}

// "c" on the menu starts the credits (keys typed during the opening are thrown away, so it waits for
// the menu); the frame the window shows once they have started, -1 when they never do.
int start_credits(const windowed &g, const credits &c) {
  if (!menu_shown(wait_for_shot(g, 30, menu_shown))) return -1;
  x_shell(g.x.display, "xdotool key c");
  int index = -1;
  wait_until(20, [&] { return (index = credits_shown(g, c, 0)) >= 0; });
  return index;
}

struct rate_case {
  const char *name;
  bool mouse_moving;
};

void PrintTo(const rate_case &c, std::ostream *out) {
  *out << "mouse " << c.name;
}

class window_rate : public testing::TestWithParam<rate_case> {};

// Counted from outside over 30 s, the window shows the PC's 1,193,180 / 65,536 frames a second
// within 1 % (what two screenshots' timing may miss), whether the mouse rests or moves.
TEST_P(window_rate, shows_every_tick) {
  if (!have_window_tools()) GTEST_SKIP() << no_window_tools;
  const double seconds = 30;
  std::string why;
  credits c = credits_frames(static_cast<int>((seconds + 15) * tick_rate), why);
  ASSERT_FALSE(c.colours.empty()) << why;

  windowed g;
  ASSERT_EQ(start_windowed(g), "");
  int index = start_credits(g, c);
  ASSERT_GE(index, 0) << "the window never showed the credits as the headless runner draws them";

  // the mouse moves a few pixels to and fro a hundred times a second, as a hand on it would; the count
  // begins once it moves
  std::atomic<bool> moving = GetParam().mouse_moving;
  std::atomic<int> moves = 0;
  std::thread mover([&, display = g.x.display] {
    int mfd = x_connect(display);
    for (int step = 0; moving && mfd >= 0; step++) {
      x_move_pointer(mfd, step % 2 ? -4 : 4, 0);
      moves++;
      std::this_thread::sleep_for(milliseconds(10));
    }
    x_disconnect(mfd);
  });
  bool started = !GetParam().mouse_moving || wait_until(10, [&] { return moves > 0; });

  // a screenshot every fifth of a second, each placed after the last; the first and last count
  int first = -1, last = -1, missed = 0, looks = 0;
  steady_clock::time_point first_at, last_at;
  for (auto start = steady_clock::now();
       started && steady_clock::now() - start < std::chrono::duration<double>(seconds); looks++) {
    std::this_thread::sleep_for(milliseconds(200));
    auto before = steady_clock::now();
    shot s = take_shot(g);
    if (s.pixels.empty()) {
      why = "the window could not be read";
      break;
    }
    auto at = before + (steady_clock::now() - before) / 2;
    int found = frame_index(c.colours, colour_hash(game_picture(s)), std::max(last, index));
    if (found < 0) {
      missed++;
      continue;
    }
    if (first < 0) first = found, first_at = at;
    last = found, last_at = at;
  }
  moving = false;
  mover.join();
  ASSERT_TRUE(started) << "the mouse did not move";
  ASSERT_TRUE(why.empty()) << why;
  EXPECT_LE(missed, looks / 10) << "screenshots that matched no frame of the credits";
  ASSERT_GT(last, first) << "the credits did not move";
  double rate = (last - first) / std::chrono::duration<double>(last_at - first_at).count();
  EXPECT_NEAR(rate, tick_rate, tick_rate / 100) << "frames a second, mouse " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(mouse, window_rate,
                         testing::Values(rate_case{"still", false}, rate_case{"moving", true}),
                         [](const testing::TestParamInfo<rate_case> &i) {
                           return std::string(i.param.name);
                         });

// With no desktop to show the window on, the program stops at once with a message and status 1. SDL
// would otherwise fall back to drawing into memory, and the game would run on unseen with no way out.
TEST(window, no_desktop_stops_with_a_message) {
  // A console whose graphics card SDL may take for itself would show the game there instead.
  if (access("/dev/dri/card0", R_OK | W_OK) == 0) GTEST_SKIP() << "this machine has a console display";
  windowed g;
  g.dir = make_temp_dir();
  g.program = start_program(":tiptoo-no-such-display", g.dir);
  ASSERT_EQ(wait_for_end(g, 10), "") << "the program ran on without a window";
  EXPECT_EQ(g.status, 1);
  EXPECT_NE(program_stderr(g).find("tiptoo: Cannot open the game's window: no desktop"), std::string::npos)
      << program_stderr(g);
}

// ---- Focus, keys and settings ------------------------------------------------------------------------

int brightest(const shot &s) {
  int most = 0;
  for (uint32_t p : s.pixels) most = std::max({most, int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)});
  return most;
}

double differing_share(const shot &a, const shot &b) {
  if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 1;
  size_t n = 0;
  for (size_t i = 0; i < a.pixels.size(); i++) n += a.pixels[i] != b.pixels[i];
  return double(n) / double(a.pixels.size());
}

// What changed along the pad's rows (y 165 to 178 of the picture, inside the playfield's x 29 to 188)
// between two shots of the same size: how many pixels, the sum of their x and the rightmost x.
struct pad_move {
  double count = 0, sum = 0, rightmost = 0;
};

pad_move pad_moved(const shot &from, const shot &to) {
  pad_move m;
  if (to.pixels.size() != from.pixels.size()) return m;
  for (int y = 165 * from.h / 200; y <= 178 * from.h / 200; y++)
    for (int x = 29 * from.w / 320; x < 189 * from.w / 320; x++)
      if (from.pixels[y * from.w + x] != to.pixels[y * from.w + x]) {
        double px = x * 320.0 / from.w;
        m.sum += px, m.count++, m.rightmost = std::max(m.rightmost, px);
      }
  return m;
}

TEST(window, stands_still_while_another_program_has_the_focus_and_steers_by_keys) {
  if (!have_window_tools()) GTEST_SKIP() << no_window_tools;
  windowed g;
  ASSERT_EQ(start_windowed(g), "");
  shot menu = wait_for_shot(g, 30, menu_shown);
  ASSERT_TRUE(menu_shown(menu)) << "no menu; lit " << lit_share(menu);
  // the menu's balls bounce: the picture changes from one moment to the next
  shot moving = wait_for_shot(g, 5, [&](const shot &t) { return differing_share(t, menu) > 0; });
  ASSERT_GT(differing_share(moving, menu), 0) << "the menu stood still before any pause";

  // another program takes the focus: the picture dims and then holds still, for 3 s and more
  uint32_t other = x_make_window(g.fd);
  ASSERT_NE(other, 0u);
  ASSERT_TRUE(x_focus(g.fd, other));
  shot paused = wait_for_shot(g, 10, [](const shot &t) { return brightest(t) < 100 && lit_share(t) > 0.2; });
  ASSERT_LT(brightest(paused), 100) << "the picture was not dimmed";
  for (int i = 0; i < 12; i++) {
    std::this_thread::sleep_for(milliseconds(250));
    EXPECT_EQ(differing_share(take_shot(g), paused), 0)
        << "the picture changed while paused, " << (i + 1) * 250 << " ms in";
  }
  EXPECT_GT(lit_share(paused), 0.2) << "the dimmed picture is not the menu";

  // the focus back: full brightness, and the balls bounce on
  ASSERT_TRUE(x_focus(g.fd, g.window));
  shot back = wait_for_shot(g, 10, [](const shot &t) { return brightest(t) > 150; });
  ASSERT_GT(brightest(back), 150) << "still dimmed after the focus came back";
  shot later = wait_for_shot(g, 5, [&](const shot &t) { return differing_share(t, back) > 0; });
  EXPECT_GT(differing_share(later, back), 0) << "the menu stayed still after the focus came back";

  // Enter plays; held Right for 1.2 s moves the pad to the right wall
  x_shell(g.x.display, "xdotool key Return");
  shot game = wait_for_shot(g, 20, playfield_shown);
  ASSERT_TRUE(playfield_shown(game)) << "no playfield after Enter; lit " << lit_share(game);
  x_shell(g.x.display, "xdotool keydown Right");
  std::this_thread::sleep_for(milliseconds(1200));
  x_shell(g.x.display, "xdotool keyup Right");
  pad_move m;
  shot moved = wait_for_shot(g, 5, [&](const shot &s) { return (m = pad_moved(game, s)).rightmost > 184; });
  ASSERT_EQ(moved.pixels.size(), game.pixels.size());
  ASSERT_GT(m.count, 0) << "the pad did not move";
  EXPECT_GT(m.sum / m.count, 120) << "the pad moved the wrong way";
  EXPECT_GT(m.rightmost, 184) << "the pad did not reach the right wall in 1.2 s";
}

// The credits move one line a tick, so the frames on either side of a pause tell where they stood:
// they go on from the line where they stopped (no frame skipped, no burst to catch up), at their pace.
TEST(window, the_credits_go_on_from_where_the_pause_stopped_them) {
  if (!have_window_tools()) GTEST_SKIP() << no_window_tools;
  std::string why;
  credits c = credits_frames(800, why);
  ASSERT_FALSE(c.colours.empty()) << why;
  windowed g;
  ASSERT_EQ(start_windowed(g), "");
  int index = start_credits(g, c);
  ASSERT_GE(index, 0) << "the window never showed the credits";

  // another program takes the focus: the credits stop at a frame, shown dimmed, and stay there
  uint32_t other = x_make_window(g.fd);
  ASSERT_TRUE(other && x_focus(g.fd, other));
  auto dimmed = [](const shot &s) { return brightest(s) < 100 && lit_share(s) > 0; };
  shot paused = wait_for_shot(g, 10, dimmed);
  ASSERT_TRUE(dimmed(paused)) << "the picture was not dimmed";
  int stopped = frame_index(c.shapes, shape_hash(game_picture(paused)), index);
  ASSERT_GE(stopped, 0) << "the dimmed picture is no frame of the credits";
  std::this_thread::sleep_for(milliseconds(4000));
  shot still = take_shot(g);
  EXPECT_TRUE(dimmed(still) && shape_hash(game_picture(still)) == c.shapes[stopped])
      << "the credits moved while paused";

  // the focus back: the first frame shown is no further on than the ticks since allow (give or take
  // two: the tick begun, and one counted but not yet drawn), so none ran on while paused and no burst
  // caught up
  auto back_at = steady_clock::now();
  ASSERT_TRUE(x_focus(g.fd, g.window));
  int after = -1;
  steady_clock::time_point look_began, after_at;
  wait_until(10, [&] {
    look_began = steady_clock::now();
    after = credits_shown(g, c, stopped);
    after_at = steady_clock::now();
    return after >= 0;
  });
  ASSERT_GE(after, 0) << "the credits did not come back after the pause";
  auto ticks = [](steady_clock::duration d) { return std::chrono::duration<double>(d).count() * tick_rate; };
  EXPECT_LE(after - stopped, ticks(after_at - back_at) + 2)
      << "the credits went on from frame " << after << ", not from " << stopped << " where they stopped";

  // and they go on at their pace: a second later, as many lines further as ticks have passed between
  // the two looks (give or take what two ticks of the game's own lag may hold back)
  std::this_thread::sleep_for(milliseconds(1000));
  auto later_began = steady_clock::now();
  int later = credits_shown(g, c, after);
  auto later_at = steady_clock::now();
  ASSERT_GE(later, 0) << "the credits went off after the pause";
  EXPECT_GE(later - after, ticks(later_began - after_at) - 3) << "the credits went on too slowly";
  EXPECT_LE(later - after, ticks(later_at - look_began) + 3) << "the credits went on too fast";
}

// The desktop is told the window's least size, 320 x 240, once the window shows: started as a window,
// and started in full screen once it is a window again.
TEST(window, tells_the_desktop_its_least_size) {
  if (!have_window_tools() || std::system("command -v xprop >/dev/null 2>&1") != 0)
    GTEST_SKIP() << no_window_tools << " and xprop (Debian: x11-utils)";
  for (bool full : {false, true}) {
    windowed g;
    ASSERT_EQ(start_windowed(g, full ? std::vector<std::string>{"--fullscreen"} : std::vector<std::string>{}),
              "");
    auto least = [&] {
      return x_shell(g.x.display, "xprop -id " + std::to_string(g.window) + " WM_NORMAL_HINTS")
                 .find("minimum size: 320 by 240") != std::string::npos;
    };
    ASSERT_GE(lit_pixels(wait_for_shot(g, 20, [](const shot &s) { return lit_pixels(s) >= 50; })), 50);
    if (full) x_shell(g.x.display, "xdotool key alt+Return");
    EXPECT_TRUE(wait_until(10, least)) << (full ? "after full screen" : "as a window");
    ASSERT_TRUE(x_close_window(g.fd, g.window));
    ASSERT_EQ(wait_for_end(g), "") << "after the window was closed";
  }
}

// A window of another shape shows the whole picture, 4:3 and centred, as it was before (only the menu's
// balls have moved), and black around it.
TEST(window, shows_the_picture_whole_between_black_borders) {
  if (!have_window_tools()) GTEST_SKIP() << no_window_tools;
  windowed g;
  ASSERT_EQ(start_windowed(g), "");
  std::vector<uint32_t> before = game_picture(wait_for_shot(g, 30, menu_shown));
  ASSERT_FALSE(before.empty());
  struct size {
    int w, h;
  };
  for (size z : {size{960, 400}, size{400, 700}}) { // where the window stands, both within the screen
    std::string name = std::to_string(z.w) + " x " + std::to_string(z.h);
    x_shell(g.x.display, "xdotool windowsize " + std::to_string(g.window) + " " + std::to_string(z.w) + " " +
                             std::to_string(z.h));
    auto differing = [&](const shot &s) {
      std::vector<uint32_t> now = game_picture(s);
      size_t n = 0;
      for (size_t i = 0; i < now.size(); i++) n += now[i] != before[i];
      return now.empty() ? 1 : double(n) / double(now.size());
    };
    shot s =
        wait_for_shot(g, 10, [&](const shot &t) { return t.w == z.w && t.h == z.h && differing(t) < 0.03; });
    ASSERT_EQ(s.w, z.w) << name;
    ASSERT_EQ(s.h, z.h) << name;
    ASSERT_EQ(s.pixels.size(), size_t(s.w) * s.h) << name << ": the window could not be read";
    EXPECT_LT(differing(s), 0.03) << name << ": the picture is not whole";
    int pw = s.w, ph = s.w * 3 / 4;
    if (ph > s.h) ph = s.h, pw = s.h * 4 / 3;
    int left = (s.w - pw) / 2, top = (s.h - ph) / 2, lit = 0;
    for (int y = 0; y < s.h; y++)
      for (int x = 0; x < s.w; x++)
        if (x < left || x >= left + pw || y < top || y >= top + ph) lit += s.pixels[size_t(y) * s.w + x] != 0;
    EXPECT_EQ(lit, 0) << name << ": border pixels that are not black";
  }
}

TEST(window, writes_its_settings_on_the_first_start_and_remembers_full_screen) {
  if (!have_window_tools()) GTEST_SKIP() << no_window_tools;
  windowed g;
  ASSERT_EQ(start_windowed(g), "");
  std::string ini = g.dir + "/config/tiptoo/tiptoo.ini";
  auto written = [&](const std::string &line) { return read_text(ini).find(line) != std::string::npos; };
  auto size_is = [&](int w, int h) {
    int ww, wh;
    return x_window_size(g.fd, g.window, &ww, &wh) && ww == w && wh == h;
  };
  EXPECT_TRUE(wait_until(10, [&] { return written("\nfullscreen = no\n"); })) << read_text(ini);
  EXPECT_TRUE(written("\nkey_speed = 240\n")) << read_text(ini);
  shot before = wait_for_shot(g, 30, menu_shown);
  ASSERT_TRUE(menu_shown(before));

  // Alt+Enter: the whole screen, remembered in the file
  x_shell(g.x.display, "xdotool key alt+Return");
  EXPECT_TRUE(wait_until(10, [&] { return written("\nfullscreen = yes\n"); })) << read_text(ini);
  EXPECT_TRUE(wait_until(10, [&] { return size_is(1024, 768); })) << "not full screen";
  ASSERT_TRUE(x_close_window(g.fd, g.window));
  ASSERT_EQ(wait_for_end(g), "") << "after the window was closed";
  ASSERT_EQ(g.status, 0) << program_stderr(g);

  // the player's own lines stay; a bad one is told about on the next start and the rest still counts
  { std::ofstream(ini, std::ios::app) << "# mine\ncolour = blue\n"; }
  ASSERT_EQ(start_windowed(g), "");
  EXPECT_TRUE(wait_until(10, [&] { return size_is(1024, 768); })) << "full screen was not remembered";
  const std::string told = "tiptoo.ini:32: no setting is called \"colour\"";
  EXPECT_TRUE(wait_until(10, [&] { return program_stderr(g).find(told) != std::string::npos; }))
      << program_stderr(g);

  // and back to the window, where the picture is whole again, as before full screen (only the menu's
  // balls have moved): a window with no window manager once kept a picture cropped at the top and right
  ASSERT_TRUE(menu_shown(wait_for_shot(g, 30, menu_shown)));
  x_shell(g.x.display, "xdotool key alt+Return");
  EXPECT_TRUE(wait_until(10, [&] { return size_is(before.w, before.h); })) << "not back in the window";
  shot again = wait_for_shot(g, 10, [&](const shot &s) { return differing_share(s, before) < 0.03; });
  EXPECT_LT(differing_share(again, before), 0.03) << "the picture is not where it was before full screen";
  EXPECT_TRUE(wait_until(10, [&] { return written("\nfullscreen = no\n"); })) << read_text(ini);
  EXPECT_TRUE(written("# mine\ncolour = blue\n")) << read_text(ini);
}

} // namespace
