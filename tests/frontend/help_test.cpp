// The how-to-play pages: turning them by key and by button within their limits, where a page stands,
// and a page put back exactly after its neighbours were shown.
#include "frontend/help.h"
#include "frontend_fixture.h"
#include "gfx/font.h"
#include "input/mouse.h"
#include "input/timer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(help_pages, turning_stops_at_the_first_and_the_last_page) {
  const int last = numhelppages - 1;
  const struct {
    int page, hit, page_after;
  } buttons[] = {{0, 1, 0},           {0, 2, 1},  {5, 1, 4},  {5, 2, 6},     {last, 2, last},
                 {last, 1, last - 1}, {5, 3, -1}, {0, 3, -1}, {last, 3, -1}, {5, 0, 5}};
  for (const auto &b : buttons)
    EXPECT_EQ(help_page_after_button(b.page, b.hit), b.page_after) << b.page << " " << b.hit;
  const struct {
    int page, first, second, page_after;
  } keys[] = {{0, 0, 75, 0},       {0, 0, 80, 0},       {0, 0, 72, 1},           {0, 0, 77, 1},
              {last, 0, 72, last}, {last, 0, 77, last}, {last, 0, 75, last - 1}, {9, 0, 80, 8},
              {9, 0, 59, 9},       {9, 27, 0, -1},      {9, 13, 0, -1},          {9, ' ', 0, -1},
              {0, 'a', 0, -1},     {last, 'H', 0, -1}};
  for (const auto &k : keys)
    EXPECT_EQ(help_page_after_key(k.page, k.first, k.second), k.page_after)
        << k.page << " " << k.first << " " << k.second;
}

TEST(help_pages, the_buttons_stand_on_the_second_lowest_row_and_the_outer_ones_stop_at_the_ends) {
  buttontype button[numbuttons] = {};
  const unsigned char sizes[numbuttons][2] = {{20, 12}, {20, 12}, {30, 12}};
  for (int i = 0; i < numbuttons; i++) button[i].pic[0] = sizes[i][0], button[i].pic[1] = sizes[i][1];
  place_help_buttons(button);
  EXPECT_EQ(button[2].x, 145);
  EXPECT_EQ(button[0].x, 123);
  EXPECT_EQ(button[1].x, 177);
  for (const buttontype &b : button) EXPECT_EQ(b.y, 187);
  const int last = numhelppages - 1;
  const struct {
    int page, x, y, hit;
  } clicks[] = {{5, 123, 187, 1},   {5, 142, 198, 1},    {5, 143, 198, 0},    {5, 145, 190, 3},
                {5, 174, 198, 3},   {5, 175, 190, 0},    {5, 177, 187, 2},    {5, 196, 198, 2},
                {5, 197, 198, 0},   {5, 150, 186, 0},    {5, 150, 199, 0},    {0, 130, 190, 0},
                {0, 180, 190, 2},   {last, 180, 190, 0}, {last, 130, 190, 1}, {0, 150, 190, 3},
                {last, 150, 190, 3}};
  for (const auto &c : clicks)
    EXPECT_EQ(help_button_at(button, c.page, c.x, c.y), c.hit) << c.page << " " << c.x << "," << c.y;
}

struct help_screen : ::testing::Test {
  fe_folder folder;
  void SetUp() override {
    folder.all_data();
    ASSERT_EQ(load_font("11X12.BLF"), 1);
    initmouse();
  }
  void TearDown() override { unload_font(); }
  // Runs the screen over the script; returns how many ticks it stayed open.
  int run(const std::string &script) {
    snaps().clear();
    schedule(script, folder.path);
    uint16_t start = counter();
    explain_game();
    return static_cast<uint16_t>(counter() - start);
  }
};

TEST_F(help_screen, where_a_page_stands) {
  ASSERT_EQ(load_font("6X6.BLF"), 1);
  // Page 0: fourteen lines, no picture, centred on y = 100, 9 pixels apart.
  helplayout l = help_page_layout(0, 0, 0);
  EXPECT_EQ(l.ty1, 37);
  EXPECT_EQ(l.liney[0], 40);
  EXPECT_EQ(l.liney[1], 49);
  EXPECT_EQ(l.liney[13], 40 + 13 * 9);
  EXPECT_EQ(l.ty2, 37 + 15 * 9);
  EXPECT_EQ(l.bx1 | l.by1 | l.bx2 | l.by2, 0);
  // Line 0 has 44 characters: x = 160 - 6 x 22.
  EXPECT_EQ(l.linex[0], 28);
  // Page 3: the picture's panel, and a third line one character longer than the first at the same x,
  // all inside the area that is put back.
  l = help_page_layout(3, 5, 5);
  EXPECT_EQ(l.bx1, 150);
  EXPECT_EQ(l.bx2, 170);
  EXPECT_EQ(l.by1, 90);
  EXPECT_EQ(l.by2, 110);
  EXPECT_EQ(l.ty1, 120);
  EXPECT_EQ(l.linex[0], l.linex[2]);
  EXPECT_EQ(std::strlen(helppages[3].text[2]), std::strlen(helppages[3].text[0]) + 1);
  EXPECT_GE(l.tx2, l.linex[2] + 6 * static_cast<int>(std::strlen(helppages[3].text[2])));
  // Every page's lines fit their table.
  for (const helppage &p : helppages) {
    EXPECT_LE(p.numlines, maxhelplines);
    for (int i = 0; i < p.numlines; i++)
      EXPECT_LE(std::strlen(p.text[i]), static_cast<std::size_t>(maxhelpline));
    EXPECT_EQ(p.text[p.numlines - 1] != nullptr, true);
  }
}

TEST_F(help_screen, by_key_the_pages_stop_at_both_ends_and_come_back_exactly) {
  // The pointer rests over the text of pages 0 and 1 while the cursor keys turn the pages.
  std::string s =
      "0 moveto 100 70\n5 snap first\n6 key right\n10 snap second\n11 key left\n15 snap first-again\n";
  int t = 16;
  for (int i = 0; i < 20; i++) s += std::to_string(t++) + " key right\n";
  s += std::to_string(t++) + " snap last\n";
  s += std::to_string(t++) + " key up\n";
  s += std::to_string(t++) + " snap last-again\n";
  for (int i = 0; i < 20; i++) s += std::to_string(t++) + " key left\n";
  s += std::to_string(t++) + " key down\n";
  s += std::to_string(t++) + " snap first-once-more\n";
  s += std::to_string(t++) + " key f1\n";
  s += std::to_string(t++) + " snap first-f1\n";
  s += std::to_string(t++) + " key esc\n";
  int ticks = run(s);
  EXPECT_GE(ticks, t - 1);
  ASSERT_EQ(snaps().size(), 7u);
  EXPECT_FALSE(snaps()["first"] == snaps()["second"]);
  EXPECT_TRUE(snaps()["first"] == snaps()["first-again"]);
  EXPECT_TRUE(snaps()["first"] == snaps()["first-once-more"]);
  EXPECT_TRUE(snaps()["first"] == snaps()["first-f1"]);
  EXPECT_TRUE(snaps()["last"] == snaps()["last-again"]);
  EXPECT_FALSE(snaps()["last"] == snaps()["first"]);
  // The buttons stand at the bottom, drawn once, and the tile fills the rest.
  const frame &f = snaps()["first"];
  EXPECT_EQ(pixel(f, 128, 187), 120);
  EXPECT_EQ(pixel(f, 127, 187), 100 + (127 % 10 + 187 % 10) % 3);
  EXPECT_EQ(pixel(f, 148, 198), 140 + (0 + 8) % 3);
  EXPECT_EQ(pixel(f, 148, 189), 100 + (148 % 10 + 189 % 10) % 3);
  EXPECT_EQ(pixel(f, 174, 187), 130);
  EXPECT_EQ(pixel(f, 0, 199), 100 + (0 + 9) % 3);
  EXPECT_EQ(pixel(f, 319, 0), 100 + (9 + 0) % 3);
  // The screen is cleared and the main font back when it ends.
  for (unsigned char b : vga_memory) ASSERT_EQ(b, 0);
  EXPECT_EQ(xfontsize, 11);
}

TEST_F(help_screen, every_ordinary_key_leaves) {
  for (const char *key : {"esc", "enter", "space", "\"a\"", "\"Z\"", "\"7\""}) {
    int ticks = run("1 key right\n3 key " + std::string(key) + "\n30 key esc");
    EXPECT_LT(ticks, 10) << key;
  }
}

TEST_F(help_screen, the_buttons_act_on_release_over_them) {
  // Pressed over "done", moved off, released elsewhere: the screen stays open until ESC.
  EXPECT_GE(run("0 moveto 150 192\n1 press left\n3 moveto 20 100\n4 release left\n12 key esc"), 12);
  // Pressed elsewhere, released over "done": it leaves.
  EXPECT_LT(run("0 moveto 20 100\n1 press left\n3 moveto 150 192\n4 release left\n20 key esc"), 10);
  // Forward by button, then back by button: page 0 exactly as before; back on page 0 does nothing.
  run("0 moveto 180 190\n2 snap first\n3 press left\n4 release left\n6 snap second\n7 moveto 130 190\n8 "
      "press "
      "left\n9 release left\n11 snap first-again\n12 press left\n13 release left\n15 snap first-still\n16 "
      "key esc");
  ASSERT_EQ(snaps().size(), 4u);
  EXPECT_FALSE(snaps()["first"] == snaps()["second"]);
  // The pointer stands elsewhere in "first"; compare away from both places.
  auto same_above_buttons = [](const frame &a, const frame &b) {
    for (int i = 0; i < 180 * 320; i++)
      if (a[i] != b[i]) return false;
    return true;
  };
  EXPECT_TRUE(same_above_buttons(snaps()["first"], snaps()["first-again"]));
  EXPECT_TRUE(snaps()["first-again"] == snaps()["first-still"]);
}

} // namespace
