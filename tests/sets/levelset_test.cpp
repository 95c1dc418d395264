// A player's own level set on the real program (tiptoo --levels): a source or a folder of them is
// played in place of the shipped levels and its bricks are the ones on the screen; a set with faults
// is refused with each of them, before anything shows or is written; its game keeps a score table of
// its own; and a recording made on it replays on that set only.
#include "tests/support/runner.h"

#include <algorithm>
#include <dirent.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Two levels by hand: a row of every colour, then a silver lid over a green one.
const char first_level[] = "# ours\n"
                           "level Colours\n"
                           "chance 3\n"
                           " 2 |00..11..22..33..44..|\n"
                           " 6 |.55..77..88..99.....|\n";
const char second_level[] = "level Lid\n"
                            "chance 9\n"
                            "brick 4 10 6\n"
                            "13 |...33333333333333...|\n";

struct brick {
  int column, row, type;
};
const std::vector<brick> first_bricks = {{0, 2, 0}, {4, 2, 1}, {8, 2, 2}, {12, 2, 3}, {16, 2, 4},
                                         {1, 6, 5}, {5, 6, 7}, {9, 6, 8}, {13, 6, 9}};
const std::vector<brick> second_bricks = {{4, 10, 6}, {3, 13, 3},  {5, 13, 3},  {7, 13, 3},
                                          {9, 13, 3}, {11, 13, 3}, {13, 13, 3}, {15, 13, 3}};

// The files a folder holds, in name order.
std::vector<std::string> files_in(const std::string &dir) {
  std::vector<std::string> names;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A set in a folder of its own: `files` are (name, text); the set is the folder, or its one file.
std::string make_set(const std::vector<std::pair<std::string, std::string>> &files, bool folder) {
  std::string dir = make_temp_dir();
  for (const auto &[name, text] : files) write_text(dir + "/" + name, text);
  return folder ? dir : dir + "/" + files.front().first;
}

run_result play(const std::string &script, const std::string &set, std::vector<std::string> more = {},
                const std::string &hscr = "") {
  run_options o;
  o.args = {"--levels", set};
  o.args.insert(o.args.end(), more.begin(), more.end());
  o.hscr = hscr;
  return run_script(script, o);
}

// The picture the game draws a brick of this type with (width, height, then the pixels).
std::string brick_picture(int type) {
  static const int file[] = {1, 3, 4, 5, 6, 7, 8, 2, 2, 2};
  return read_text(std::string(TIPTOO_DATA_DIR) + "/brick" + std::to_string(file[type]) + ".pic");
}

// Every brick of `bricks` stands in the shot where its column and row put it, drawn with its type's
// picture (colour 0 shows what lies under it), and the state lists them in that order.
void expect_bricks(const run_result &r, const std::string &shot, const std::string &state,
                   const std::vector<brick> &bricks) {
  png_image image;
  std::string why;
  ASSERT_TRUE(read_png(r.dir + "/" + shot, image, why)) << why;
  std::string s = read_text(r.dir + "/" + state);
  EXPECT_EQ(state_value(s, "numbricks"), std::to_string(bricks.size())) << state;
  for (size_t i = 0; i < bricks.size(); i++) {
    const brick &b = bricks[i];
    const int x = 29 + 8 * b.column, y = 19 + 3 * b.row;
    EXPECT_NE(s.find("brick " + std::to_string(i) + " x " + std::to_string(x) + " y " + std::to_string(y) +
                     " type " + std::to_string(b.type) + "\n"),
              std::string::npos)
        << state << ": brick " << i;
    std::string pic = brick_picture(b.type);
    ASSERT_GE(pic.size(), 2u);
    const int w = static_cast<unsigned char>(pic[0]), h = static_cast<unsigned char>(pic[1]);
    ASSERT_EQ(pic.size(), 2u + w * h);
    int differ = 0;
    for (int py = 0; py < h; py++)
      for (int px = 0; px < w; px++) {
        unsigned char want = static_cast<unsigned char>(pic[2 + py * w + px]);
        differ += want != 0 && image.pixels[(y + py) * image.width + x + px] != want;
      }
    EXPECT_EQ(differ, 0) << shot << ": the brick at column " << b.column << ", row " << b.row;
  }
}

// Enter starts the game on the set's first level; Tab ends a level as if its last brick broke.
const char two_levels_script[] = "100 key enter\n"
                                 "130 shot one.png\n130 state one.txt\n"
                                 "140 key tab\n"
                                 "170 shot two.png\n170 state two.txt\n"
                                 "171 quit\n";

TEST(level_set, a_source_or_a_folder_plays_in_place_of_the_shipped_levels) {
  const struct {
    const char *what;
    std::string set;
  } sets[] = {
      {"one source of two levels",
       make_set({{"castle.txt", std::string(first_level) + second_level}}, false)},
      // written last first: the folder is read in name order, and other files are left out
      {"a folder", make_set({{"2-lid.txt", second_level},
                             {"1-colours.TXT", first_level},
                             {"notes.md", "level Not\nchance 1\n"},
                             {".1-hidden.txt", "not a level"}},
                            true)},
  };
  for (const auto &c : sets) {
    run_result r = play(two_levels_script, c.set, {}, full_score_table());
    ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
    EXPECT_EQ(r.err, "") << c.what;
    EXPECT_EQ(state_value(read_text(r.dir + "/one.txt"), "numlevels"), "2") << c.what;
    expect_bricks(r, "one.png", "one.txt", first_bricks);
    expect_bricks(r, "two.png", "two.txt", second_bricks);
  }
}

TEST(level_set, a_level_a_ball_may_loop_in_still_plays_as_the_proof_is_the_editors) {
  // the old Fortress, which the asset compiler refuses: its proof would hold the first picture back
  const std::string fortress = std::string(TIPTOO_SOURCE_DIR) + "/tests/tools/fixtures/old-fortress.txt";
  run_result r = play("100 key enter\n130 state one.txt\n131 quit\n",
                      make_set({{"fortress.txt", read_text(fortress)}}, false));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(state_value(read_text(r.dir + "/one.txt"), "numlevels"), "1");
}

TEST(level_set, a_set_with_faults_is_refused_with_each_before_anything_shows) {
  // faults of the text, in two files of a folder; and faults of the levels, in one file
  const char unknown_type[] = "level Bad\nchance 5\n 2 |0000..x.............|\n";
  const char half_brick[] = "level Worse\nchance 5\n\n 4 |..1.................|\n";
  const char unplayable[] = "level Bad\n"
                            "chance 0\n"
                            " 2 |0000................|\n"
                            "brick 30 2 4\n"
                            "level Nothing\n"
                            "chance 5\n"
                            " 3 |66..................|\n";
  std::string folder =
      make_set({{"1-good.txt", first_level}, {"2-bad.txt", unknown_type}, {"3-worse.txt", half_brick}}, true);
  std::string empty = make_temp_dir();
  const struct {
    std::string set;
    std::vector<std::string> says; // each line of the message
  } cases[] = {
      {folder,
       {folder + "/2-bad.txt:3: error: unknown brick type 'x' in cell 6",
        folder + "/3-worse.txt:4: error: half a brick in cell 2",
        "tiptoo: the level set " + folder + " cannot be played"}},
      {make_set({{"bad.txt", unplayable}}, false),
       {"/bad.txt:2: error: capsule chance outside 1 to 255",
        "/bad.txt:4: error: brick outside the playfield", "/bad.txt:5: error: level 2 has nothing to break"}},
      {empty + "/none.txt", {empty + "/none.txt: error: cannot be read: No such file or directory"}},
      {empty, {empty + ": error: no level sources (*.txt) in this folder"}},
      {make_set({{"blank.txt", "# nothing yet\n"}}, false),
       {"/blank.txt: error: no levels: the game would have nothing to play"}},
  };
  const std::string table = full_score_table();
  for (const auto &c : cases) {
    run_result r = play("1 shot early.png\n100 key enter\n130 shot late.png\n131 quit\n", c.set, {}, table);
    EXPECT_EQ(r.status, 2) << c.set;
    for (const std::string &line : c.says) EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
    EXPECT_EQ(read_text(r.dir + "/early.png"), "") << c.set << ": something showed";
    EXPECT_EQ(files_in(r.save), std::vector<std::string>{"hscr.dat"}) << c.set;
    EXPECT_EQ(read_text(r.save + "/hscr.dat"), table);
  }
}

// Three lives lost with K, a name typed for the table, the table left, no continuing, and the menu's Exit.
const char lost_game_script[] = "100 key enter\n"
                                "115 key \"k\"\n120 key \"k\"\n125 key \"k\"\n"
                                "140 key \"Me\" enter\n"
                                "170 key space\n"
                                "200 key \"n\"\n"
                                "230 key esc\n";

TEST(level_set, its_game_keeps_its_own_table_beside_the_players) {
  // two sets by one file name: each its own table, named after the set
  std::string a = make_set({{"castle.txt", first_level}}, false);
  std::string b = make_set({{"castle.txt", second_level}}, false);
  const std::string players = "Someone\r\n12\r\n";
  std::vector<std::string> tables;
  for (const std::string &set : {a, b}) {
    run_result r = play(lost_game_script, set, {"--max-ticks", "3000"}, players);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> files = files_in(r.save);
    ASSERT_EQ(files.size(), 2u) << r.save;
    EXPECT_EQ(files[1], "hscr.dat");
    EXPECT_EQ(read_text(r.save + "/hscr.dat"), players) << "the player's own table changed";
    const std::string &table = files[0];
    EXPECT_EQ(table.rfind("castle-", 0), 0u) << table;
    EXPECT_EQ(table.size(), std::string("castle-01234567.hscr").size()) << table;
    EXPECT_EQ(table.substr(table.size() - 5), ".hscr") << table;
    EXPECT_EQ(read_text(r.save + "/" + table), "Me\r\n0\r\n");
    tables.push_back(table);
  }
  EXPECT_NE(tables[0], tables[1]);
}

TEST(level_set, a_recording_on_a_set_replays_on_that_set_only) {
  std::string set = make_set({{"castle.txt", std::string(first_level) + second_level}}, false);
  std::string other = make_set({{"castle.txt", first_level}}, false);
  std::string shipped = read_text(std::string(TIPTOO_SOURCE_DIR) + "/tests/replays/esc-game.rec");
  ASSERT_FALSE(shipped.empty());
  run_result made = play(lost_game_script, set, {"--max-ticks", "3000", "--record", "game.rec"});
  ASSERT_EQ(made.status, 0) << made.err;
  std::string rec = read_text(made.dir + "/game.rec");
  size_t at = rec.find("\n0 levels castle ");
  ASSERT_NE(at, std::string::npos) << rec.substr(0, 300);
  const std::string hash = rec.substr(at + 17, 16);

  // the same set replays exactly, writing the same table (which the replay keeps to itself)
  run_result again = play(rec, set);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(files_in(again.save), std::vector<std::string>{});

  // anything else stops before the first frame, saying which levels the recording needs
  auto early = [](std::string r) { return r.insert(r.find("\n0 recording 1\n") + 15, "1 shot early.png\n"); };
  const struct {
    std::string recording;
    std::vector<std::string> args;
    std::string says;
  } refused[] = {
      {rec,
       {},
       " was recorded on the level set castle (hash " + hash + "): replay it with --levels and that set"},
      {rec,
       {"--levels", other},
       " was recorded on the level set castle (hash " + hash + "), not on the level set castle (hash "},
      {shipped, {"--levels", set}, "was recorded on the shipped levels: replay it without --levels"},
  };
  for (const auto &c : refused) {
    run_result r = run_script(early(c.recording), {.args = c.args});
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(read_text(r.dir + "/early.png"), "") << c.says;
  }
}

} // namespace
