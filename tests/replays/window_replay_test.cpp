// A game played in a real window under a private Xvfb (several hundred motions, clicks and keys, ended
// by Esc, a name and closing the window) is recorded, and the recording replays headless to the same
// frame hashes and the same score table.
#include "tests/support/runner.h"
#include "tests/support/xclient.h"
#include "tests/support/xserver.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

uint64_t fnv(const std::string &bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Starts the program in a window on `display`, with the run's own save and settings folders and its
// stderr in dir/stderr.txt and the options `args`; its process, and its window in *window once it
// shows (0 when none did within 20 s).
pid_t start_game(int display, const std::string &dir, std::vector<std::string> args, uint32_t *window) {
  pid_t program = fork();
  if (program == 0) {
    setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
    setenv("TIPTOO_SAVE_DIR", (dir + "/save").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1); // never the player's own settings
    const char *asan = std::getenv("ASAN_OPTIONS");          // the display libraries keep blocks to the end
    setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
    int err = open((dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    std::vector<char *> argv{const_cast<char *>(TIPTOO_EXE)};
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(TIPTOO_EXE, argv.data());
    _exit(127);
  }
  *window = 0;
  for (auto until = steady_clock::now() + std::chrono::seconds(20);
       !*window && steady_clock::now() < until;) {
    *window = static_cast<uint32_t>(
        std::strtoul(x_shell(display, "xdotool search --name '^Tiptoo!'").c_str(), nullptr, 10));
    if (!*window) std::this_thread::sleep_for(milliseconds(100));
  }
  return program;
}

// Each case has its own Xvfb and folder; the program and the server are stopped whatever happens.
struct window_replay : ::testing::Test {
  int display = -1;
  pid_t server = -1, program = -1;
  std::string dir;
  void SetUp() override {
    if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "Xvfb and xdotool are needed (Debian: apt-get install xvfb xdotool)";
    server = xvfb_start(&display);
    ASSERT_GE(display, 0) << "Xvfb did not start";
    dir = make_temp_dir();
    mkdir((dir + "/save").c_str(), 0755);
  }
  void TearDown() override {
    for (pid_t *p : {&program, &server})
      if (*p > 0) kill(*p, SIGTERM), waitpid(*p, nullptr, 0);
  }
  // Closes the window as the desktop does and waits for the program: true when it ended with status 0.
  bool closes_with_status_0(uint32_t window) {
    int fd = x_connect(display);
    if (fd < 0 || !x_close_window(fd, window)) return false;
    x_disconnect(fd);
    int ws = 0;
    waitpid(program, &ws, 0);
    program = -1;
    return WIFEXITED(ws) && WEXITSTATUS(ws) == 0;
  }
};

TEST_F(window_replay, a_played_game_replays_to_the_same_frames_and_table) {
  uint32_t window = 0;
  program = start_game(display, dir, {"--record", dir + "/played.rec"}, &window);
  ASSERT_NE(window, 0u) << read_text(dir + "/stderr.txt");
  std::string w = std::to_string(window);
  x_shell(display, "xdotool windowactivate --sync " + w + " windowfocus --sync " + w);
  std::this_thread::sleep_for(milliseconds(8000)); // the opening, then the menu

  // "p" starts a game; the pad is swept with 300 motions, the ball launched with clicks, the game
  // paused and resumed with the space bar, then Esc ends it and a name is typed.
  std::string session = "xdotool key p sleep 1";
  for (int i = 0; i < 300; i++) {
    session +=
        " mousemove_relative -- " + std::to_string((i / 25) % 2 ? -9 : 9) + " " + std::to_string(i % 3 - 1);
    session += " sleep 0.01";
    if (i % 40 == 5) session += " click 1";
    if (i == 150) session += " key space sleep 0.3 key space";
  }
  session += " sleep 0.3 key Escape sleep 1.5 type Zed";
  session += " ; sleep 0.3; DISPLAY=:" + std::to_string(display) + " xdotool key Return sleep 1.5";
  x_shell(display, session);
  int fd = x_connect(display);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(x_close_window(fd, window));
  x_disconnect(fd);
  int status = -2;
  for (auto until = steady_clock::now() + std::chrono::seconds(10);
       status == -2 && steady_clock::now() < until;) {
    int ws;
    if (waitpid(program, &ws, WNOHANG) == program)
      program = -1, status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
    else
      std::this_thread::sleep_for(milliseconds(50));
  }
  ASSERT_EQ(status, 0) << read_text(dir + "/stderr.txt");

  std::string rec = read_text(dir + "/played.rec"), table = read_text(dir + "/save/hscr.dat");
  ASSERT_NE(table.find("Zed\r\n"), std::string::npos) << table;
  // what the game wrote is what the recording vouches for, and the replay writes that again
  char vouched[40];
  std::snprintf(vouched, sizeof vouched, " wrote hscr.dat %016llx\n",
                static_cast<unsigned long long>(fnv(table)));
  EXPECT_NE(rec.find(vouched), std::string::npos) << "the recording does not vouch for " << table;
  size_t motions = 0;
  for (size_t at = rec.find('m'); at != std::string::npos; at = rec.find('m', at + 1)) motions++;
  EXPECT_GT(motions, 100u) << "the motions did not reach the game";
  run_result r = run_script(rec);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(rec.find(" hash "), std::string::npos);
  EXPECT_NE(rec.find("q\n"), std::string::npos) << "closing the window is not in the recording";
}

// Without --record a game in the window is recorded anyway, beside the scores in replays/, named by the
// date and time; the newest 20 are kept, and the new one replays.
TEST_F(window_replay, every_game_is_recorded_and_the_newest_20_kept) {
  std::string replays = dir + "/save/replays";
  mkdir(replays.c_str(), 0755);
  for (int i = 0; i < 22; i++) { // older ones, the oldest first by name
    char name[64];
    std::snprintf(name, sizeof name, "/2001-01-%02d-120000.rec", i + 1);
    std::FILE *f = std::fopen((replays + name).c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  std::fclose(std::fopen((replays + "/my-best.rec").c_str(), "w")); // a player's own: never trimmed
  uint32_t window = 0;
  program = start_game(display, dir, {}, &window);
  ASSERT_NE(window, 0u) << read_text(dir + "/stderr.txt");
  std::this_thread::sleep_for(milliseconds(1500));
  ASSERT_TRUE(closes_with_status_0(window)) << read_text(dir + "/stderr.txt");
  std::string listing = x_shell(display, "ls '" + replays + "'");
  EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 21) << listing;
  EXPECT_NE(listing.find("my-best.rec"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("2001-01-01-"), std::string::npos) << listing; // the oldest went
  EXPECT_EQ(listing.find("2001-01-03-"), std::string::npos) << listing;
  EXPECT_NE(listing.find("2001-01-04-"), std::string::npos) << listing;
  std::string newest = x_shell(display, "ls '" + replays + "' | grep '^20' | tail -n 1");
  newest.pop_back();
  ASSERT_EQ(newest.compare(0, 2, "20"), 0) << listing;
  run_result r = run_script(read_text(replays + "/" + newest));
  EXPECT_EQ(r.status, 0) << r.err;
}

// Closing the window stops a replay as Esc does: quietly, with status 0, though the recording goes on.
TEST_F(window_replay, closing_the_window_stops_a_replay_quietly) {
  uint32_t window = 0;
  program = start_game(display, dir, {"--replay", TIPTOO_SOURCE_DIR "/tests/replays/long-play.rec"}, &window);
  ASSERT_NE(window, 0u) << read_text(dir + "/stderr.txt");
  std::this_thread::sleep_for(milliseconds(1500));
  EXPECT_TRUE(closes_with_status_0(window));
  EXPECT_EQ(read_text(dir + "/stderr.txt"), "");
}

} // namespace
