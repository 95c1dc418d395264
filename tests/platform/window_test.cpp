// The real program in a real window: under a private Xvfb it opens "Tiptoo!", shows a frame, and
// ends with status 0 when the window is closed as a window manager's close button would.
#include "tests/support/runner.h"
#include "tests/support/xclient.h"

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

TEST(Window, OpensShowsAFrameAndClosesCleanly) {
  if (!on_path("Xvfb") || !on_path("xdotool"))
    GTEST_SKIP() << "Xvfb and xdotool are needed for the window test (Debian: apt-get install xvfb xdotool)";
  xvfb x = start_xvfb();
  ASSERT_GE(x.display, 0) << "Xvfb did not start";
  std::string dir = make_temp_dir();
  pid_t program = start_program(x.display, dir);
  stopper cleanup{&program, &x.pid};
  int status = -2;

  // the window, by its title
  uint32_t window = 0;
  for (auto until = steady_clock::now() + std::chrono::seconds(20); !window && steady_clock::now() < until;) {
    if (ended(program, &status)) break;
    window = static_cast<uint32_t>(
        std::strtoul(shell(x.display, "xdotool search --name '^Tiptoo!$'").c_str(), nullptr, 10));
    if (!window) std::this_thread::sleep_for(milliseconds(100));
  }
  ASSERT_NE(window, 0u) << "no window titled \"Tiptoo!\"; status " << status
                        << "; stderr: " << read_text(dir + "/stderr.txt");

  // 4:3 at the largest comfortable size: nine tenths of 1024 x 768
  int w = 0, h = 0;
  std::string geometry = shell(x.display, "xdotool getwindowgeometry " + std::to_string(window));
  size_t at = geometry.find("Geometry: ");
  ASSERT_NE(at, std::string::npos) << geometry;
  std::sscanf(geometry.c_str() + at, "Geometry: %dx%d", &w, &h);
  EXPECT_NEAR(w * 3, h * 4, 4) << geometry;
  EXPECT_GE(w, 900) << geometry;
  EXPECT_LE(w, 1024) << geometry;

  // a frame is shown: the opening screen draws in colour on black within a few seconds
  int fd = x_connect(x.display);
  ASSERT_GE(fd, 0);
  size_t lit = 0;
  std::string why;
  for (auto until = steady_clock::now() + std::chrono::seconds(10);
       lit < 50 && steady_clock::now() < until;) {
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(x_window_pixels(fd, window, w, h, pixels, why)) << why;
    lit = 0;
    for (uint32_t p : pixels) lit += p != 0;
    if (lit < 50) std::this_thread::sleep_for(milliseconds(100));
  }
  EXPECT_GE(lit, 50u) << "the window stayed black";

  // closing the window ends the program at once, with status 0
  ASSERT_TRUE(x_close_window(fd, window));
  x_disconnect(fd);
  for (auto until = steady_clock::now() + std::chrono::seconds(10);
       status == -2 && steady_clock::now() < until;)
    if (!ended(program, &status)) std::this_thread::sleep_for(milliseconds(50));
  if (status == -2) ADD_FAILURE() << "the program did not end when its window was closed";
  EXPECT_EQ(status, 0) << read_text(dir + "/stderr.txt");
}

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
