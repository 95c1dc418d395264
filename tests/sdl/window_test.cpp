// The real program in a real window: under a private Xvfb it opens "Tiptoo!", shows a frame, ends
// with status 0 when the window is closed as a window manager's close button would, keeps the PC's
// time whether or not the mouse moves, stands still while another program has the focus, steers by
// keys, and keeps its settings file.
#include "tests/support/runner.h"
#include "tests/support/xclient.h"
#include "tests/support/xserver.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

bool on_path(const char *program) {
  std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

struct xvfb {
  pid_t pid = -1;
  int display = -1;
};

xvfb start_xvfb() {
  xvfb x;
  x.pid = xvfb_start(&x.display);
  return x;
}

void stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// Stops what the test started, however it ends.
struct stopper {
  pid_t *program, *server;
  ~stopper() {
    stop(*program);
    stop(*server);
  }
};

pid_t start_program(int display, const std::string &dir) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
    setenv("TIPTOO_SAVE_DIR", (dir + "/save").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1); // never the player's own settings
    // In a sanitizer build, the display libraries (D-Bus, Mesa) keep blocks to the end that the leak
    // check would count against the exit status; the headless runs check our own code for leaks.
    const char *asan = std::getenv("ASAN_OPTIONS");
    setenv(
        "ASAN_OPTIONS",
        (std::string(asan && asan[0] ? asan : "") + (asan && asan[0] ? ":" : "") + "detect_leaks=0").c_str(),
        1);
    int err = open((dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(err, 2);
    execl(TIPTOO_EXE, TIPTOO_EXE, static_cast<char *>(nullptr));
    _exit(127);
  }
  return pid;
}

// True when the program has ended (then `pid` is forgotten); its status in *status (-1 when it did not
// exit by itself).
bool ended(pid_t &pid, int *status) {
  int w;
  if (pid <= 0 || waitpid(pid, &w, WNOHANG) != pid) return false;
  pid = -1;
  *status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
  return true;
}

// The program in a private Xvfb, and its window; both stopped at the end, however the test ends.
struct in_window {
  xvfb x;
  std::string dir = make_temp_dir();
  pid_t program = -1;
  int status = -2;
  uint32_t window = 0;
  int w = 0, h = 0;
  ~in_window() {
    stop(program);
    stop(x.pid);
  }
};

// Starts it and finds the window by its title; "" or what went wrong.
std::string start_in_window(in_window &r) {
  r.x = start_xvfb();
  if (r.x.display < 0) return "Xvfb did not start";
  r.program = start_program(r.x.display, r.dir);
  for (auto until = steady_clock::now() + std::chrono::seconds(20);
       !r.window && steady_clock::now() < until;) {
    if (ended(r.program, &r.status)) break;
    r.window = static_cast<uint32_t>(
        std::strtoul(x_shell(r.x.display, "xdotool search --name '^Tiptoo!'").c_str(), nullptr, 10));
    if (!r.window) std::this_thread::sleep_for(milliseconds(100));
  }
  if (!r.window)
    return "no window titled \"Tiptoo!\"; status " + std::to_string(r.status) +
           "; stderr: " + read_text(r.dir + "/stderr.txt");
  std::string geometry = x_shell(r.x.display, "xdotool getwindowgeometry " + std::to_string(r.window));
  size_t at = geometry.find("Geometry: ");
  if (at != std::string::npos) std::sscanf(geometry.c_str() + at, "Geometry: %dx%d", &r.w, &r.h);
  return r.w > 0 ? "" : "no size for the window: " + geometry;
}

bool have_tools() {
  return on_path("Xvfb") && on_path("xdotool");
}
const char *const no_tools =
    "Xvfb and xdotool are needed for the window test (Debian: apt-get install xvfb xdotool)";

TEST(window, opens_shows_a_frame_and_closes_cleanly) {
  if (!have_tools()) GTEST_SKIP() << no_tools;
  in_window r;
  std::string fault = start_in_window(r);
  ASSERT_EQ(fault, "");

  // 4:3 at the largest comfortable size: nine tenths of 1024 x 768
  int w = r.w, h = r.h;
  std::string geometry = std::to_string(w) + " x " + std::to_string(h);
  EXPECT_NEAR(w * 3, h * 4, 4) << geometry;
  EXPECT_GE(w, 900) << geometry;
  EXPECT_LE(w, 1024) << geometry;

  // a frame is shown: the opening screen draws in colour on black within a few seconds
  int fd = x_connect(r.x.display);
  ASSERT_GE(fd, 0);
  size_t lit = 0;
  std::string why;
  for (auto until = steady_clock::now() + std::chrono::seconds(10);
       lit < 50 && steady_clock::now() < until;) {
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(x_window_pixels(fd, r.window, w, h, pixels, why)) << why;
    lit = 0;
    for (uint32_t p : pixels) lit += p != 0;
    if (lit < 50) std::this_thread::sleep_for(milliseconds(100));
  }
  EXPECT_GE(lit, 50u) << "the window stayed black";

  // closing the window ends the program at once, with status 0
  ASSERT_TRUE(x_close_window(fd, r.window));
  x_disconnect(fd);
  for (auto until = steady_clock::now() + std::chrono::seconds(10);
       r.status == -2 && steady_clock::now() < until;)
    if (!ended(r.program, &r.status)) std::this_thread::sleep_for(milliseconds(50));
  if (r.status == -2) ADD_FAILURE() << "the program did not end when its window was closed";
  EXPECT_EQ(r.status, 0) << read_text(r.dir + "/stderr.txt");
}

// The credits scroll one line of pixels a tick and use no chance, so each of their frames tells how
// many ticks the game has shown since they began. The headless runner's frames of them, a hash of
// each frame's colours, from the first tick of the credits on.
std::vector<uint64_t> credits_frames(int count, std::string &why) {
  std::string script = "100 key \"c\"\n";
  for (int i = 0; i < count; i++)
    script += std::to_string(101 + i) + " shot f" + std::to_string(i) + ".png\n";
  run_result r = run_script(script + std::to_string(101 + count) + " key esc\n");
  std::vector<uint64_t> hashes;
  for (int i = 0; i < count; i++) {
    png_image image;
    if (!read_png(r.dir + "/f" + std::to_string(i) + ".png", image, why)) return {};
    uint64_t h = 14695981039346656037ull;
    for (unsigned char p : image.pixels)
      for (unsigned char c : image.palette[p]) h = (h ^ c) * 1099511628211ull;
    hashes.push_back(h);
  }
  return hashes;
}

// The same hash of what the window shows: each game pixel read at its centre, where the smooth scale
// leaves its colour as it is.
bool window_frame_hash(int fd, uint32_t window, int w, int h, uint64_t *hash, std::string &why) {
  std::vector<uint32_t> pixels;
  if (!x_window_pixels(fd, window, w, h, pixels, why)) return false;
  int pw = w, ph = w * 3 / 4;
  if (ph > h) ph = h, pw = h * 4 / 3;
  int left = (w - pw) / 2, top = (h - ph) / 2;
  uint64_t v = 14695981039346656037ull;
  for (int y = 0; y < 200; y++)
    for (int x = 0; x < 320; x++) {
      uint32_t p =
          pixels[static_cast<size_t>(top + (2 * y + 1) * ph / 400) * w + left + (2 * x + 1) * pw / 640];
      for (int shift : {16, 8, 0}) v = (v ^ ((p >> shift) & 0xff)) * 1099511628211ull;
    }
  *hash = v;
  return true;
}

// The first frame at or after `from` that looks as `hash` (-1: none).
int frame_index(const std::vector<uint64_t> &frames, uint64_t hash, int from) {
  for (int i = std::max(from, 0); i < static_cast<int>(frames.size()); i++)
    if (frames[i] == hash) return i;
  return -1;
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
  if (!have_tools()) GTEST_SKIP() << no_tools;
  const double seconds = 30, expected = 1193180.0 / 65536;
  std::string why;
  std::vector<uint64_t> frames = credits_frames(static_cast<int>((seconds + 15) * expected), why);
  ASSERT_FALSE(frames.empty()) << why;

  in_window r;
  std::string fault = start_in_window(r);
  ASSERT_EQ(fault, "");
  int display = r.x.display, w = r.w, h = r.h;
  uint32_t window = r.window;
  int fd = x_connect(display);
  ASSERT_GE(fd, 0);

  // "c" on the menu starts the credits; keys typed during the opening are thrown away, so it is typed
  // again until the window shows them (never once they show: a key ends them)
  int index = -1;
  uint64_t hash = 0;
  for (auto until = steady_clock::now() + std::chrono::seconds(30);
       index < 0 && steady_clock::now() < until;) {
    x_shell(display, "xdotool key c");
    for (int look = 0; look < 10 && index < 0; look++) {
      std::this_thread::sleep_for(milliseconds(100));
      ASSERT_TRUE(window_frame_hash(fd, window, w, h, &hash, why)) << why;
      index = frame_index(frames, hash, 0);
    }
  }
  ASSERT_GE(index, 0) << "the window never showed the credits as the headless runner draws them";

  // the mouse moves a few pixels to and fro a hundred times a second, as a hand on it would
  std::atomic<bool> moving = GetParam().mouse_moving;
  std::thread mover([&] {
    int mfd = x_connect(display);
    for (int step = 0; moving && mfd >= 0; step++) {
      x_move_pointer(mfd, step % 2 ? -4 : 4, 0);
      std::this_thread::sleep_for(milliseconds(10));
    }
    x_disconnect(mfd);
  });
  std::this_thread::sleep_for(milliseconds(500));

  // a screenshot every fifth of a second, each placed after the last; the first and last count
  int first = -1, last = -1, missed = 0, looks = 0;
  steady_clock::time_point first_at, last_at;
  for (auto start = steady_clock::now(); steady_clock::now() - start < std::chrono::duration<double>(seconds);
       looks++) {
    std::this_thread::sleep_for(milliseconds(200));
    auto before = steady_clock::now();
    if (!window_frame_hash(fd, window, w, h, &hash, why)) break;
    auto at = before + (steady_clock::now() - before) / 2;
    int found = frame_index(frames, hash, std::max(last, index));
    if (found < 0) {
      missed++;
      continue;
    }
    if (first < 0) first = found, first_at = at;
    last = found, last_at = at;
  }
  moving = false;
  mover.join();
  x_disconnect(fd);
  ASSERT_TRUE(why.empty()) << why;
  EXPECT_LE(missed, looks / 10) << "screenshots that matched no frame of the credits";
  ASSERT_GT(last, first) << "the credits did not move";
  double rate = (last - first) / std::chrono::duration<double>(last_at - first_at).count();
  EXPECT_NEAR(rate, expected, expected / 100) << "frames a second, mouse " << GetParam().name;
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
  std::string dir = make_temp_dir();
  pid_t program = fork();
  if (program == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("DISPLAY", ":tiptoo-no-such-display", 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1); // no Wayland socket in it
    setenv("TIPTOO_SAVE_DIR", (dir + "/save").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1); // never the player's own settings
    int err = open((dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    execl(TIPTOO_EXE, TIPTOO_EXE, static_cast<char *>(nullptr));
    _exit(127);
  }
  pid_t none = -1;
  stopper cleanup{&program, &none};
  int status = -2;
  for (auto until = steady_clock::now() + std::chrono::seconds(10);
       status == -2 && steady_clock::now() < until;)
    if (!ended(program, &status)) std::this_thread::sleep_for(milliseconds(50));
  ASSERT_NE(status, -2) << "the program ran on without a window";
  EXPECT_EQ(status, 1);
  EXPECT_NE(read_text(dir + "/stderr.txt").find("tiptoo: Cannot open the game's window: no desktop"),
            std::string::npos)
      << read_text(dir + "/stderr.txt");
}

// ---- Focus, keys and settings ------------------------------------------------------------------------

// The program's window, by its title (which grows while the game holds the mouse); 0 when none comes.
uint32_t find_window(int display, pid_t &program, int *status) {
  for (auto until = steady_clock::now() + std::chrono::seconds(20); steady_clock::now() < until;) {
    if (ended(program, status)) return 0;
    auto window = static_cast<uint32_t>(
        std::strtoul(x_shell(display, "xdotool search --name '^Tiptoo!'").c_str(), nullptr, 10));
    if (window) return window;
    std::this_thread::sleep_for(milliseconds(100));
  }
  return 0;
}

void geometry(int display, uint32_t window, int *w, int *h) {
  *w = *h = 0;
  std::string g = x_shell(display, "xdotool getwindowgeometry " + std::to_string(window));
  size_t at = g.find("Geometry: ");
  if (at != std::string::npos) std::sscanf(g.c_str() + at, "Geometry: %dx%d", w, h);
}

// The window's size once it is `width` wide, or after 5 s.
void wait_for_width(int display, uint32_t window, int width, int *w, int *h) {
  for (auto until = steady_clock::now() + std::chrono::seconds(5);;
       std::this_thread::sleep_for(milliseconds(100))) {
    geometry(display, window, w, h);
    if (*w == width || steady_clock::now() > until) return;
  }
}

struct shot {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
};

shot take_shot(int display, int fd, uint32_t window) {
  shot s;
  geometry(display, window, &s.w, &s.h);
  std::string why;
  if (s.w <= 0 || !x_window_pixels(fd, window, s.w, s.h, s.pixels, why)) s.pixels.clear();
  return s;
}

double lit_share(const shot &s) {
  size_t lit = 0;
  for (uint32_t p : s.pixels) lit += p != 0;
  return s.pixels.empty() ? 0 : double(lit) / double(s.pixels.size());
}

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

// Waits until the window shows what `ready` looks for; the last shot.
template <class F> shot wait_for(int display, int fd, uint32_t window, int seconds, F ready) {
  shot s;
  for (auto until = steady_clock::now() + std::chrono::seconds(seconds); steady_clock::now() < until;) {
    s = take_shot(display, fd, window);
    if (ready(s)) break;
    std::this_thread::sleep_for(milliseconds(100));
  }
  return s;
}

// The menu: its panels light about a third of the picture, the opening's letters far less, the
// playfield about a half.
bool menu_shown(const shot &s) {
  return lit_share(s) > 0.2 && lit_share(s) < 0.4;
}

bool playfield_shown(const shot &s) {
  return lit_share(s) > 0.42 && lit_share(s) < 0.7;
}

struct session {
  xvfb x;
  std::string dir;
  pid_t program = -1;
  int status = -2, fd = -1;
  uint32_t window = 0;
  stopper cleanup{&program, &x.pid};
  ~session() { x_disconnect(fd); }
};

// Starts the program in `s.dir` (made when empty) and finds its window.
void start(session &s) {
  if (s.x.pid <= 0) s.x = start_xvfb();
  ASSERT_GE(s.x.display, 0) << "Xvfb did not start";
  if (s.dir.empty()) s.dir = make_temp_dir();
  s.status = -2;
  s.program = start_program(s.x.display, s.dir);
  s.window = find_window(s.x.display, s.program, &s.status);
  ASSERT_NE(s.window, 0u) << "no window; status " << s.status
                          << "; stderr: " << read_text(s.dir + "/stderr.txt");
  if (s.fd < 0) s.fd = x_connect(s.x.display);
  ASSERT_GE(s.fd, 0);
}

TEST(window, stands_still_while_another_program_has_the_focus_and_steers_by_keys) {
  if (!on_path("Xvfb") || !on_path("xdotool"))
    GTEST_SKIP() << "Xvfb and xdotool are needed for the window test (Debian: apt-get install xvfb xdotool)";
  session s;
  ASSERT_NO_FATAL_FAILURE(start(s));
  int d = s.x.display;
  shot menu = wait_for(d, s.fd, s.window, 15, menu_shown);
  ASSERT_TRUE(menu_shown(menu)) << "no menu; lit " << lit_share(menu);
  // the menu's balls bounce: the picture changes from one moment to the next
  shot moving = wait_for(d, s.fd, s.window, 3, [&](const shot &t) { return differing_share(t, menu) > 0; });
  ASSERT_GT(differing_share(moving, menu), 0) << "the menu stood still before any pause";

  // another program takes the focus: the picture dims and then holds still, for 3 s and more
  uint32_t other = x_make_window(s.fd);
  ASSERT_NE(other, 0u);
  ASSERT_TRUE(x_focus(s.fd, other));
  shot paused =
      wait_for(d, s.fd, s.window, 5, [](const shot &t) { return brightest(t) < 100 && lit_share(t) > 0.2; });
  ASSERT_LT(brightest(paused), 100) << "the picture was not dimmed";
  std::this_thread::sleep_for(milliseconds(300)); // a frame already on its way may still land
  paused = take_shot(d, s.fd, s.window);
  for (int i = 0; i < 12; i++) {
    std::this_thread::sleep_for(milliseconds(250));
    EXPECT_EQ(differing_share(take_shot(d, s.fd, s.window), paused), 0)
        << "the picture changed while paused, " << (i + 1) * 250 << " ms in";
  }
  EXPECT_GT(lit_share(paused), 0.2) << "the dimmed picture is not the menu";

  // the focus back: full brightness, and the balls bounce on
  ASSERT_TRUE(x_focus(s.fd, s.window));
  shot back = wait_for(d, s.fd, s.window, 5, [](const shot &t) { return brightest(t) > 150; });
  ASSERT_GT(brightest(back), 150) << "still dimmed after the focus came back";
  shot later = wait_for(d, s.fd, s.window, 3, [&](const shot &t) { return differing_share(t, back) > 0; });
  EXPECT_GT(differing_share(later, back), 0) << "the menu stayed still after the focus came back";

  // Enter plays; held Right moves the pad to the right wall
  x_shell(d, "xdotool key Return");
  shot game = wait_for(d, s.fd, s.window, 10, playfield_shown);
  ASSERT_TRUE(playfield_shown(game)) << "no playfield after Enter; lit " << lit_share(game);
  std::this_thread::sleep_for(milliseconds(500));
  game = take_shot(d, s.fd, s.window);
  x_shell(d, "xdotool keydown Right");
  std::this_thread::sleep_for(milliseconds(1200));
  x_shell(d, "xdotool keyup Right");
  std::this_thread::sleep_for(milliseconds(200));
  shot moved = take_shot(d, s.fd, s.window);
  ASSERT_EQ(moved.pixels.size(), game.pixels.size());
  // what changed along the pad's rows (y 165 to 178 of the picture, inside the playfield's x 29 to 188)
  // lies between the pad's first place in the middle and the right wall
  double sum = 0, count = 0, rightmost = 0;
  for (int y = 165 * game.h / 200; y <= 178 * game.h / 200; y++)
    for (int x = 29 * game.w / 320; x < 189 * game.w / 320; x++)
      if (game.pixels[y * game.w + x] != moved.pixels[y * game.w + x]) {
        double px = x * 320.0 / game.w;
        sum += px, count++, rightmost = std::max(rightmost, px);
      }
  ASSERT_GT(count, 0) << "the pad did not move";
  EXPECT_GT(sum / count, 120) << "the pad moved the wrong way";
  EXPECT_GT(rightmost, 184) << "the pad did not reach the right wall in 1.2 s";
}

// The credits move one line a tick, so the frames on either side of a pause tell where they stood:
// they go on from the line where they stopped (no frame skipped, no burst to catch up), at their pace.
TEST(window, the_credits_go_on_from_where_the_pause_stopped_them) {
  if (!have_tools()) GTEST_SKIP() << no_tools;
  std::string why;
  std::vector<uint64_t> frames = credits_frames(800, why);
  ASSERT_FALSE(frames.empty()) << why;
  in_window r;
  ASSERT_EQ(start_in_window(r), "");
  int fd = x_connect(r.x.display);
  ASSERT_GE(fd, 0);
  int index = -1;
  uint64_t hash = 0;
  for (auto until = steady_clock::now() + std::chrono::seconds(30);
       index < 0 && steady_clock::now() < until;) {
    x_shell(r.x.display, "xdotool key c");
    for (int look = 0; look < 10 && index < 0; look++) {
      std::this_thread::sleep_for(milliseconds(100));
      ASSERT_TRUE(window_frame_hash(fd, r.window, r.w, r.h, &hash, why)) << why;
      index = frame_index(frames, hash, 0);
    }
  }
  ASSERT_GE(index, 0) << "the window never showed the credits";

  // the last frame before another program takes the focus, and the first after it gives it back
  std::this_thread::sleep_for(milliseconds(500));
  ASSERT_TRUE(window_frame_hash(fd, r.window, r.w, r.h, &hash, why)) << why;
  int before = frame_index(frames, hash, index);
  ASSERT_GE(before, 0);
  uint32_t other = x_make_window(fd);
  ASSERT_TRUE(other && x_focus(fd, other));
  auto paused_at = steady_clock::now();
  std::this_thread::sleep_for(milliseconds(4000));
  ASSERT_TRUE(x_focus(fd, r.window));
  auto back_at = steady_clock::now();
  int after = -1;
  while (after < 0 && steady_clock::now() - back_at < std::chrono::seconds(3)) {
    ASSERT_TRUE(window_frame_hash(fd, r.window, r.w, r.h, &hash, why)) << why;
    after = frame_index(frames, hash, before);
    if (after < 0) std::this_thread::sleep_for(milliseconds(20));
  }
  ASSERT_GE(after, 0) << "the credits did not come back after the pause";
  double paused_ticks = std::chrono::duration<double>(back_at - paused_at).count() * 1193180.0 / 65536;
  // between the two looks: the moments around the focus going and coming; never the pause itself
  EXPECT_LT(after - before, 10) << "the credits ran on while paused (" << paused_ticks << " ticks paused)";
  // and they go on at their pace: a second later, about 18 lines further
  std::this_thread::sleep_for(milliseconds(1000));
  ASSERT_TRUE(window_frame_hash(fd, r.window, r.w, r.h, &hash, why)) << why;
  x_disconnect(fd);
  int later = frame_index(frames, hash, after);
  EXPECT_NEAR(later - after, 18, 4) << "the credits did not go on after the pause at their pace";
}

TEST(window, writes_its_settings_on_the_first_start_and_remembers_full_screen) {
  if (!on_path("Xvfb") || !on_path("xdotool"))
    GTEST_SKIP() << "Xvfb and xdotool are needed for the window test (Debian: apt-get install xvfb xdotool)";
  session s;
  ASSERT_NO_FATAL_FAILURE(start(s));
  int d = s.x.display, w, h;
  std::string ini = s.dir + "/config/tiptoo/tiptoo.ini";
  std::string text = read_text(ini);
  EXPECT_NE(text.find("\nfullscreen = no\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nkey_speed = 240\n"), std::string::npos) << text;
  shot windowed = wait_for(d, s.fd, s.window, 15, menu_shown);
  ASSERT_TRUE(menu_shown(windowed));

  // Alt+Enter: the whole screen, remembered in the file
  x_shell(d, "xdotool key alt+Return");
  for (auto until = steady_clock::now() + std::chrono::seconds(5);
       read_text(ini).find("\nfullscreen = yes\n") == std::string::npos && steady_clock::now() < until;)
    std::this_thread::sleep_for(milliseconds(100));
  EXPECT_NE(read_text(ini).find("\nfullscreen = yes\n"), std::string::npos) << read_text(ini);
  wait_for_width(d, s.window, 1024, &w, &h);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  ASSERT_TRUE(x_close_window(s.fd, s.window));
  for (auto until = steady_clock::now() + std::chrono::seconds(10);
       s.status == -2 && steady_clock::now() < until;)
    if (!ended(s.program, &s.status)) std::this_thread::sleep_for(milliseconds(50));
  ASSERT_EQ(s.status, 0) << read_text(s.dir + "/stderr.txt");

  // the player's own lines stay; a bad one is told about on the next start and the rest still counts
  { std::ofstream(ini, std::ios::app) << "# mine\ncolour = blue\n"; }
  ASSERT_NO_FATAL_FAILURE(start(s));
  wait_for_width(d, s.window, 1024, &w, &h);
  EXPECT_EQ(w, 1024) << "full screen was not remembered";
  EXPECT_EQ(h, 768);
  for (auto until = steady_clock::now() + std::chrono::seconds(5);
       read_text(s.dir + "/stderr.txt").find("colour") == std::string::npos && steady_clock::now() < until;)
    std::this_thread::sleep_for(milliseconds(100));
  EXPECT_NE(read_text(s.dir + "/stderr.txt").find("tiptoo.ini:32: no setting is called \"colour\""),
            std::string::npos)
      << read_text(s.dir + "/stderr.txt");

  // and back to the window, where the picture is whole again, as before full screen (only the menu's
  // balls have moved): a window with no window manager once kept a picture cropped at the top and right
  ASSERT_TRUE(menu_shown(wait_for(d, s.fd, s.window, 15, menu_shown)));
  x_shell(d, "xdotool key alt+Return");
  wait_for_width(d, s.window, windowed.w, &w, &h);
  EXPECT_EQ(w, windowed.w);
  EXPECT_EQ(h, windowed.h);
  std::this_thread::sleep_for(milliseconds(500));
  shot again = take_shot(d, s.fd, s.window);
  EXPECT_LT(differing_share(again, windowed), 0.03) << "the picture is not where it was before full screen";
  std::string after = read_text(ini);
  EXPECT_NE(after.find("\nfullscreen = no\n"), std::string::npos) << after;
  EXPECT_NE(after.find("# mine\ncolour = blue\n"), std::string::npos) << after;
}

} // namespace
