// What the erases of the balls and the capsule cut into is drawn again: after a capsule is caught, or
// a ball is erased from where it overlapped the pad, the frame or a brick, the screen is as it was
// before they were drawn. With the shipped pictures, whose shapes decide what an erase cuts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/ball.h"
#include "game/level.h"
#include "game/loop.h"
#include "game/pad.h"
#include "game/pill.h"
#include "game/state.h"
#include "gfx/font.h"
#include "gfx/picture.h"
#include "pc/pc.h"

namespace {

using screen = std::vector<unsigned char>;

struct repair : ::testing::Test {
  std::string before;
  screen level; // the level's screen: background, frame, panel, no pad or bricks

  void SetUp() override {
    before = pc_datadir();
    pc_setdir(TIPTOO_DATA_DIR);
    ASSERT_EQ(load_font("11X12.BLF"), 1);
    alloc_picture_blocks();
    ASSERT_EQ(nocando, 0);
    ASSERT_TRUE(load_pictures());
    score = 0;
    lives = 3;
    drawscreen(3);
    level.assign(vga_memory, vga_memory + 64000);
    numbricks = breakables = 0;
    pilltype = -1;
    numballs = 1;
    ball[0] = {100, 100, 3, -4, 0, 0, 0, 0};
    attatched = 0;
    stickyball = 0;
    fireball = 0;
    gotguns = 0;
    numshots = 0;
    ballspeed = 5;
    loop = {};
  }
  void TearDown() override {
    free_picture_blocks();
    unload_font();
    pc_setdir(before);
  }
  // The level's screen with the pad (picture pic, wide extra copies) at x drawn on it.
  static void pad_at(int x, int pic, int wide) {
    padpic = static_cast<int8_t>(pic);
    widepad = static_cast<int8_t>(wide);
    int pw = picwidth_signed(pad[pic]);
    xpadsize = static_cast<int16_t>(pw + wide * (pw - 3));
    pady = static_cast<int16_t>(179 - picheight_signed(pad[pic]));
    padx = static_cast<int16_t>(x);
    draw_pad();
  }
  void restore() const { std::memcpy(vga_memory, level.data(), level.size()); }
  static screen now() { return screen(vga_memory, vga_memory + 64000); }
  // The first pixel of the playfield and its frame (x 14-203, y 4-193) that differs, "" when none.
  static std::string first_difference(const screen &want) {
    for (int y = 4; y <= 193; y++)
      for (int x = 14; x <= 203; x++)
        if (vga_memory[y * 320 + x] != want[y * 320 + x])
          return "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                 std::to_string(vga_memory[y * 320 + x]) + ", not " + std::to_string(want[y * 320 + x]);
    return "";
  }
  static void draw_ball(int x, int y) {
    ball[0].x = static_cast<int16_t>(x);
    ball[0].y = static_cast<int16_t>(y);
    put(static_cast<int16_t>(x - 2), static_cast<int16_t>(y - 2), ballpic[ball[0].type], 4);
  }
};

// The pads a capsule or a ball can sink into: plain, with guns, wide.
const struct { int pic, wide; } pads[] = {{0, 0}, {1, 0}, {0, 2}};

TEST_F(repair, a_caught_capsule_leaves_the_pad_whole_at_every_pad_position) {
  const int at = 100, cw = picwidth_signed(pill[0]);
  for (const auto &p : pads)
    for (int slot = 0; slot < 8; slot++)
      for (int start = 150; start <= 151; start++) { // both parities of the fall
        // Every pad position that catches the capsule, from touching its left end to touching its right.
        for (int x = at - xpadsize; x <= at + cw; x++) {
          restore();
          pad_at(x, p.pic, p.wide);
          const screen want = now();
          pilltype = 3; // the slow ball, which leaves the pad as it is
          pillpictype = static_cast<int8_t>(slot);
          pillx = at;
          pilly = static_cast<int16_t>(start);
          while (pilltype != -1) handle_pill();
          ASSERT_EQ(ballspeed, 4) << "not caught: pad " << p.pic << " wide " << p.wide << " at " << x;
          ballspeed = 5;
          score = 0; // no extra pad from the points
          ASSERT_EQ(first_difference(want), "") << "capsule " << slot << " from y " << start << " on pad "
                                                << p.pic << " wide " << p.wide << " at x " << x;
        }
      }
}

TEST_F(repair, a_ball_erased_from_the_pad_leaves_it_whole) {
  for (const auto &p : pads) {
    restore();
    pad_at(80, p.pic, p.wide);
    const screen want = now();
    // Every place a ball can be drawn over the pad: landing, held by the magnet, falling past an end.
    for (int y = pady - 4; y <= 176; y++)
      for (int x = padx - 3; x <= padx + xpadsize + 3; x++) {
        draw_ball(x, y);
        erase_balls();
        ASSERT_EQ(first_difference(want), "")
            << "ball at " << x << ", " << y << " on pad " << p.pic << " wide " << p.wide;
      }
  }
}

TEST_F(repair, a_ball_erased_at_a_side_wall_leaves_the_frame_whole) {
  pad_at(100, 0, 0);
  const screen want = now();
  // As far into the frame as a pad bounce beside a wall carries a ball (4 pixels), at every height.
  for (int y = 21; y <= 176; y++)
    for (int x : {27, 28, 29, 30, 31, 187, 188, 189, 190, 191}) {
      draw_ball(x, y);
      erase_balls();
      ASSERT_EQ(first_difference(want), "") << "ball at " << x << ", " << y;
    }
}

TEST_F(repair, a_ball_that_hits_one_brick_leaves_the_next_whole) {
  // A row of unbreakable bricks; a ball that hits one from below while it overlaps the next in the
  // row (after it in the array) bounces off the first and is erased from the second.
  for (int c = 0; c < 20; c += 2) {
    brick[numbricks++] = {static_cast<int16_t>(29 + 8 * c), 79, 6};
  }
  for (int i = 0; i < numbricks; i++) put(brick[i].x, brick[i].y, brickpic[6], 4);
  pad_at(100, 0, 0);
  const screen want = now();
  for (int x = 31; x <= 186; x++)
    for (int y = 85; y <= 87; y++) {
      draw_ball(x, y);
      ball[0].xi = 3;
      ball[0].yi = -4;
      erase_balls();
      handle_balls();
      ASSERT_EQ(ball[0].yi, 4) << "no hit from " << x << ", " << y;
      ASSERT_EQ(first_difference(want), "") << "ball at " << x << ", " << y;
    }
}

} // namespace
