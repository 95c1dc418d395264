// Recordings as a player meets them: a start that shows nothing records nothing and trims nothing,
// and a recording asked for that cannot be written whole says so and ends the program with status 2.
#include "tests/support/runner.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

int run(const std::string &command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(recording, a_start_that_shows_nothing_records_nothing_and_trims_nothing) {
  std::string save = make_temp_dir(), replays = save + "/replays";
  mkdir(replays.c_str(), 0755);
  std::string names = "my-best.rec";
  for (int day = 1; day <= 21; day++)
    names += " 2001-01-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "-120000.rec";
  ASSERT_EQ(run("cd '" + replays + "' && touch " + names), 0);
  // no desktop: the window cannot open, three times over
  for (int i = 0; i < 3; i++)
    EXPECT_EQ(run("TIPTOO_SAVE_DIR='" + save + "' XDG_CONFIG_HOME='" + save +
                  "' env -u DISPLAY -u WAYLAND_DISPLAY '" + TIPTOO_EXE + "' 2>/dev/null"),
              1);
  EXPECT_EQ(run("test $(ls '" + replays + "' | wc -l) -eq 22"), 0) << "a file was added or trimmed";
  EXPECT_EQ(run("test -e '" + replays + "/my-best.rec'"), 0);
}

TEST(recording, one_that_cannot_be_written_whole_says_so_and_ends_with_2) {
  run_result r = run_script("1 key \"p\"\n2000 quit\n");
  // a file-size limit stands in for a full disk
  std::string command = "cd '" + r.dir + "' && ulimit -f 2 && trap '' XFSZ && TIPTOO_SAVE_DIR='" + r.save +
                        "' '" TIPTOO_EXE "' --headless --script run.script --record out.rec 2>err";
  EXPECT_EQ(run(command), 2);
  EXPECT_NE(read_text(r.dir + "/err").find("cannot write the recording out.rec: File too large"),
            std::string::npos)
      << read_text(r.dir + "/err");
}

// A recording takes the place of a plain file only: a device named for it stays what it was.
TEST(recording, never_takes_the_place_of_a_device) {
  run_result r = run_script("5 quit\n", {{"--record", "/dev/null"}});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("cannot write the recording /dev/null: not a plain file"), std::string::npos) << r.err;
  struct stat st;
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

} // namespace
