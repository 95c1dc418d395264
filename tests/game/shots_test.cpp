// The shots: rising, the bricks they hit and what a hit does, removal in order, and firing in pairs.
#include <gtest/gtest.h>

#include "game/shots.h"
#include "game/state.h"
#include "pc/backend.h"
#include "sprites_fixture.h"

struct shots : sprites_fixture {
  void SetUp() override {
    sprites_fixture::SetUp();
    numbricks = 1;
    breakables = 1;
    brick[0] = {93, 50, 0};
  }
  static void hold(bool down) { pc_send({event_button, 0, down}); }
};

TEST_F(shots, reaches_a_brick_one_column_either_side_and_one_row_below) {
  // The shot's position after its 3-pixel step, against the brick at (93, 50), 16 x 6.
  const struct {
    int x, y;
    bool hit;
  } cases[] = {
      {93 - sw, 53, true},                            // right edge one column left of the brick
      {93 - sw - 1, 53, false},  {93 + bw, 53, true}, // left edge one column right of the brick's last column
      {93 + bw + 1, 53, false},  {100, 50 + bh, true}, // top edge one row below the brick
      {100, 50 + bh + 1, false}, {100, 50, true},      {100, 49, false},
  };
  for (const auto &c : cases) {
    SetUp();
    numshots = 1;
    shot[0] = {static_cast<int16_t>(c.x), static_cast<int16_t>(c.y + 3)};
    handle_shots();
    SCOPED_TRACE(testing::Message() << "shot at " << c.x << ", " << c.y);
    EXPECT_EQ(numbricks, c.hit ? 0 : 1);
    EXPECT_EQ(numshots, c.hit ? 0 : 1);
    EXPECT_EQ(score, c.hit ? 1u : 0u);
    if (!c.hit) {
      EXPECT_EQ(shot[0].y, c.y);
    }
  }
}

TEST_F(shots, tough_bricks_wear_down_and_unbreakable_ones_stop_shots) {
  brick[0].type = 9;
  breakables = 1;
  const int types[] = {8, 7};
  for (int want : types) {
    numshots = 1;
    shot[0] = {100, 56};
    handle_shots();
    EXPECT_EQ(numshots, 0);
    EXPECT_EQ(brick[0].type, want);
    EXPECT_EQ(score, 0u);
  }
  numshots = 1;
  shot[0] = {100, 56};
  handle_shots();
  EXPECT_EQ(numbricks, 0);
  EXPECT_EQ(breakables, 0);
  EXPECT_EQ(score, 1u);

  SetUp();
  brick[0].type = 6;
  breakables = 0;
  for (int i = 0; i < 3; i++) {
    numshots = 1;
    shot[0] = {100, 56};
    handle_shots();
    EXPECT_EQ(numshots, 0);
  }
  EXPECT_EQ(numbricks, 1);
  EXPECT_EQ(brick[0].type, 6);
  EXPECT_EQ(score, 0u);
}

TEST_F(shots, a_broken_brick_is_erased_and_removed_in_order_without_a_capsule) {
  numbricks = 3;
  breakables = 3;
  brick[0] = {29, 30, 1};
  brick[1] = {93, 50, 0};
  brick[2] = {120, 40, 7};
  for (int i = 0; i < 3; i++)
    for (int y = brick[i].y; y < brick[i].y + bh; y++)
      for (int x = brick[i].x; x < brick[i].x + bw; x++) vga_memory[y * 320 + x] = brickcolour(brick[i].type);
  pill_probabillity = 1; // a ball's break would start a capsule every time
  numshots = 1;
  shot[0] = {100, 58};
  handle_shots();
  EXPECT_EQ(numbricks, 2);
  EXPECT_EQ(breakables, 2);
  EXPECT_EQ(brick[0].x, 29);
  EXPECT_EQ(brick[1].x, 120);
  EXPECT_EQ(brick[1].type, 7);
  EXPECT_EQ(pilltype, -1);
  EXPECT_TRUE(all(93, 50, 108, 55, tilecolour));
  EXPECT_TRUE(all(120, 40, 135, 45, brickcolour(7)));
}

TEST_F(shots, removal_keeps_the_order_and_moves_every_other_shot) {
  numshots = 4;
  shot[0] = {40, 120};
  shot[1] = {100, 57}; // hits the brick
  shot[2] = {60, 21};  // leaves the playfield: 18 after its step
  shot[3] = {70, 22};  // 19 after its step: still drawn
  handle_shots();
  ASSERT_EQ(numshots, 2);
  EXPECT_EQ(shot[0].x, 40);
  EXPECT_EQ(shot[0].y, 117);
  EXPECT_EQ(shot[1].x, 70);
  EXPECT_EQ(shot[1].y, 19);
  EXPECT_TRUE(all(70, 19, 72, 23, shotcolour));
  EXPECT_TRUE(all(40, 117, 42, 121, shotcolour));
  EXPECT_TRUE(all(40, 122, 42, 122, tilecolour)); // its old place below, erased
}

TEST_F(shots, fires_a_pair_from_the_pad_ends_while_the_button_is_held) {
  gotguns = 1;
  padx = 80;
  xpadsize = 37;
  hold(true);
  handle_shots();
  ASSERT_EQ(numshots, 2);
  EXPECT_EQ(shot[0].x, padx + sw);
  EXPECT_EQ(shot[0].y, pady - sh);
  EXPECT_EQ(shot[1].x, padx + xpadsize - sw);
  EXPECT_EQ(shot[1].y, pady - sh);
  EXPECT_TRUE(all(shot[0].x, shot[0].y, shot[0].x + sw - 1, pady - 1, shotcolour));
  EXPECT_TRUE(all(shot[1].x, shot[1].y, shot[1].x + sw - 1, pady - 1, shotcolour));

  // The next pair once the last has risen more than three shot heights: y < pady - 4 sh.
  int calls = 0;
  while (numshots == 2 && calls < 50) {
    handle_shots();
    calls++;
  }
  EXPECT_EQ(numshots, 4);
  // From pady - sh, 3 pixels a call: the sixth call takes it below pady - 4 sh and fires.
  EXPECT_EQ(calls, 6);
  EXPECT_EQ(shot[0].y, shot[1].y);
  EXPECT_LT(shot[1].y, pady - 4 * sh);

  // Button up: the shots rise on and none is fired.
  hold(false);
  for (int i = 0; i < 10; i++) handle_shots();
  EXPECT_EQ(numshots, 4);
}

TEST_F(shots, no_pair_without_guns_while_the_ball_waits_or_with_13_in_the_air) {
  const struct {
    int gotguns, attatched, inair, want;
  } cases[] = {
      {1, 0, 12, 14}, {1, 0, 13, 13}, {1, 0, 0, 2}, {0, 0, 0, 0}, {1, 1, 0, 0},
  };
  numbricks = 0;
  for (const auto &c : cases) {
    numshots = static_cast<int8_t>(c.inair);
    for (int i = 0; i < c.inair; i++) shot[i] = {static_cast<int16_t>(30 + 10 * i), 100}; // well clear
    gotguns = static_cast<int16_t>(c.gotguns);
    attatched = static_cast<int16_t>(c.attatched);
    hold(true);
    handle_shots();
    EXPECT_EQ(numshots, c.want) << c.inair << " in the air, guns " << c.gotguns << ", waiting "
                                << c.attatched;
  }
}
