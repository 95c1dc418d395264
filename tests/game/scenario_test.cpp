// Whole games played by the real program, headless, over scripts: launching and losing the ball, a
// run of bricks, Tab to a won game, the continue prompt, Esc at once, pause, and the level screen's
// geometry. Each run gets a copy of the data folder with a tiny level file of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/runner.h"

namespace {

using bytes = std::vector<unsigned char>;

// A level record: capsule chance, then (column, row, type) per brick.
bytes level(int chance, const std::vector<std::array<int, 3>> &bricks) {
  bytes b = {static_cast<unsigned char>(bricks.size()), static_cast<unsigned char>(chance)};
  for (const auto &k : bricks)
    for (int v : k) b.push_back(static_cast<unsigned char>(v));
  return b;
}

// The compiled data with this level file in place of the real one.
std::string data_with(const std::vector<bytes> &levels) {
  std::string dir = make_temp_dir();
  std::string copy = std::string("cp -r '") + TIPTOO_DATA_DIR + "'/. '" + dir + "'";
  EXPECT_EQ(std::system(copy.c_str()), 0);
  bytes file = {static_cast<unsigned char>(levels.size())};
  for (const auto &l : levels) file.insert(file.end(), l.begin(), l.end());
  std::ofstream(dir + "/LEVELS.DAT", std::ios::binary)
      .write(reinterpret_cast<const char *>(file.data()), static_cast<std::streamsize>(file.size()));
  return dir;
}

// A script from events in any order (sorted by tick, kept in order within a tick).
struct script {
  std::vector<std::pair<int, std::string>> events;
  script &at(int tick, const std::string &event) {
    events.emplace_back(tick, event);
    return *this;
  }
  // A state file every tick from `from` to `to`.
  script &states(int from, int to) {
    for (int t = from; t <= to; t++) at(t, "state s" + std::to_string(t) + ".txt");
    return *this;
  }
  std::string text() const {
    auto sorted = events;
    std::stable_sort(sorted.begin(), sorted.end(), [](auto &a, auto &b) { return a.first < b.first; });
    std::string s;
    for (const auto &[t, e] : sorted) s += std::to_string(t) + " " + e + "\n";
    return s;
  }
};

// The menu is up well before this tick (the opening animation is shorter); Enter chooses the game.
constexpr int play = 100;

// The number `name` in the state the script wrote at `tick` (as s<tick>.txt).
int value(const run_result &r, int tick, const char *name) {
  return state_number(r, "s" + std::to_string(tick) + ".txt", name);
}
std::string line_of(const run_result &r, int tick, const std::string &prefix) {
  std::string s = read_text(r.dir + "/s" + std::to_string(tick) + ".txt");
  auto at = s.find("\n" + prefix);
  if (at == std::string::npos) return "";
  auto end = s.find('\n', at + 1);
  return s.substr(at + 1, end - at - 1);
}

// One brick in the top-left corner, out of the ball's way.
const bytes corner = level(255, {{0, 0, 0}});

TEST(game_scenario, the_program_starts_with_no_capsule_and_speed_five) {
  script s;
  s.states(30, 30).at(31, "quit");
  run_result r = run_script(s.text(), {.cwd_data = data_with({corner, corner})});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(value(r, 30, "pilltype"), -1);
  EXPECT_EQ(value(r, 30, "ballspeed"), 5);
  EXPECT_EQ(value(r, 30, "brickchanged"), -1);
  EXPECT_EQ(value(r, 30, "numlevels"), 2);
}

TEST(game_scenario, a_bad_data_file_stops_the_program_before_the_display_opens) {
  const struct {
    const char *file;
    bytes content; // empty: the file is removed
    const char *fault;
  } cases[] = {
      {"ball3.pic", {}, "missing or unreadable"},
      {"pad2.pic", {200, 1}, "a 200 x 1 picture; pictures are at most 127 x 127"},
      {"LEVELS.DAT", {1, 3, 0}, "level 0 at byte 2: capsule chance 0 (must be 1 to 255)"},
      {"SCRIB.BLF", {8, 8, 0, 0}, "4 bytes long, a 8 x 8 font takes 2050"},
  };
  for (const auto &c : cases) {
    std::string data = data_with({corner});
    std::string path = data + "/" + c.file;
    std::remove(path.c_str());
    if (!c.content.empty())
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char *>(c.content.data()),
                 static_cast<std::streamsize>(c.content.size()));
    script s;
    s.states(5, 5).at(50, "quit");
    run_result r = run_script(s.text(), {.cwd_data = data});
    EXPECT_EQ(r.status, 1) << c.file;
    EXPECT_NE(r.err.find(std::string(c.file) + " in " + r.dir + ": " + c.fault), std::string::npos) << r.err;
    EXPECT_EQ(read_text(r.dir + "/s5.txt"), "") << c.file; // it never got as far as the game
  }
}

TEST(game_scenario, a_launched_ball_falls_past_the_pad_and_costs_a_life) {
  script s;
  s.at(play, "key enter").at(play + 10, "press left").at(play + 12, "release left");
  s.at(play + 14, "move 500 0"); // the pad goes to the right end; the ball comes down on the left
  s.states(play + 5, play + 5)
      .states(play + 20, play + 20)
      .states(play + 120, play + 120)
      .at(play + 120, "shot life2.png")
      .at(play + 130, "quit");
  std::string data = data_with({corner});
  run_result r = run_script(s.text(), {.hscr = full_score_table(), .cwd_data = data});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(value(r, play + 5, "attatched"), 1);
  EXPECT_EQ(line_of(r, play + 5, "ball 0"), "ball 0 x 108 y 169 xi 0 yi 0 stuck 0 stuckx 0 stucky 0 type 0");
  EXPECT_EQ(value(r, play + 20, "attatched"), 0);
  EXPECT_EQ(value(r, play + 20, "padx"), 169);
  EXPECT_EQ(value(r, play + 20, "lives"), 3);
  // The next life: two left, the ball waiting on the middle of the pad in the middle again.
  EXPECT_EQ(value(r, play + 120, "lives"), 2);
  EXPECT_EQ(value(r, play + 120, "attatched"), 1);
  EXPECT_EQ(value(r, play + 120, "padx"), 99);
  EXPECT_EQ(line_of(r, play + 120, "ball 0").substr(0, 18), "ball 0 x 108 y 169");
  // The lives row holds one spare pad; where the second stood the frame's bottom rings are back.
  std::ifstream in(data + "/pad1.pic", std::ios::binary);
  bytes pad1((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(pad1.size(), 2u);
  int pw = pad1[0], ph = pad1[1];
  png_image shot;
  std::string why;
  ASSERT_TRUE(read_png(r.dir + "/life2.png", shot, why)) << why;
  auto at = [&](int x, int y) { return static_cast<int>(shot.pixels[y * 320 + x]); };
  bool spare = false;
  for (int y = 181 + ph; y < 181 + 2 * ph; y++)
    for (int x = 0; x < pw; x++) {
      spare = spare || at(32 + x, y) != 30 - (y - 179);
      EXPECT_EQ(at(32 + pw + 2 + x, y), 30 - (y - 179)) << x << "," << y;
    }
  EXPECT_TRUE(spare);
}

TEST(game_scenario, a_button_held_from_the_menu_holds_the_first_level_back) {
  script s;
  s.at(play, "key enter").at(play, "press left").at(play + 40, "release left");
  s.states(play + 30, play + 30).states(play + 50, play + 50).at(play + 51, "quit");
  run_result r = run_script(s.text(), {.hscr = full_score_table(), .cwd_data = data_with({corner})});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(value(r, play + 30, "lives"), 3); // the game has begun and waits
  EXPECT_EQ(value(r, play + 30, "numbricks"), 0);
  EXPECT_EQ(value(r, play + 30, "accel_delay"), 0);
  // The first frame came with the release, and the held button did not launch the ball.
  EXPECT_EQ(value(r, play + 50, "numbricks"), 1);
  EXPECT_EQ(value(r, play + 50, "accel_delay"), 10);
  EXPECT_EQ(value(r, play + 50, "attatched"), 1);
}

TEST(game_scenario, a_run_of_bricks_scores_one_more_for_each) {
  // Breakable bricks over a row of unbreakable ones: the ball climbs the right side, slips between
  // the two rows and zig-zags left, breaking a brick on each climb without touching the pad.
  std::vector<std::array<int, 3>> bricks;
  for (int c = 0; c <= 16; c += 2) bricks.push_back({c, 4, 0});
  for (int c = 0; c <= 14; c += 2) bricks.push_back({c, 10, 6});
  script s;
  s.at(play, "key enter").at(play + 10, "press left").at(play + 12, "release left");
  s.states(play + 10, play + 110).at(play + 111, "quit");
  run_result r =
      run_script(s.text(), {.hscr = full_score_table(), .cwd_data = data_with({level(255, bricks)})});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::pair<int, int>> seen; // (bricks standing, score), as they change
  for (int t = play + 10; t <= play + 110; t++) {
    std::pair<int, int> now = {value(r, t, "numbricks"), value(r, t, "score")};
    if (seen.empty() || seen.back() != now) seen.push_back(now);
  }
  const std::vector<std::pair<int, int>> want = {{17, 0}, {16, 1}, {15, 3}, {14, 6}, {13, 10}, {12, 15}};
  EXPECT_EQ(seen, want);
}

TEST(game_scenario, the_ball_speeds_up_every_300_frames_of_a_life) {
  // The ball waits on the pad the whole time: frames still count, the stall rule does not.
  script s;
  s.at(play, "key enter").states(play + 280, play + 340).at(play + 341, "quit");
  run_result r = run_script(s.text(), {.hscr = full_score_table(), .cwd_data = data_with({corner})});
  ASSERT_EQ(r.status, 0) << r.err;
  int wrapped = 0;
  for (int t = play + 281; t <= play + 340; t++) {
    int before = value(r, t - 1, "accel_delay"), now = value(r, t, "accel_delay");
    EXPECT_EQ(now, (before + 1) % 300) << t; // one frame a tick
    EXPECT_EQ(value(r, t, "ballspeed"), wrapped || now == 0 ? 6 : 5) << t;
    if (now == 0) wrapped = t;
    EXPECT_EQ(value(r, t, "bouncecount"), 0) << t;
  }
  EXPECT_NE(wrapped, 0);
}

TEST(game_scenario, a_ball_the_pad_sends_back_into_the_wall_leaves_the_frame_whole) {
  // The ball comes down beside the right wall: the wall turns it back, then the pad's right end sends
  // it right again, one frame into the frame's rings. Once it is gone the rings are as they were.
  script s;
  s.at(play, "key enter").at(play + 10, "press left").at(play + 12, "release left");
  s.at(play + 13, "move -500 0").at(play + 153, "move 72 0").at(play + 225, "move 63 0");
  s.states(play + 229, play + 229).at(play + 230, "shot gone.png").at(play + 231, "quit");
  run_result r = run_script(s.text(), {.hscr = full_score_table(), .cwd_data = data_with({corner})});
  ASSERT_EQ(r.status, 0) << r.err;
  // In the rings: the picture reaches x 190.
  EXPECT_EQ(line_of(r, play + 229, "ball 0").substr(0, 18), "ball 0 x 188 y 168");
  png_image shot;
  std::string why;
  ASSERT_TRUE(read_png(r.dir + "/gone.png", shot, why)) << why;
  for (int y = 160; y <= 178; y++)
    for (int i = 0; i < 15; i++)
      EXPECT_EQ(shot.pixels[y * 320 + 189 + i], 30 - i) << "ring " << i << " row " << y;
}

TEST(game_scenario, tab_through_every_level_wins_without_the_continue_prompt) {
  script s;
  s.at(play, "key enter").at(play + 20, "key tab").at(play + 30, "key tab").at(play + 40, "key tab");
  s.states(play + 25, play + 25).states(play + 60, play + 60);
  s.at(play + 100, "key esc"); // the menu's Exit; a continue prompt would ignore it
  run_result r = run_script(s.text(), {.args = {"--max-ticks", "3000"},
                                       .hscr = full_score_table(),
                                       .cwd_data = data_with({corner, corner, corner})});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(value(r, play + 25, "current_level"), 1);
  EXPECT_EQ(value(r, play + 60, "current_level"), 3);
  EXPECT_EQ(value(r, play + 60, "numlevels"), 3);
  EXPECT_EQ(value(r, play + 60, "lives"), 3);
}

TEST(game_scenario, tab_through_the_shipped_levels) {
  std::ifstream in(std::string(TIPTOO_DATA_DIR) + "/LEVELS.DAT", std::ios::binary);
  int n = in.get();
  ASSERT_GT(n, 0);
  script s;
  s.at(play, "key enter");
  for (int k = 0; k < n; k++) s.at(play + 10 + 3 * k, "key tab");
  s.states(play + 20 + 3 * n, play + 20 + 3 * n).at(play + 21 + 3 * n, "quit");
  run_result r = run_script(s.text(), {.hscr = full_score_table(), .cwd_data = TIPTOO_DATA_DIR});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(value(r, play + 20 + 3 * n, "current_level"), n);
  EXPECT_EQ(value(r, play + 20 + 3 * n, "lives"), 3);
}

TEST(game_scenario, levels_with_nothing_to_break_are_passed_at_once) {
  // A level of unbreakable bricks only and a level of no bricks: each is drawn and left, and the
  // game's first frame is on the third.
  script s;
  s.at(play, "key enter").states(play + 10, play + 10).at(play + 11, "quit");
  run_result r =
      run_script(s.text(), {.hscr = full_score_table(),
                            .cwd_data = data_with({level(9, {{0, 0, 6}, {4, 2, 6}}), level(9, {}), corner})});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(value(r, play + 10, "current_level"), 2);
  EXPECT_EQ(value(r, play + 10, "lives"), 3);
  EXPECT_EQ(value(r, play + 10, "breakables"), 1);
  EXPECT_GT(value(r, play + 10, "accel_delay"), 0);
}

TEST(game_scenario, a_level_file_of_no_levels_plays_none_and_asks_nothing) {
  script s;
  s.at(play, "key enter").states(play + 30, play + 30).at(play + 40, "key esc");
  run_result r = run_script(
      s.text(), {.args = {"--max-ticks", "3000"}, .hscr = full_score_table(), .cwd_data = data_with({})});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(value(r, play + 30, "current_level"), 0);
  EXPECT_EQ(value(r, play + 30, "lives"), 3);
  EXPECT_EQ(value(r, play + 30, "numbricks"), 0);
}

TEST(game_scenario, losing_every_life_offers_to_continue_at_that_level) {
  script s;
  s.at(play, "key enter").at(play + 10, "key tab"); // on to level 1
  s.at(play + 15, "key \"k\"").at(play + 20, "key \"k\"").at(play + 25, "key \"k\"");
  s.states(play + 40, play + 40);
  s.at(play + 45, "key \"y\""); // a fresh game on level 1
  s.states(play + 55, play + 55);
  s.at(play + 60, "key \"k\"").at(play + 65, "key \"k\"").at(play + 70, "key \"k\"");
  s.at(play + 90, "key \"n\"");
  s.states(play + 100, play + 100);
  s.at(play + 150, "key esc");
  run_result r = run_script(
      s.text(),
      {.args = {"--max-ticks", "3000"}, .hscr = full_score_table(), .cwd_data = data_with({corner, corner})});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(value(r, play + 40, "lives"), 0);
  EXPECT_EQ(value(r, play + 40, "current_level"), 1);
  EXPECT_EQ(value(r, play + 55, "current_level"), 1);
  EXPECT_EQ(value(r, play + 55, "lives"), 3);
  EXPECT_EQ(value(r, play + 55, "score"), 0);
  EXPECT_EQ(value(r, play + 55, "numbricks"), 1);
  EXPECT_EQ(value(r, play + 100, "lives"), 0);
}

TEST(game_scenario, the_last_ball_lost_leaves_the_frame_whole_behind_the_continue_prompt) {
  // Two lives given up with K, then the last ball launched and let fall past the pad at the right
  // end; it is erased from where it sank into the frame's bottom rings, which must be whole under the
  // prompt.
  script s;
  s.at(play, "key enter").at(play + 15, "key \"k\"").at(play + 20, "key \"k\"");
  s.at(play + 30, "press left").at(play + 32, "release left").at(play + 34, "move 500 0");
  s.states(play + 105, play + 105);
  s.states(play + 200, play + 200).at(play + 200, "shot over.png");
  s.at(play + 210, "key \"n\"").at(play + 260, "key esc");
  run_result r = run_script(
      s.text(),
      {.args = {"--max-ticks", "3000"}, .hscr = full_score_table(), .cwd_data = data_with({corner})});
  ASSERT_EQ(r.status, 0) << r.err;
  // The ball's last frame: its picture reaches row 179, the inner ring.
  ASSERT_EQ(line_of(r, play + 105, "ball 0").substr(0, 18), "ball 0 x 39 y 173 ");
  ASSERT_EQ(value(r, play + 200, "lives"), 0);
  png_image shot;
  std::string why;
  ASSERT_TRUE(read_png(r.dir + "/over.png", shot, why)) << why;
  // The rings under the playfield, as far down as a falling ball's picture reaches (row 183).
  for (int y = 179; y <= 183; y++)
    for (int x = 29; x <= 188; x++)
      ASSERT_EQ(shot.pixels[y * 320 + x], 30 - (y - 179)) << "ring " << y - 179 << " at x " << x;
}

TEST(game_scenario, esc_at_once_still_enters_the_score) {
  script s;
  s.at(play, "key enter").at(play + 2, "key esc");
  s.states(play + 10, play + 10);
  s.at(play + 40, "key \"Ann\" enter"); // the name box of the high-score check
  s.at(play + 80, "key space");         // leaves the table
  s.at(play + 120, "key esc");          // Exit
  run_result r = run_script(s.text(), {.args = {"--max-ticks", "3000"}, .cwd_data = data_with({corner})});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(value(r, play + 10, "quitting"), 1);
  EXPECT_EQ(value(r, play + 10, "lives"), -1);
  EXPECT_EQ(value(r, play + 10, "current_level"), 0);
  EXPECT_EQ(read_text(r.save + "/hscr.dat").substr(0, 8), "Ann\r\n0\r\n");
}

TEST(game_scenario, pause_freezes_play_until_a_key) {
  script s;
  s.at(play, "key enter").at(play + 10, "press left").at(play + 12, "release left");
  s.at(play + 15, "key space");
  s.states(play + 20, play + 20).states(play + 40, play + 40);
  s.at(play + 50, "key \"x\"");
  s.states(play + 55, play + 55).at(play + 56, "quit");
  run_result r = run_script(s.text(), {.hscr = full_score_table(), .cwd_data = data_with({corner})});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string paused = line_of(r, play + 20, "ball 0");
  EXPECT_EQ(paused, line_of(r, play + 40, "ball 0"));
  EXPECT_NE(paused, line_of(r, play + 55, "ball 0"));
  EXPECT_EQ(value(r, play + 55, "lives"), 3); // the key that ended the pause did nothing else
}

// The level screen as it stands before the launch, against the layout of the playfield and panel.
struct level_screen : ::testing::Test {
  static inline png_image shot;
  static inline bytes pad1, backg1;
  static void SetUpTestSuite() {
    script s;
    s.at(play, "key enter").at(play + 10, "shot level.png").at(play + 11, "quit");
    std::string data = data_with({level(255, {{0, 0, 0}, {18, 10, 7}})});
    run_result r = run_script(s.text(), {.hscr = full_score_table(), .cwd_data = data});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string why;
    ASSERT_TRUE(read_png(r.dir + "/level.png", shot, why)) << why;
    auto slurp = [&](const char *name) {
      std::ifstream in(data + "/" + name, std::ios::binary);
      return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    pad1 = slurp("pad1.pic");
    backg1 = slurp("BACKG1.PIC");
  }
  static int at(int x, int y) { return shot.pixels[y * 320 + x]; }
};

TEST_F(level_screen, the_fifteen_rings_of_the_frame) {
  ASSERT_EQ(shot.width, 320);
  for (int i = 0; i < 15; i++) {
    EXPECT_EQ(at(28 - i, 100), 30 - i) << i;  // left
    EXPECT_EQ(at(189 + i, 100), 30 - i) << i; // right
    EXPECT_EQ(at(100, 18 - i), 30 - i) << i;  // top
    EXPECT_EQ(at(150, 179 + i), 30 - i) << i; // bottom, right of the spare pads
  }
  EXPECT_EQ(at(13, 100), 0);
}

TEST_F(level_screen, playfield_background_and_bricks) {
  int w = backg1[0], h = backg1[1];
  for (auto [x, y] : {std::pair{29, 100}, {100, 100}, {188, 60}, {60, 178}})
    EXPECT_EQ(at(x, y), backg1[2 + (y % h) * w + (x % w)]) << x << "," << y;
  EXPECT_NE(at(36, 21), backg1[2 + (21 % h) * w + (36 % w)]); // brick (0, 0) covers (29, 19)...
}

TEST_F(level_screen, status_panel_title_and_score) {
  EXPECT_EQ(at(210, 29), 23); // light top-left edge
  EXPECT_EQ(at(250, 29), 23);
  EXPECT_EQ(at(313, 60), 17); // dark right edge
  EXPECT_EQ(at(250, 100), 17);
  EXPECT_EQ(at(212, 95), 20); // inside
  EXPECT_EQ(at(218, 39), 21); // the title panel, its fill turned from 20 to 21
  EXPECT_EQ(at(227, 58), 17); // the score panel's sunken edges
  EXPECT_EQ(at(295, 84), 23);
  EXPECT_EQ(at(294, 83), 0); // its black inside
  auto ink = [&](int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; y++)
      for (int x = x1; x <= x2; x++) n += at(x, y) == 15;
    return n;
  };
  EXPECT_GT(ink(223, 41, 299, 52), 0); // "Tiptoo!"
  EXPECT_GT(ink(228, 59, 293, 70), 0); // "Score:"
  EXPECT_GT(ink(228, 71, 238, 82), 0); // "0"
  EXPECT_EQ(ink(239, 71, 293, 82), 0); // and nothing after it
}

TEST_F(level_screen, two_spare_pads_in_the_lives_row) {
  int pw = pad1[0], ph = pad1[1];
  for (int i = 0; i < 2; i++)
    for (int y = 0; y < ph; y++)
      for (int x = 0; x < pw; x++) {
        int p = pad1[2 + y * pw + x];
        if (p != 0) {
          EXPECT_EQ(at(32 + i * (pw + 2) + x, 181 + ph + y), p) << i << " " << x << "," << y;
        }
      }
}

} // namespace
