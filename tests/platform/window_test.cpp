// The real program in a real window: under a private Xvfb it opens "Tiptoo!", shows a frame, ends
// with status 0 when the window is closed as a window manager's close button would, and keeps the
// PC's time whether or not the mouse moves.
#include "tests/support/runner.h"
#include "tests/support/xclient.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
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

// Output of a shell command run with DISPLAY=:display.
std::string shell(int display, const std::string &command) {
  std::string full = "DISPLAY=:" + std::to_string(display) + " " + command + " 2>/dev/null";
  std::string out;
  if (std::FILE *p = popen(full.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

struct xvfb {
  pid_t pid = -1;
  int display = -1;
};

// Starts Xvfb on a display it picks itself (-displayfd), so parallel runs never collide.
xvfb start_xvfb() {
  xvfb x;
  int fds[2];
  if (pipe(fds) != 0) return x;
  x.pid = fork();
  if (x.pid == 0) {
    close(fds[0]);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
           static_cast<char *>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  // The display number, once the server is ready, up to its newline. Xvfb writes the number and the
  // newline apart and dies when the second write finds the pipe closed, so the pipe stays open until
  // the newline (or the end) has come; one read that took only the number would close it too soon.
  std::string number;
  char c;
  while (number.size() < 16 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (!number.empty()) x.display = std::atoi(number.c_str());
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
    // In a sanitizer build, the display libraries (D-Bus, Mesa) keep blocks to the end that the leak
    // check would count against the exit status; the headless runs check our own code for leaks.
    const char *asan = std::getenv("ASAN_OPTIONS");
    setenv(
        "ASAN_OPTIONS",
        (std::string(asan && asan[0] ? asan : "") + (asan && asan[0] ? ":" : "") + "detect_leaks=0").c_str(),
        1);
    int err = open((dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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
        std::strtoul(shell(r.x.display, "xdotool search --name '^Tiptoo!$'").c_str(), nullptr, 10));
    if (!r.window) std::this_thread::sleep_for(milliseconds(100));
  }
  if (!r.window)
    return "no window titled \"Tiptoo!\"; status " + std::to_string(r.status) +
           "; stderr: " + read_text(r.dir + "/stderr.txt");
  std::string geometry = shell(r.x.display, "xdotool getwindowgeometry " + std::to_string(r.window));
  size_t at = geometry.find("Geometry: ");
  if (at != std::string::npos) std::sscanf(geometry.c_str() + at, "Geometry: %dx%d", &r.w, &r.h);
  return r.w > 0 ? "" : "no size for the window: " + geometry;
}

bool have_tools() {
  return on_path("Xvfb") && on_path("xdotool");
}
const char *const no_tools =
    "Xvfb and xdotool are needed for the window test (Debian: apt-get install xvfb xdotool)";

TEST(Window, OpensShowsAFrameAndClosesCleanly) {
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

class WindowRate : public testing::TestWithParam<rate_case> {};

// Counted from outside over 30 s, the window shows the PC's 1,193,180 / 65,536 frames a second
// within 1 % (what two screenshots' timing may miss), whether the mouse rests or moves.
TEST_P(WindowRate, ShowsEveryTick) {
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
    shell(display, "xdotool key c");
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

INSTANTIATE_TEST_SUITE_P(Mouse, WindowRate,
                         testing::Values(rate_case{"still", false}, rate_case{"moving", true}),
                         [](const testing::TestParamInfo<rate_case> &i) {
                           return std::string(i.param.name);
                         });

// With no desktop to show the window on, the program stops at once with a message and status 1. SDL
// would otherwise fall back to drawing into memory, and the game would run on unseen with no way out.
TEST(Window, NoDesktopStopsWithAMessage) {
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

} // namespace
