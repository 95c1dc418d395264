// The level editor in the real program, run headless over scripts: bricks placed and erased by mouse
// and by key, undone and redone; the set's levels added, named, moved and removed; the file it saves,
// comments and all; the real game on a level and back to the same place; the linter's marks on the
// screen; the question before unsaved work is left; and the files it refuses.
#include "tests/support/runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

// A set in a folder of its own, edited by a script; the file's text once the editor has ended.
struct edited {
  run_result run;
  std::string path, text;
};

edited edit(const std::string &set, const std::string &script, bool make_file = true) {
  edited e;
  e.path = make_temp_dir() + "/set.txt";
  if (make_file) write_text(e.path, set);
  e.run = run_script(script, {{"--edit", e.path}});
  e.text = read_text(e.path);
  return e;
}

// The screen pixel in the middle of the brick at grid cell (c, r): a click there takes that cell.
int cell_x(int c) {
  return 29 + 8 * c + 8;
}
int cell_y(int r) {
  return 19 + 3 * r + 3;
}

// A click of `button` on cell (c, r) from `tick`, taking three ticks.
std::string click(int tick, int c, int r, const char *button = "left") {
  return std::to_string(tick) + " moveto " + std::to_string(cell_x(c)) + " " + std::to_string(cell_y(r)) +
         "\n" + std::to_string(tick + 1) + " press " + button + "\n" + std::to_string(tick + 2) +
         " release " + button + "\n";
}

// The pointer off the playfield, over the panel's empty corner, where it covers nothing that changes.
std::string park(int tick) {
  return std::to_string(tick) + " moveto 300 190\n";
}

// Leaves from `tick` without saving, whether the question shows or not ("d" asks nothing of the editor).
std::string discard(int tick) {
  return std::to_string(tick) + " key \"d\"\n" + std::to_string(tick + 1) + " key esc\n" +
         std::to_string(tick + 2) + " key \"d\"\n";
}

struct picture {
  png_image image;
  int at(int x, int y) const { return image.pixels[static_cast<size_t>(y * 320 + x)]; }
  // How many pixels of colour `colour` lie in the rectangle.
  int count(int colour, int x1, int y1, int x2, int y2) const {
    int n = 0;
    for (int y = y1; y <= y2; y++)
      for (int x = x1; x <= x2; x++) n += at(x, y) == colour;
    return n;
  }
  bool same_in(const picture &o, int x1, int y1, int x2, int y2) const {
    for (int y = y1; y <= y2; y++)
      for (int x = x1; x <= x2; x++)
        if (at(x, y) != o.at(x, y)) return false;
    return true;
  }
};

picture shot_of(const run_result &r, const std::string &name) {
  picture p;
  std::string why;
  EXPECT_TRUE(read_png(r.dir + "/" + name, p.image, why)) << name << ": " << why << "\n" << r.err;
  if (p.image.pixels.size() != 64000) p.image.pixels.assign(64000, 255);
  return p;
}

// The playfield inside its frame.
constexpr int field_x1 = 29, field_y1 = 19, field_x2 = 188, field_y2 = 178;
// Colours of the default palette the marks are drawn in.
constexpr int lightred = 12, lightcyan = 11, panel_grey = 20;

const char player_set[] = "# My own levels.\n"
                          "\n"
                          "# An easy start.\n"
                          "level Start\n"
                          "chance 4  # often\n"
                          "#  |01234567890123456789|\n"
                          " 4 |..3333..............|\n"
                          "# the floor\n"
                          " 8 |....22222222........|\n"
                          "\n"
                          "# Then a wall.\n"
                          "level Wall\n"
                          "chance 6\n"
                          "10 |00000000000000000000|\n";

TEST(editor, places_erases_undoes_and_saves_keeping_the_comments) {
  std::string script = click(10, 10, 6);          // red (the palette starts there) on row 6
  script += "15 key \"4\"\n" + click(16, 14, 12); // blue on row 12
  script += click(20, 2, 4, "right");             // the green brick at cell 2 erased
  script +=
      "25 key ctrl-z\n26 key ctrl-z\n27 key ctrl-y\n"; // the erase undone, the blue one undone and redone
  script += "30 key ctrl-s\n35 key esc\n";             // saved: leaving asks nothing
  edited e = edit(player_set, script);
  EXPECT_EQ(e.run.status, 0) << e.run.err;
  EXPECT_EQ(e.text, "# My own levels.\n"
                    "\n"
                    "# An easy start.\n"
                    "level Start\n"
                    "chance 4  # often\n"
                    "#  |01234567890123456789|\n"
                    " 4 |..3333..............|\n"
                    " 6 |..........00........|\n"
                    "# the floor\n"
                    " 8 |....22222222........|\n"
                    "12 |..............44....|\n"
                    "\n"
                    "# Then a wall.\n"
                    "level Wall\n"
                    "chance 6\n"
                    "10 |00000000000000000000|\n");
}

TEST(editor, what_undo_takes_back_leaves_the_screen_as_it_was) {
  // the cursor left on cell (8, 20) with the pointer parked, before and after a brick there and back
  std::string script = click(10, 8, 20) + park(13);
  script.erase(script.find("11 press"), script.find("13 moveto") - script.find("11 press")); // no click yet
  // (each shot once the proof has had its rest)
  script += "24 shot before.png\n";
  script += "25 key space\n36 shot placed.png\n37 key ctrl-z\n48 shot undone.png\n";
  script += "49 key ctrl-y\n60 shot redone.png\n" + discard(70);
  edited e = edit(player_set, script);
  ASSERT_EQ(e.run.status, 0) << e.run.err;
  picture before = shot_of(e.run, "before.png"), placed = shot_of(e.run, "placed.png");
  picture undone = shot_of(e.run, "undone.png"), redone = shot_of(e.run, "redone.png");
  const int x = 29 + 8 * 8, y = 19 + 3 * 20;
  EXPECT_FALSE(placed.same_in(before, x, y, x + 15, y + 5)) << "the brick shows through the cursor";
  EXPECT_TRUE(undone.same_in(before, 0, 0, 319, 199)) << "undo leaves the screen as before";
  EXPECT_TRUE(redone.same_in(placed, 0, 0, 319, 199)) << "redo brings the brick back";
}

TEST(editor, the_grid_and_the_ruler_hide_and_come_back) {
  struct part {
    const char *key;
    int x1, y1, x2, y2; // where it is drawn
  } parts[] = {{"\"g\"", field_x1, field_y1, field_x2, field_y2}, {"\"r\"", 14, 4, 203, 18}};
  for (const part &p : parts) {
    // (the proof has had its rest when the first shot is taken)
    std::string script = park(2) + "15 shot shown.png\n16 key " + p.key + "\n20 shot hidden.png\n21 key " +
                         p.key + "\n25 shot again.png\n30 quit\n";
    edited e = edit(player_set, script);
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    picture shown = shot_of(e.run, "shown.png"), hidden = shot_of(e.run, "hidden.png");
    EXPECT_FALSE(hidden.same_in(shown, p.x1, p.y1, p.x2, p.y2)) << p.key << " hides it";
    EXPECT_TRUE(hidden.same_in(shown, 207, 4, 319, 199)) << p.key << " leaves the panel";
    EXPECT_TRUE(shot_of(e.run, "again.png").same_in(shown, 0, 0, 319, 199)) << p.key << " shows it again";
  }
}

TEST(editor, adds_names_moves_and_removes_levels) {
  std::string script =
      "10 key \"n\"\n" // a new level after the first
      "12 key \"t\"\n" // its title instead of "New level"
      "14 key backspace backspace backspace backspace backspace backspace backspace backspace "
      "backspace\n"
      "15 key \"Third\" enter\n"
      "17 key \"c\"\n18 key backspace \"12\" enter\n" // chance 12 (5 went)
      + click(20, 0, 0) +                             // one brick
      "25 key \">\"\n"                                // moved after the wall
      "27 key pgup pgup\n28 key \"+\"\n"              // the first level's chance 4 -> 5
      "30 key pgdn\n31 key ctrl-x\n"                  // the wall removed
      "33 key ctrl-s\n35 key esc\n";
  edited e = edit(player_set, script);
  EXPECT_EQ(e.run.status, 0) << e.run.err;
  EXPECT_EQ(e.text, "# My own levels.\n"
                    "\n"
                    "# An easy start.\n"
                    "level Start\n"
                    "chance 5 # often\n"
                    "#  |01234567890123456789|\n"
                    " 4 |..3333..............|\n"
                    "# the floor\n"
                    " 8 |....22222222........|\n"
                    "\n"
                    "level Third\n"
                    "chance 12\n"
                    "#  |01234567890123456789|\n"
                    " 0 |00..................|\n");
}

TEST(editor, test_play_is_the_game_on_that_level_and_esc_comes_back_to_the_same_place) {
  std::string script = "10 key pgdn\n11 key right right right down down\n12 key \"5\" space\n" + park(13);
  script += "30 shot before.png\n31 key \"p\"\n60 shot play.png\n61 state play.txt\n62 key esc\n";
  script += "100 shot after.png\n101 key ctrl-z\n102 key ctrl-s\n104 key esc\n";
  edited e = edit(player_set, script);
  ASSERT_EQ(e.run.status, 0) << e.run.err;
  // the game: the second level, on its own background, its ten bricks and the one placed
  EXPECT_EQ(state_number(e.run, "play.txt", "current_level"), 1);
  EXPECT_EQ(state_number(e.run, "play.txt", "numbricks"), 11);
  EXPECT_EQ(state_number(e.run, "play.txt", "lives"), 3);
  picture before = shot_of(e.run, "before.png"), play = shot_of(e.run, "play.png");
  picture after = shot_of(e.run, "after.png");
  EXPECT_FALSE(play.same_in(before, 207, 4, 316, 193)) << "the game's panel, not the editor's";
  EXPECT_TRUE(after.same_in(before, 0, 0, 319, 199)) << "back at the same level and cursor";
  // and the undo history is the editor's still: the brick placed before the game is taken back
  EXPECT_EQ(e.text, player_set);
}

TEST(editor, marks_what_the_linter_and_the_proof_find_where_it_is) {
  const std::string shut_in = "level Shut in\n"
                              "chance 5\n"
                              " 4 |..666666............|\n"
                              " 6 |..660066............|\n"
                              " 8 |..666666............|\n"
                              "20 |11111111111111111111|\n";
  std::string script =
      "20 shot shut.png\n" + click(21, 4, 8, "right") + park(24) + "40 shot opened.png\n" + discard(60);
  edited e = edit(shut_in, script);
  ASSERT_EQ(e.run.status, 0) << e.run.err;
  picture shut = shot_of(e.run, "shut.png"), opened = shot_of(e.run, "opened.png");
  const int x = 29 + 8 * 4, y = 19 + 3 * 6; // the brick shut in
  EXPECT_GT(shut.count(lightred, x, y, x + 15, y + 5), 10) << "crossed out";
  EXPECT_GT(shut.count(lightred, 212, 122, 312, 186), 20) << "and said in the panel";
  EXPECT_EQ(opened.count(lightred, field_x1, field_y1, field_x2, field_y2 - 45), 0)
      << "no mark once it opens";

  // the old Maze, where a ball loops for ever: its loop framed in cyan once the proof has run
  std::string maze = read_text(std::string(TIPTOO_SOURCE_DIR) + "/tests/tools/fixtures/old-maze.txt");
  edited m = edit(maze, "1 shot early.png\n20 shot proved.png\n30 quit\n");
  ASSERT_EQ(m.run.status, 0) << m.run.err;
  picture early = shot_of(m.run, "early.png"), proved = shot_of(m.run, "proved.png");
  EXPECT_EQ(early.count(lightcyan, field_x1, field_y1, field_x2, field_y2), 0) << "not while it is edited";
  EXPECT_GT(proved.count(lightcyan, field_x1, field_y1, field_x2, field_y2), 100);
  EXPECT_GT(proved.count(lightcyan, 212, 122, 312, 186), 20);
}

TEST(editor, asks_before_unsaved_changes_go_by_esc_or_by_closing_the_window) {
  struct answer {
    const char *keys;         // after the question
    bool saved, left, asking; // asking: the question still shows after them
  } answers[] = {{"key \"s\"", true, true, false},
                 {"key \"d\"", false, true, false},
                 {"key esc", false, false, false},
                 {"quit", false, false, true}}; // a second close answers nothing
  // Esc, the window closed, and the window closed while a title is being typed
  for (const char *leave : {"key esc", "quit", "key \"t\" \"Ne\"\n15 quit"})
    for (const answer &a : answers) {
      std::string script = click(10, 0, 30) + park(13) + "14 " + leave + "\n20 shot asked.png\n21 " + a.keys +
                           "\n30 shot after.png\n" + discard(40);
      edited e = edit(player_set, script);
      std::string what = std::string(leave) + ", then " + a.keys;
      EXPECT_EQ(e.run.status, 0) << what << e.run.err;
      picture asked = shot_of(e.run, "asked.png");
      EXPECT_EQ(asked.at(160, 100), panel_grey) << what << ": the question's panel";
      EXPECT_EQ(e.text != player_set, a.saved) << what;
      EXPECT_EQ(!std::filesystem::exists(e.run.dir + "/after.png"), a.left) << what;
      if (!a.left) {
        EXPECT_EQ(shot_of(e.run, "after.png").at(160, 100) == panel_grey, a.asking) << what;
      }
    }
  // nothing changed: Esc or a close leaves at once
  for (const char *leave : {"key esc", "quit"}) {
    edited e = edit(player_set, std::string("10 ") + leave + "\n20 shot after.png\n30 quit\n");
    EXPECT_EQ(e.run.status, 0) << leave << e.run.err;
    EXPECT_FALSE(std::filesystem::exists(e.run.dir + "/after.png")) << leave;
    EXPECT_EQ(e.text, player_set) << leave;
  }
}

TEST(editor, a_close_during_test_play_ends_at_once_or_waits_for_the_game_to_ask) {
  // nothing unsaved: the program ends as the game does on a close
  edited plain = edit(player_set, "10 key \"p\"\n40 quit\n50 shot play.png\n");
  EXPECT_EQ(plain.run.status, 0) << plain.run.err;
  EXPECT_FALSE(std::filesystem::exists(plain.run.dir + "/play.png"));
  EXPECT_EQ(plain.text, player_set);
  // a brick unsaved: the game plays on, and once it ends the editor asks
  std::string script = click(10, 0, 30) + park(13) + "20 key \"p\"\n40 quit\n50 state play.txt\n";
  script += "51 key esc\n80 shot asked.png\n81 key \"s\"\n";
  edited e = edit(player_set, script);
  EXPECT_EQ(e.run.status, 0) << e.run.err;
  EXPECT_EQ(state_number(e.run, "play.txt", "numbricks"), 7) << "the game after the close";
  EXPECT_EQ(shot_of(e.run, "asked.png").at(160, 100), panel_grey) << "the question's panel";
  EXPECT_NE(e.text.find("30 |00..................|"), std::string::npos) << e.text;
}

TEST(editor, a_new_file_starts_empty_and_saves_a_set_the_compiler_takes) {
  edited untouched = edit("", "10 key esc\n15 shot after.png\n20 quit\n", false);
  EXPECT_EQ(untouched.run.status, 0) << untouched.run.err;
  EXPECT_FALSE(std::filesystem::exists(untouched.run.dir + "/after.png")) << "nothing to ask about";
  EXPECT_FALSE(std::filesystem::exists(untouched.path)) << "nothing to keep, nothing written";

  edited e = edit("", click(10, 9, 10) + "15 key ctrl-s\n20 key esc\n", false);
  EXPECT_EQ(e.run.status, 0) << e.run.err;
  EXPECT_EQ(e.text.rfind("# Tiptoo! levels.", 0), 0u) << e.text;
  EXPECT_NE(
      e.text.find("\nlevel New level\nchance 5\n#  |01234567890123456789|\n10 |.........00.........|\n"),
      std::string::npos)
      << e.text;
  std::string out = make_temp_dir() + "/LEVELS.DAT";
  std::string cmd =
      std::string("'") + TIPTOO_ASSETS_EXE + "' compile-levels '" + e.path + "' '" + out + "' 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

TEST(editor, refuses_a_file_it_cannot_edit_and_leaves_it_alone) {
  struct bad {
    const char *text;
    const char *said; // after the file's name
  } cases[] = {
      {"level A\nchance 5\n 4 |..33|\n", ":3: error: row of wrong length"},
      {"chance 5\n", ":1: error: expected \"level\""},
      {"level A\nchance 5\nbrick 25 4 0\n", ":3: error: brick at column 25, row 4"},
      {"level A\nchance 5\nbrick 2 4 12\n", ":3: error: brick at column 2, row 4 of type 12"},
  };
  for (const bad &c : cases) {
    edited e = edit(c.text, "5 shot opened.png\n10 quit\n");
    EXPECT_EQ(e.run.status, 2) << c.text;
    EXPECT_NE(e.run.err.find(e.path + c.said), std::string::npos) << e.run.err;
    EXPECT_EQ(e.text, c.text) << "left as it was";
    EXPECT_FALSE(std::filesystem::exists(e.run.dir + "/opened.png")) << "refused before the display opened";
  }
  std::string folder = make_temp_dir();
  run_result r = run_script("10 quit\n", {{"--edit", folder}});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(folder + ": not a plain file"), std::string::npos) << r.err;
}

} // namespace
