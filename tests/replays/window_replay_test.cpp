// A game played in a real window under a private Xvfb (several hundred motions, clicks and keys, ended
// by Esc, a name and closing the window) is recorded, and the recording replays headless to the same
// frame hashes and the same score table; so is one on a player's own level set, which it shows.
#include "tests/support/runner.h"
#include "tests/support/window.h"
#include "tests/support/xclient.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

uint64_t fnv(const std::string &bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

// The box that asks for a name after a game: black across the middle of the playfield (x 64 to 180,
// y 100 to 126 of the picture), where the playfield's pattern lights about half.
bool name_box_shown(const shot &s) {
  std::vector<uint32_t> picture = game_picture(s);
  if (picture.empty()) return false;
  int black = 0;
  for (int y = 100; y <= 126; y++)
    for (int x = 64; x <= 180; x++) black += picture[y * 320 + x] == 0;
  return black > 0.9 * 27 * 117;
}

bool any_lit(const shot &s) {
  return lit_share(s) > 0;
}

// Each case has its own Xvfb and folder; the program and the server are stopped whatever happens.
struct window_replay : ::testing::Test {
  windowed g;
  void SetUp() override {
    if (!have_window_tools()) GTEST_SKIP() << no_window_tools;
    g.dir = make_temp_dir();
    mkdir((g.dir + "/save").c_str(), 0755);
  }
  // Closes the window as the desktop does and waits for the program: "" when it ended with status 0.
  std::string close_window() {
    if (!x_close_window(g.fd, g.window)) return "the window could not be closed";
    std::string fault = wait_for_end(g);
    if (fault.empty() && g.status != 0)
      fault = "status " + std::to_string(g.status) + "; stderr: " + program_stderr(g);
    return fault;
  }
};

TEST_F(window_replay, a_played_game_replays_to_the_same_frames_and_table) {
  ASSERT_EQ(start_windowed(g, {"--record", g.dir + "/played.rec"}), "");
  ASSERT_TRUE(x_focus(g.fd, g.window));
  ASSERT_TRUE(menu_shown(wait_for_shot(g, 30, menu_shown))) << "no menu after the opening";

  // "p" starts a game; the pad is swept with 300 motions, the ball launched with clicks, the game
  // paused and resumed with the space bar, then Esc ends it and a name is typed.
  int d = g.x.display;
  x_shell(d, "xdotool key p");
  ASSERT_TRUE(playfield_shown(wait_for_shot(g, 20, playfield_shown))) << "no playfield after p";
  std::string session = "xdotool";
  for (int i = 0; i < 300; i++) {
    session +=
        " mousemove_relative -- " + std::to_string((i / 25) % 2 ? -9 : 9) + " " + std::to_string(i % 3 - 1);
    session += " sleep 0.01";
    if (i % 40 == 5) session += " click 1";
    if (i == 150) session += " key space sleep 0.3 key space";
  }
  x_shell(d, session + " sleep 0.3 key Escape");
  ASSERT_TRUE(name_box_shown(wait_for_shot(g, 20, name_box_shown))) << "no box for the name after Esc";
  x_shell(d, "xdotool type Zed");
  x_shell(d, "xdotool key Return");
  std::string table_path = g.dir + "/save/hscr.dat";
  EXPECT_TRUE(wait_until(20, [&] { return read_text(table_path).find("Zed\r\n") != std::string::npos; }))
      << "the name is not in the table: " << read_text(table_path);
  ASSERT_EQ(close_window(), "");

  std::string rec = read_text(g.dir + "/played.rec"), table = read_text(table_path);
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
  std::string replays = g.dir + "/save/replays";
  mkdir(replays.c_str(), 0755);
  for (int i = 0; i < 22; i++) { // older ones, the oldest first by name
    char name[64];
    std::snprintf(name, sizeof name, "/2001-01-%02d-120000.rec", i + 1);
    std::FILE *f = std::fopen((replays + name).c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  std::fclose(std::fopen((replays + "/my-best.rec").c_str(), "w")); // a player's own: never trimmed
  ASSERT_EQ(start_windowed(g), "");
  ASSERT_TRUE(any_lit(wait_for_shot(g, 20, any_lit))) << "the window stayed black";
  ASSERT_EQ(close_window(), "");
  std::string listing = x_shell(g.x.display, "ls '" + replays + "'");
  EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 21) << listing;
  EXPECT_NE(listing.find("my-best.rec"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("2001-01-01-"), std::string::npos) << listing; // the oldest went
  EXPECT_EQ(listing.find("2001-01-03-"), std::string::npos) << listing;
  EXPECT_NE(listing.find("2001-01-04-"), std::string::npos) << listing;
  std::string newest = x_shell(g.x.display, "ls '" + replays + "' | grep '^20' | tail -n 1");
  newest.pop_back();
  ASSERT_EQ(newest.compare(0, 2, "20"), 0) << listing;
  run_result r = run_script(read_text(replays + "/" + newest));
  EXPECT_EQ(r.status, 0) << r.err;
}

// Closing the window stops a replay as Esc does: quietly, with status 0, though the recording goes on.
TEST_F(window_replay, closing_the_window_stops_a_replay_quietly) {
  ASSERT_EQ(start_windowed(g, {"--replay", TIPTOO_SOURCE_DIR "/tests/replays/long-play.rec"}), "");
  ASSERT_TRUE(any_lit(wait_for_shot(g, 20, any_lit))) << "the replay showed nothing";
  EXPECT_EQ(close_window(), "");
  EXPECT_EQ(program_stderr(g), "");
}

// A game in the window on a player's own set shows the set's bricks as a headless run draws them, and
// its automatic recording names the set: it replays on that set, and on the shipped levels not at all.
TEST_F(window_replay, a_game_on_a_level_set_shows_its_bricks_and_is_recorded_on_it) {
  std::string set = g.dir + "/wall.txt";
  write_text(set, "level Wall\nchance 4\n 8 |00112233445566778899|\n");
  run_result drawn = run_script("100 key \"p\"\n130 shot start.png\n131 quit\n", {.args = {"--levels", set}});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  png_image want;
  std::string why;
  ASSERT_TRUE(read_png(drawn.dir + "/start.png", want, why)) << why;
  // the row of ten bricks: rows 43 to 48 of the playfield, across it
  auto wall_shown = [&](const shot &s) {
    std::vector<uint32_t> picture = game_picture(s);
    if (picture.empty()) return false;
    for (int y = 43; y <= 48; y++)
      for (int x = 29; x <= 188; x++) {
        const unsigned char *rgb = want.palette[want.pixels[y * 320 + x]];
        if (picture[y * 320 + x] != (uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2])) return false;
      }
    return true;
  };

  ASSERT_EQ(start_windowed(g, {"--levels", set}), "");
  ASSERT_TRUE(x_focus(g.fd, g.window));
  ASSERT_TRUE(menu_shown(wait_for_shot(g, 30, menu_shown))) << "no menu after the opening";
  x_shell(g.x.display, "xdotool key p");
  EXPECT_TRUE(wall_shown(wait_for_shot(g, 20, wall_shown))) << "the set's bricks are not on the screen";
  ASSERT_EQ(close_window(), "");

  std::string newest = x_shell(g.x.display, "ls '" + g.dir + "/save/replays' | tail -n 1");
  ASSERT_FALSE(newest.empty());
  newest.pop_back();
  std::string rec = read_text(g.dir + "/save/replays/" + newest);
  EXPECT_NE(rec.find("\n0 levels wall "), std::string::npos) << rec.substr(0, 300);
  run_result replayed = run_script(rec, {.args = {"--levels", set}});
  EXPECT_EQ(replayed.status, 0) << replayed.err;
  EXPECT_EQ(replayed.err, "");
  run_result shipped = run_script(rec);
  EXPECT_EQ(shipped.status, 2) << shipped.err;
}

} // namespace
