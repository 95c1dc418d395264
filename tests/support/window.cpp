// Test support: the real program in a window on a private Xvfb.
#include "tests/support/window.h"

#include "tests/support/runner.h"
#include "tests/support/xclient.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

windowed::~windowed() {
  x_disconnect(fd);
  stop_process(program); // the program first: it may end by itself once the server goes
  xvfb_stop(x);
}

bool have_window_tools() {
  return std::system("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") == 0;
}
const char *const no_window_tools =
    "Xvfb and xdotool are needed for the window tests (Debian: apt-get install xvfb xdotool)";

pid_t start_program(const std::string &display, const std::string &dir,
                    const std::vector<std::string> &args) {
  mkdir((dir + "/save").c_str(), 0755);
  pid_t pid = fork();
  if (pid != 0) return pid;
  if (chdir(dir.c_str()) != 0) _exit(126);
  setenv("DISPLAY", display.c_str(), 1);
  // the game goes to this display and to no other desktop: no Wayland socket in a runtime folder of its own
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  setenv("TIPTOO_SAVE_DIR", (dir + "/save").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
  // In a sanitizer build, the display libraries (D-Bus, Mesa) keep blocks to the end that the leak
  // check would count against the exit status; the headless runs check our own code for leaks.
  const char *asan = std::getenv("ASAN_OPTIONS");
  std::string options = asan && asan[0] ? std::string(asan) + ":" : "";
  setenv("ASAN_OPTIONS", (options + "detect_leaks=0").c_str(), 1);
  int err = open((dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  dup2(err, 2);
  std::vector<char *> argv{const_cast<char *>(TIPTOO_EXE)};
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  execv(TIPTOO_EXE, argv.data());
  _exit(127);
}

std::string program_stderr(const windowed &g) {
  return read_text(g.dir + "/stderr.txt");
}

// The window titled "Tiptoo!" (the title grows while the game holds the mouse) once it is shown; 0 before.
static uint32_t shown_window(int display) {
  std::string ids = x_shell(display, "xdotool search --onlyvisible --name '^Tiptoo!'");
  return static_cast<uint32_t>(std::strtoul(ids.c_str(), nullptr, 10));
}

std::string start_windowed(windowed &g, const std::vector<std::string> &args) {
  if (g.dir.empty()) g.dir = make_temp_dir();
  if (g.x.pid <= 0) {
    std::string fault = xvfb_start(g.x, g.dir + "/xvfb.txt");
    if (!fault.empty()) return fault;
  }
  // the test's connection, open before the program's, is one more reason for the server never to reset
  if (g.fd < 0 && (g.fd = x_connect(g.x.display)) < 0)
    return "no connection to Xvfb's display :" + std::to_string(g.x.display) + ". " + xvfb_ended(g.x);
  g.status = -2;
  g.window = 0;
  g.program = start_program(":" + std::to_string(g.x.display), g.dir, args);
  const int seconds = 60;
  if (wait_until(seconds, [&] { return ended(g) || (g.window = shown_window(g.x.display)) != 0; }) &&
      g.window)
    return "";
  std::string what =
      g.program < 0
          ? "the program ended with status " + std::to_string(g.status) + " before its window was shown"
          : "no window titled \"Tiptoo!\" was shown within " + std::to_string(seconds) + " s";
  std::string server = xvfb_ended(g.x);
  return what + "; stderr: " + program_stderr(g) + (server.empty() ? "" : "; " + server);
}

bool ended(windowed &g) {
  int w;
  if (g.program <= 0 || waitpid(g.program, &w, WNOHANG) != g.program) return g.program <= 0;
  g.program = -1;
  g.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
  return true;
}

std::string wait_for_end(windowed &g, int seconds) {
  if (wait_until(seconds, [&] { return ended(g); })) return "";
  return "the program did not end within " + std::to_string(seconds) + " s; stderr: " + program_stderr(g);
}

shot take_shot(const windowed &g) {
  shot s;
  std::string why;
  if (!x_window_size(g.fd, g.window, &s.w, &s.h) || s.w <= 0 ||
      !x_window_pixels(g.fd, g.window, s.w, s.h, s.pixels, why))
    s.pixels.clear();
  return s;
}

std::vector<uint32_t> game_picture(const shot &s) {
  if (s.pixels.empty()) return {};
  int pw = s.w, ph = s.w * 3 / 4;
  if (ph > s.h) ph = s.h, pw = s.h * 4 / 3;
  int left = (s.w - pw) / 2, top = (s.h - ph) / 2;
  std::vector<uint32_t> picture;
  picture.reserve(320 * 200);
  for (int y = 0; y < 200; y++)
    for (int x = 0; x < 320; x++)
      picture.push_back(
          s.pixels[static_cast<size_t>(top + (2 * y + 1) * ph / 400) * s.w + left + (2 * x + 1) * pw / 640]);
  return picture;
}

double lit_share(const shot &s) {
  size_t lit = 0;
  for (uint32_t p : s.pixels) lit += p != 0;
  return s.pixels.empty() ? 0 : double(lit) / double(s.pixels.size());
}

bool menu_shown(const shot &s) {
  return lit_share(s) > 0.2 && lit_share(s) < 0.4;
}

bool playfield_shown(const shot &s) {
  return lit_share(s) > 0.42 && lit_share(s) < 0.7;
}
