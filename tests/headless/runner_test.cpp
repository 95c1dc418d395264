// The headless runner end to end, on the real program: exit statuses, messages, frames that repeat
// byte for byte, and the state the game writes.
#include "tests/support/runner.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(runner, exit_statuses_and_messages) {
  const struct {
    const char *script;
    std::vector<std::string> args;
    int status;
    const char *says;
  } cases[] = {
      {"30 quit\n", {}, 0, ""},
      {"# nothing happens\n", {"--max-ticks", "40"}, 3, "40 ticks"},
      {"0 key \"p\"\n7 jump 3\n", {}, 2, "line 2: unknown event \"jump\""},
      {"5 quit\n", {"--frobnicate"}, 2, "unknown argument \"--frobnicate\""},
      {"5 quit\n", {"--max-ticks", "0"}, 2, "--max-ticks needs a number"},
      {"5 quit\n", {"--mouse-speed", "0"}, 2, "--mouse-speed needs a number from 1 to 1000"},
      {"5 quit\n", {"--script"}, 2, "--script needs a file"},
  };
  for (const auto &c : cases) {
    run_options o;
    o.args = c.args;
    run_result r = run_script(c.script, o);
    EXPECT_EQ(r.status, c.status) << c.script << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

// A replay ends in bounded time: a gap beyond any real session is refused, and --max-ticks stops a
// recording's ticks and its stretches of polls without one alike, with status 3 and its message.
TEST(runner, replays_are_bounded_by_max_ticks) {
  std::string idle = "0 recording 1\n0 pc";
  for (int i = 0; i < 300; i++) idle += " 200000000m1,0"; // days of polls, then a motion: 300 times
  idle += "\n0 hash 0000000000000000";                    // never reached
  const struct {
    std::string script;
    const char *max_ticks;
    int status;
    const char *says;
  } cases[] = {
      {"0 recording 1\n0 pc 1099511627776T\n", "10", 2, "line 2: \"1099511627776T\": too many polls"},
      {"0 recording 1\n0 pc 200000000 200000000T\n", "10", 2, "too many polls without an answer"},
      {idle + "\n", "10", 3, "the script ran 10 ticks and the program has not ended"},
      {read_text(TIPTOO_SOURCE_DIR "/tests/replays/long-play.rec"), "100", 3,
       "the script ran 100 ticks and the program has not ended"},
  };
  for (const auto &c : cases) {
    run_options o;
    o.args = {"--max-ticks", c.max_ticks};
    run_result r = run_script(c.script, o);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

// A shared script or recording writes its shots and states beside itself only: a path from the root or
// through ".." is refused when the script is read, a link that leads out when the file is written.
TEST(runner, shots_and_states_stay_in_the_scripts_folder) {
  std::string dir = make_temp_dir(), away = make_temp_dir();
  ASSERT_EQ(symlink(away.c_str(), (dir + "/out").c_str()), 0);
  ASSERT_EQ(symlink((away + "/file").c_str(), (dir + "/file").c_str()), 0);
  const struct {
    std::string line;
    const char *says;
  } cases[] = {
      {"50 state " + away + "/file", "the file goes in the script's own folder"},
      {"50 shot ../x.png", "the file goes in the script's own folder"},
      {"50 shot a/../../x.png", "the file goes in the script's own folder"},
      {"50 state out/file", "out/file leads out of the script's folder"},
      {"50 state file", "file leads out of the script's folder"},
  };
  for (const auto &c : cases) {
    std::FILE *f = std::fopen((dir + "/s").c_str(), "w");
    std::fprintf(f, "%s\n60 quit\n", c.line.c_str());
    std::fclose(f);
    std::string run =
        "cd '" + dir + "' && TIPTOO_SAVE_DIR='" + dir + "/save' '" TIPTOO_EXE "' --headless --script s 2>err";
    int status = std::system(run.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << c.line;
    EXPECT_NE(read_text(dir + "/err").find(c.says), std::string::npos) << read_text(dir + "/err");
  }
  EXPECT_EQ(std::system(("test -z \"$(ls -A '" + away + "')\"").c_str()), 0) << "a file was written outside";
}

TEST(runner, shots_repeat_byte_for_byte_and_follow_time) {
  const char *script = "3 shot early.png\n40 shot later.png\n40 state later.txt\n41 quit\n";
  run_result a = run_script(script), b = run_script(script);
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  for (const char *name : {"early.png", "later.png", "later.txt"}) {
    std::string first = read_text(a.dir + "/" + name);
    EXPECT_FALSE(first.empty()) << name;
    EXPECT_EQ(first, read_text(b.dir + "/" + name)) << name << " differs between two runs";
  }
  png_image early, later;
  std::string why;
  ASSERT_TRUE(read_png(a.dir + "/early.png", early, why)) << why;
  ASSERT_TRUE(read_png(a.dir + "/later.png", later, why)) << why;
  EXPECT_EQ(later.width, 320);
  EXPECT_EQ(later.height, 200);
  EXPECT_NE(early.pixels, later.pixels) << "the opening screen did not move in 37 ticks";
  // the default palette of mode 13h, widened to 8 bits
  EXPECT_EQ(later.palette[1][2], 170);
  EXPECT_EQ(later.palette[15][0], 255);
  EXPECT_EQ(state_value(read_text(a.dir + "/later.txt"), "numlevels").empty(), false);
}

TEST(runner, input_reaches_the_game) {
  // "p" on the menu starts a game with bricks standing; moving the mouse left moves the pad left
  const char *script = "120 key \"p\"\n160 state before.txt\n161 move -40 0\n175 state after.txt\n176 quit\n";
  run_result r = run_script(script);
  ASSERT_EQ(r.status, 0) << r.err;
  std::string before = read_text(r.dir + "/before.txt"), after = read_text(r.dir + "/after.txt");
  ASSERT_NE(state_value(before, "padx"), "") << before;
  EXPECT_NE(state_value(before, "numbricks"), "0") << before;
  EXPECT_EQ(std::stoi(state_value(after, "padx")), std::stoi(state_value(before, "padx")) - 40) << after;
}

} // namespace
