// The main menu: its key table, its click rectangles, and whole runs by key and by mouse.
#include "frontend/loadslot.h"
#include "frontend/menu.h"
#include "frontend_fixture.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/timer.h"
#include "pc/backend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct menu : ::testing::Test {
  fe_folder folder;
  void SetUp() override {
    folder.all_data();
    ASSERT_EQ(load_font("11X12.BLF"), 1);
    initmouse();
    while (kbhit()) getch();
  }
  void TearDown() override { unload_font(); }
  int run(const std::string &script) {
    schedule(script, folder.path);
    return mainmenu();
  }
};

TEST_F(menu, every_key_of_the_table_and_no_other) {
  const struct {
    const char *keys;
    int option;
  } table[] = {{"\rAaGgPp", 0},
               {"HhSs", 1},
               {"Cc", 2},
               {"/?", 3},
               {"\x1b"
                "EeXx",
                4},
               {"\x01\b\t 0Zzb\x7f\x80\xff", -1}};
  for (const auto &row : table)
    for (const char *k = row.keys; *k; k++)
      EXPECT_EQ(menu_option_for_key(static_cast<unsigned char>(*k)), row.option) << "code " << int(*k & 255);
  EXPECT_EQ(menu_option_for_key(0), -1);
}

TEST_F(menu, an_extended_key_chooses_nothing_and_leaves_no_code_behind) {
  // Cursor up is 0 then 72, and 72 is the code of "H".
  const struct {
    unsigned char code, scan;
    int option;
  } keys[] = {{0, 72, -1}, {0, 59, -1}, {0, 80, -1}, {'H', 0x23, 1}, {'?', 0x35, 3}, {27, 1, 4}};
  for (const auto &k : keys) {
    pc_send({event_keystroke, k.code, k.scan});
    EXPECT_EQ(menu_readkey(), k.option) << int(k.code) << " " << int(k.scan);
    EXPECT_EQ(kbhit(), 0) << int(k.code) << " " << int(k.scan);
  }
  // Any key outside the table takes the code waiting right behind it along, as the original does.
  pc_send({event_keystroke, 'z', 0x2c});
  pc_send({event_keystroke, 'h', 0x23});
  EXPECT_EQ(menu_readkey(), -1);
  EXPECT_EQ(kbhit(), 0);
}

TEST_F(menu, the_panels_take_clicks_on_their_border_pixels_and_not_in_the_gaps) {
  menulayout l = menu_layout();
  EXPECT_EQ(l.menux, 83);
  EXPECT_EQ(l.xoptionsize, 154);
  EXPECT_EQ(l.yoptionsize, 16);
  const int16_t tops[] = {68, 92, 116, 140, 164};
  for (int i = 0; i < numoptions; i++) EXPECT_EQ(l.optiony[i], tops[i]);
  const struct {
    int x, y, option;
  } clicks[] = {{83, 68, 0},   {236, 83, 0},  {237, 83, -1}, {82, 70, -1},   {236, 84, -1},
                {160, 91, -1}, {160, 92, 1},  {236, 107, 1}, {150, 110, -1}, {83, 116, 2},
                {160, 155, 3}, {160, 164, 4}, {236, 179, 4}, {236, 180, -1}, {160, 60, -1}};
  for (const auto &c : clicks) EXPECT_EQ(menu_option_at(l, c.x, c.y), c.option) << c.x << "," << c.y;
}

TEST(menu_balls, bounce_before_they_reach_an_edge) {
  struct flight {
    int16_t bx, by, bxi, byi;
    int16_t bx_after, by_after, bxi_after, byi_after;
  } flights[] = {
      {4, 100, -4, 0, 8, 101, 4, 1},     // next x would be 0: reverses first
      {5, 100, -4, 0, 1, 101, -4, 1},    // next x 1: goes on
      {315, 100, 4, 0, 311, 101, -4, 1}, // next x would be 319
      {100, 190, 1, 8, 101, 182, 1, -8}, // next y would be 199: 1 - 9 = -8
      {100, 3, 1, -4, 101, 7, 1, 4},     // next y would be 0: 1 - (-3) = 4
  };
  for (auto f : flights) {
    menu_moveball(f.bx, f.by, f.bxi, f.byi);
    EXPECT_EQ(f.bx, f.bx_after);
    EXPECT_EQ(f.by, f.by_after);
    EXPECT_EQ(f.bxi, f.bxi_after);
    EXPECT_EQ(f.byi, f.byi_after);
  }
  // A ball that starts with no vertical speed falls, then bounces for ever within the screen.
  int16_t bx = 150, by = 100, bxi = 3, byi = 0;
  int bounces = 0;
  for (int frame = 0; frame < 20000; frame++) {
    int16_t before = byi;
    menu_moveball(bx, by, bxi, byi);
    bounces += before > 0 && byi <= 0;
    ASSERT_TRUE(bx > 0 && bx < 319 && by > 0 && by < 199) << frame << ": " << bx << "," << by;
  }
  EXPECT_GT(bounces, 500);
}

TEST_F(menu, chosen_by_key) {
  EXPECT_EQ(run("0 key up\n3 key down left right f1\n6 key esc"), 4);
  EXPECT_EQ(run("2 key \"?\""), 3);
  EXPECT_EQ(run("1 key enter"), 0);
  EXPECT_EQ(run("1 key \"C\""), 2);
  EXPECT_EQ(run("1 key \"s\""), 1);
  // The menu leaves the screen cleared.
  for (unsigned char b : vga_memory) ASSERT_EQ(b, 0);
}

TEST_F(menu, chosen_by_mouse) {
  // Held down outside every panel, then moved onto "High Scores" with the button still down.
  EXPECT_EQ(run("0 moveto 30 190\n2 press left\n6 moveto 150 100\n9 release left\n12 key esc"), 1);
  // A click in the gap between two panels, then one on the last row of "Credits".
  EXPECT_EQ(
      run("0 moveto 150 110\n2 press left\n4 release left\n6 moveto 236 131\n8 press left\n9 release left"),
      2);
  // "How to Play" by its first pixel.
  EXPECT_EQ(run("0 moveto 83 140\n2 press left\n3 release left\n8 key esc"), 3);
}

// Classifies a frame: every pixel is the screen's own (black, panels, text), a ball, or the pointer;
// balls stand only on black, and no more ball or pointer pixels exist than twelve balls and one pointer.
void check_frame(const frame &f, const std::string &name) {
  int balls = 0, pointer = 0;
  auto inpanel = [](int x, int y) {
    if (x >= 44 && x <= 275 && y >= 18 && y <= 45) return !((x == 275 && y == 18) || (x == 44 && y == 45));
    for (int top : {68, 92, 116, 140, 164})
      if (x >= 83 && x <= 236 && y >= top && y <= top + 15)
        return !((x == 236 && y == top) || (x == 83 && y == top + 15));
    return false;
  };
  for (int y = 0; y < 200; y++)
    for (int x = 0; x < 320; x++) {
      unsigned char c = pixel(f, x, y);
      bool isball = c >= 40 && c <= 82 && !(c >= 60 && c <= 62);
      bool ispointer = c >= 60 && c <= 62;
      balls += isball;
      pointer += ispointer;
      if (inpanel(x, y)) {
        ASSERT_TRUE(c == 17 || c == 20 || c == 23 || c == 15 || ispointer)
            << name << " " << x << "," << y << " " << int(c);
      } else {
        ASSERT_TRUE(c == 0 || isball || ispointer) << name << " " << x << "," << y << " " << int(c);
      }
    }
  EXPECT_LE(balls, 12 * 21) << name; // a ball picture has 21 opaque pixels
  EXPECT_LE(pointer, 7 * 9 - 4) << name;
  EXPECT_GT(balls, 0) << name;
}

TEST_F(menu, balls_and_pointer_never_leave_a_trace) {
  std::string script;
  // The pointer sweeps over the panels and the balls, and rests now and then.
  for (int i = 0; i < 60; i++) {
    int t = i * 5;
    script += std::to_string(t) + " moveto " + std::to_string((i * 53) % 320) + " " +
              std::to_string((i * 37) % 200) + "\n";
    script += std::to_string(t + 2) + " snap f" + std::to_string(i) + "\n";
  }
  script += "301 key esc\n";
  snaps().clear();
  EXPECT_EQ(run(script), 4);
  ASSERT_EQ(snaps().size(), 60u);
  for (const auto &[name, f] : snaps()) check_frame(f, name);
  // The title panel and the first option panel stand where they should.
  const frame &f = snaps()["f0"];
  EXPECT_EQ(pixel(f, 44, 18), 23);
  EXPECT_EQ(pixel(f, 274, 18), 23);
  EXPECT_EQ(pixel(f, 275, 45), 17);
  EXPECT_EQ(pixel(f, 83, 68), 23);
  EXPECT_EQ(pixel(f, 236, 83), 17);
  EXPECT_EQ(pixel(f, 84, 69), 20);
}

TEST_F(menu, the_balls_start_from_the_generators_numbers_in_their_order) {
  // Ball 0 from the first six numbers: x, y, x speed, its sign, y speed, its sign; then one frame of
  // gravity and motion before it is first drawn.
  srnd(1);
  int16_t r[6];
  for (int16_t &v : r) v = rnd();
  int bx = r[0] % 300 + 10, by = r[1] % 100 + 30, bxi = r[2] % 4 + 1, byi = r[4] % 4;
  if (r[3] % 2 == 0) bxi = -bxi;
  if (r[5] % 2 == 0) byi = -byi;
  byi++;
  if (bx + bxi >= 319 || bx + bxi <= 0) bxi = -bxi;
  if (by + byi >= 199 || by + byi <= 0) byi = 1 - byi;
  by += byi;
  bx += bxi;
  srnd(1);
  // Start on a fresh tick, so that the first frame is drawn before the snap.
  uint16_t c = counter();
  while (counter() == c) {
  }
  snaps().clear();
  EXPECT_EQ(run("0 moveto 300 190\n0 snap first\n2 key esc"), 4);
  const frame &f = snaps()["first"];
  // Ball 0 is drawn first, so it stands in front wherever it is on black: its pixels, corners clear.
  // For this seed ball 0 stands clear of every panel.
  ASSERT_TRUE(bx + 4 < 83 && by > 45) << bx << "," << by;
  EXPECT_EQ(pixel(f, bx, by), 0); // a clear corner
  EXPECT_EQ(pixel(f, bx + 1, by), 40 + 1 % 3) << bx << "," << by;
  EXPECT_EQ(pixel(f, bx + 2, by + 2), 40 + 4 % 3) << bx << "," << by;
  EXPECT_EQ(pixel(f, bx + 4, by + 3), 40 + 7 % 3) << bx << "," << by;
}

TEST_F(menu, a_damaged_picture_is_named_with_what_is_wrong_and_drawn_within_its_buffer) {
  bytes cut = fixture_pic(5, 5, 40);
  cut.resize(2 + 12);
  folder.write("cut.pic", cut);
  folder.write("huge.pic", fixture_pic(20, 20, 40));
  folder.write("one.pic", bytes{5});
  const struct {
    const char *file, *why;
    int w, h;
  } table[] = {
      {"gone.pic", "gone.pic cannot be opened; drawn as nothing", 0, 0},
      {"huge.pic", "huge.pic holds a 20 x 20 picture, more than its 83-byte buffer; drawn as nothing", 0, 0},
      {"one.pic", "one.pic is too short to hold a picture; drawn as nothing", 0, 0},
      {"cut.pic", "cut.pic is shorter than its header says; the pixels missing are left clear", 5, 5}};
  for (const auto &c : table) {
    unsigned char pic[83];
    std::memset(pic, 0xee, sizeof pic);
    ::testing::internal::CaptureStderr();
    loadslot(pic, sizeof pic, c.file);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, std::string("tiptoo: ") + c.why + "\n") << c.file;
    EXPECT_EQ(pic[0], c.w) << c.file;
    EXPECT_EQ(pic[1], c.h) << c.file;
    // What the file holds is in place; nothing of the buffer's old bytes is left to be drawn.
    for (int i = 2; i < 83; i++) ASSERT_EQ(pic[i], i < 14 ? cut[i] * (c.w != 0) : 0) << c.file << " " << i;
  }
}

} // namespace
