// The high-score screens: a game's score entered with its name and saved, the table over the star
// field, and a save that fails without losing the old table.
#include "frontend/highscore.h"
#include "frontend_fixture.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "input/mouse.h"
#include "input/timer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Drives the score entry and list screens with scripted keys, clicks and snaps, then checks the
// bytes in the folder and the frames taken on the way. A screen test sets up "hscr.dat" or leaves
// it out, schedules its input, calls the screen, which runs until that input ends it, and only
// then looks at snaps(). The screen memory, the loaded font and the snaps are shared by the tests,
// so the fixture sets the font and clears the snaps before each one. Star motion is tested on its
// own, without a screen.
const std::string three = "Ann\r\n300\r\nBob\r\n200\r\nCy\r\n100\r\n";

struct highscore_screen : ::testing::Test {
  fe_folder folder;
  void SetUp() override {
    folder.all_data();
    ASSERT_EQ(load_font("11X12.BLF"), 1);
    initmouse();
    snaps().clear();
  }
  void TearDown() override { unload_font(); }
  // The panel of the table as the screen draws it, for the expected table, on a black screen.
  frame expected(const hstable &t) {
    // Drawing the reference overwrites the live screen, so its pixels are kept here and copied
    // back below.
    frame before = screen_now();
    // The panel's size follows from the cells of the loaded font, so this font must be in place
    // before high_score_panel() is called.
    load_font("SCRIB.BLF");
    cls();
    draw_high_score_table(t, high_score_panel());
    frame f = screen_now();
    std::copy(before.begin(), before.end(), vga_memory);
    load_font("11X12.BLF");
    return f;
  }
  // Compares the panel alone, edges included, because the stars around it differ from frame to
  // frame.
  static bool same_panel(const frame &a, const frame &b) {
    for (int y = 35; y <= 165; y++)
      for (int x = 60; x <= 260; x++)
        if (pixel(a, x, y) != pixel(b, x, y)) return false;
    return true;
  }
};

hstable parse(const std::string &text) {
  hstable t;
  parse_high_scores(reinterpret_cast<const unsigned char *>(text.data()), text.size(), t);
  return t;
}

TEST_F(highscore_screen, a_score_is_entered_with_its_name_saved_and_shown) {
  struct entry {
    const char *what;
    std::string before;
    uint32_t score;
    const char *keys;
    std::string after;
  };
  // Ten entries from P0 with 1000 down to P9 with 100, so a score of 150 beats only the last.
  std::string full;
  for (int i = 0; i < 10; i++)
    full += "P" + std::to_string(i) + "\r\n" + std::to_string(1000 - 100 * i) + "\r\n";
  // An empty "before" means that no file is written. In the last case the text up to "P9" keeps
  // nine entries, and Zed takes the tenth place.
  const entry entries[] = {
      {"between two", three, 150, "\"Zed\" enter", "Ann\r\n300\r\nBob\r\n200\r\nZed\r\n150\r\nCy\r\n100\r\n"},
      {"a tie goes after the old entry", three, 200, "\"Zed\" enter",
       "Ann\r\n300\r\nBob\r\n200\r\nZed\r\n200\r\nCy\r\n100\r\n"},
      {"ESC stores an empty name", three, 999, "\"Zed\" esc",
       "\r\n999\r\nAnn\r\n300\r\nBob\r\n200\r\nCy\r\n100\r\n"},
      {"no file yet: the first entry, even for 0", "", 0, "\"Al\" enter", "Al\r\n0\r\n"},
      {"the last of a full table drops out", full, 150, "\"Zed\" enter",
       full.substr(0, full.find("P9")) + "Zed\r\n150\r\n"},
  };
  for (const entry &e : entries) {
    // Without this the "no file yet" case would start from the table that the case before it
    // saved.
    std::filesystem::remove(folder.file("hscr.dat"));
    if (!e.before.empty()) folder.write("hscr.dat", e.before);
    // The name is typed at 1, the table is snapped at 6, once it is up, and the space at 8 closes
    // it.
    schedule(std::string("1 key ") + e.keys + "\n6 snap table\n8 key space", folder.path);
    test_high_scores(e.score);
    EXPECT_EQ(folder.read("hscr.dat"), e.after) << e.what;
    ASSERT_EQ(snaps().count("table"), 1u) << e.what;
    EXPECT_TRUE(same_panel(snaps()["table"], expected(parse(e.after)))) << e.what;
    EXPECT_EQ(xfontsize, 11) << e.what;
  }
}

TEST_F(highscore_screen, a_score_that_earns_no_place_changes_nothing) {
  std::string full;
  for (int i = 0; i < 10; i++)
    full += "P" + std::to_string(i) + "\r\n" + std::to_string(1000 - 100 * i) + "\r\n";
  folder.write("hscr.dat", full);
  // A screen full of colour 7 shows up any drawing, even a clear to black.
  for (unsigned char &b : vga_memory) b = 7;
  frame before = screen_now();
  schedule("1 key \"Zed\" enter\n3 key space", folder.path);
  uint16_t start = counter();
  test_high_scores(100); // equal to the lowest
  // The cast keeps the difference right when the 16-bit counter wraps: from 65534 to 2 gives 4.
  // Zero means the call came back without waiting for a tick or a key.
  EXPECT_EQ(static_cast<uint16_t>(counter() - start), 0);
  EXPECT_TRUE(screen_now() == before);
  EXPECT_EQ(folder.read("hscr.dat"), full);
}

TEST_F(highscore_screen, a_save_that_fails_keeps_the_old_file_and_still_shows_the_new_table) {
  // "hscr.dat" is a folder here: it reads as no table and cannot be replaced.
  std::filesystem::create_directory(folder.file("hscr.dat"));
  schedule("1 key \"Zed\" enter\n6 snap table\n8 key space", folder.path);
  testing::internal::CaptureStderr();
  test_high_scores(42);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("not saved"), std::string::npos) << err;
  // The failed save must not have removed the folder to make room for its file.
  EXPECT_TRUE(std::filesystem::is_directory(folder.file("hscr.dat")));
  ASSERT_EQ(snaps().count("table"), 1u);
  EXPECT_TRUE(same_panel(snaps()["table"], expected(parse("Zed\r\n42\r\n"))));
}

TEST_F(highscore_screen, a_table_that_cannot_be_read_is_shown_but_never_saved_over) {
  // The tests may read every file, so links stand in for a table the player may not read: one to a
  // folder (it opens, but no byte of it can be read) and one to itself (it cannot be opened at all).
  std::filesystem::create_directory(folder.file("scores"));
  // The second target is the link's own path, which makes the link that leads to itself.
  const std::string links[] = {folder.file("scores"), folder.file("hscr.dat")};
  for (const std::string &target : links) {
    // This removes the link and not what it points to, so the "scores" folder is still there.
    std::filesystem::remove(folder.file("hscr.dat"));
    std::filesystem::create_symlink(target, folder.file("hscr.dat"));
    schedule("1 key \"Zed\" enter\n6 snap table\n8 key space", folder.path);
    testing::internal::CaptureStderr();
    test_high_scores(42);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("not saved"), std::string::npos) << target << ": " << err;
    if (target == links[0]) {
      EXPECT_NE(err.find("Is a directory"), std::string::npos) << err; // not "Input/output"
    }
    // is_symlink looks at the link itself. A save that replaced it would leave a plain file here,
    // and one that pointed it elsewhere would fail the next check.
    ASSERT_TRUE(std::filesystem::is_symlink(folder.file("hscr.dat"))) << target;
    EXPECT_EQ(std::filesystem::read_symlink(folder.file("hscr.dat")), target);
    ASSERT_EQ(snaps().count("table"), 1u) << target;
    EXPECT_TRUE(same_panel(snaps()["table"], expected(parse("Zed\r\n42\r\n")))) << target;
  }
}

TEST_F(highscore_screen, a_level_sets_table_that_cannot_be_read_is_named_as_it_is_on_disk) {
  std::filesystem::create_directory(folder.file("castle-0123abcd.hscr"));
  schedule("1 key \"Zed\" enter\n6 snap table\n8 key space", folder.path);
  pc_use_levels(std::string(1, '\1'), "castle-0123abcd.hscr");
  testing::internal::CaptureStderr();
  test_high_scores(42);
  std::string err = testing::internal::GetCapturedStderr();
  // The chosen table outlives the call, so it is reset for the tests that follow.
  pc_use_levels("", "");
  EXPECT_NE(err.find("castle-0123abcd.hscr cannot be"), std::string::npos) << err;
  // The message must name the file in use and not the usual one.
  EXPECT_EQ(err.find("hscr.dat"), std::string::npos) << err;
}

TEST(star_field, stars_drift_fastest_at_mid_screen_and_come_back_at_the_top) {
  // Each star moves down one row, and right by 10 at y 99, 9 at y 89, 5 at y 150 and 1 near the
  // top and bottom. Past the right edge x wraps: 315 + 10 = 325 becomes 5. The depth z stays as it
  // was.
  const struct {
    int16_t x, y, z, x_after, y_after;
  } moves[] = {{50, 99, 3, 60, 100}, {50, 0, 3, 51, 1}, {50, 197, 3, 51, 198}, {50, 150, 3, 55, 151},
               {315, 99, 3, 5, 100}, {319, 0, 9, 0, 1}, {50, 89, 0, 59, 90}};
  for (const auto &m : moves) {
    int16_t x = m.x, y = m.y, z = m.z;
    move_star(x, y, z);
    EXPECT_EQ(x, m.x_after) << m.x << "," << m.y;
    EXPECT_EQ(y, m.y_after) << m.x << "," << m.y;
    EXPECT_EQ(z, m.z) << m.x << "," << m.y;
  }
  // Off the bottom: the top row, a column and a depth from the next two numbers of the generator.
  srnd(77);
  int16_t column = static_cast<int16_t>(rnd() % 320), depth = static_cast<int16_t>(rnd() % 10);
  // The same seed again, so that move_star draws the two numbers just taken, the column first and
  // the depth second.
  srnd(77);
  int16_t x = 100, y = 199, z = 4;
  move_star(x, y, z);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(x, column);
  EXPECT_EQ(z, depth);
}

TEST_F(highscore_screen, the_stars_never_touch_the_panel_and_the_held_button_is_waited_out) {
  folder.write("hscr.dat", three);
  // The release at 2 belongs to the click that is already down. Only the new click at 60 may close
  // the screen.
  schedule("2 release left\n3 snap early\n40 snap late\n60 press left\n61 release left", folder.path);
  // The click that chose the table is still held when it opens.
  pc_send({event_button, 0, true});
  uint16_t start = counter();
  show_high_score_list();
  // If the held button or its release had closed the list, far fewer than 60 ticks would have
  // passed.
  EXPECT_GE(static_cast<uint16_t>(counter() - start), 60);
  // Checked before the lookups below, since [] would add an entry for a snap that was never taken.
  ASSERT_EQ(snaps().size(), 2u);
  const frame &early = snaps()["early"], &late = snaps()["late"];
  EXPECT_TRUE(same_panel(early, late));
  EXPECT_TRUE(same_panel(late, expected(parse(three))));
  int stars = 0;
  for (int y = 0; y < 200; y++)
    for (int x = 0; x < 320; x++) {
      if (x >= 60 && x <= 260 && y >= 35 && y <= 165) continue;
      unsigned char c = pixel(late, x, y);
      // Outside the panel a pixel is either black or one of the star colours 21 to 30.
      ASSERT_TRUE(c == 0 || (c >= 21 && c <= 30)) << x << "," << y << " " << int(c);
      stars += c != 0;
    }
  EXPECT_GT(stars, 50);
  EXPECT_LE(stars, 200);
  EXPECT_EQ(xfontsize, 11);
}

TEST_F(highscore_screen, no_file_shows_ten_dotted_rows) {
  // The panel for cells of 8 x 10: 25 x 13 cells centred on (160, 100).
  ASSERT_EQ(load_font("SCRIB.BLF"), 1);
  // 25 x 8 = 200 pixels wide gives 160 - 100 = 60 to 260, and 13 x 10 = 130 high gives 100 - 65 =
  // 35 to 165. same_panel and the star check use these same numbers.
  hspanel p = high_score_panel();
  EXPECT_EQ(p.x1, 60);
  EXPECT_EQ(p.x2, 260);
  EXPECT_EQ(p.y1, 35);
  EXPECT_EQ(p.y2, 165);
  ASSERT_EQ(load_font("11X12.BLF"), 1);
  schedule("2 snap table\n4 key esc", folder.path);
  show_high_score_list();
  ASSERT_EQ(snaps().count("table"), 1u);
  EXPECT_TRUE(same_panel(snaps()["table"], expected(hstable{})));
  // Looking at the list must not create a file.
  EXPECT_FALSE(folder.exists("hscr.dat"));
}

} // namespace
