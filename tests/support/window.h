// Test support: the real program in a window on a private Xvfb, and waits on what a test can see of it
// from outside (its window shown, what the window shows, a file written, the program ended). Every
// wait is bounded, and a wait that runs out says what it waited for.
#pragma once

#include "tests/support/xserver.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// The program in a window on a private Xvfb. The program, then the server, are stopped when it goes.
struct windowed {
  xvfb x;
  std::string dir;     // the run's folder and current directory: save/, config/, stderr.txt
  pid_t program = -1;  // -1 once it has ended
  int status = -2;     // its exit status once it has ended; -1 when a signal ended it
  uint32_t window = 0; // its window, once shown
  int fd = -1;         // the test's own connection to the display
  ~windowed();
};

// Whether Xvfb and xdotool are installed; what to say when they are not.
bool have_window_tools();
extern const char *const no_window_tools;

// Starts the program on `display` (":N") in `dir` with `args`: its save folder dir/save, its settings
// under dir/config (never the player's own), its runtime folder `dir`, its stderr appended to
// dir/stderr.txt.
pid_t start_program(const std::string &display, const std::string &dir,
                    const std::vector<std::string> &args = {});
// Starts Xvfb unless it runs, then the program in g.dir (made when empty), and waits until its window
// titled "Tiptoo!" is shown: "" or what went wrong, with what the program wrote on stderr.
std::string start_windowed(windowed &g, const std::vector<std::string> &args = {});
// True once the program has ended (then g.program is -1 and g.status set).
bool ended(windowed &g);
// Waits up to `seconds` for the program to end: "" or what went wrong.
std::string wait_for_end(windowed &g, int seconds = 20);
// What the program has written on stderr.
std::string program_stderr(const windowed &g);

// Asks `ready` every 50 ms until it holds or `seconds` have passed; whether it held.
template <class F> bool wait_until(int seconds, F ready) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// What the window shows, as 0xRRGGBB row by row; no pixels when the server refused.
struct shot {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
};
shot take_shot(const windowed &g);
// Takes shots until one satisfies `ready` or `seconds` have passed; the last one.
template <class F> shot wait_for_shot(const windowed &g, int seconds, F ready) {
  shot s;
  wait_until(seconds, [&] { return ready(s = take_shot(g)); });
  return s;
}
// The game's 320 x 200 picture in the shot (4:3, centred), each pixel read at its centre, where the
// smooth scale leaves its colour as it is; empty when the shot is.
std::vector<uint32_t> game_picture(const shot &s);
// The share of the shot's pixels that are not black.
double lit_share(const shot &s);
// The menu: its panels light about a third of the picture, the opening's letters far less.
bool menu_shown(const shot &s);
// The playfield lights about a half.
bool playfield_shown(const shot &s);
