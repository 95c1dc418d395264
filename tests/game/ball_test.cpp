// The balls: pad bounce angles, the brick hit rules and their order, breaking and removing bricks,
// the run scoring, capsules, losing balls.
#include "game/ball.h"

#include "game/level.h"
#include "game/pill.h"
#include "game_fixture.h"
#include "gfx/picture.h"
#include "input/timer.h"

namespace {

struct bounce_case {
  int d, speed, xi_before, xi, yi;
};

TEST(pad_bounce, forty_pixel_pad_table) {
  // "keep" cases start with xi = 7 so that a kept sideways speed shows.
  const bounce_case cases[] = {
      {0, 5, 7, -4, -1},   {5, 5, 7, -3, -3}, {10, 5, 7, -2, -4}, {17, 5, 7, 7, -4}, {20, 5, 7, 7, -4},
      {20, 5, -7, -7, -4}, {23, 5, 7, 7, -4}, {24, 5, 7, 1, -4},  {40, 5, 7, 4, -1}, {20, 6, 7, 7, -5},
      {0, 2, 7, -1, 0},    {1, 2, 7, -1, 0},  {2, 2, 7, -1, 0},   {3, 2, 7, -1, -1},
  };
  for (const auto &c : cases) {
    padx = 50;
    ballclass b{static_cast<int16_t>(50 + c.d), 170, static_cast<int16_t>(c.xi_before), 3, 0, 0, 0, 0};
    pad_bounce(b, 40, c.speed);
    EXPECT_EQ(b.xi, c.xi) << "d " << c.d << " speed " << c.speed;
    EXPECT_EQ(b.yi, c.yi) << "d " << c.d << " speed " << c.speed;
  }
}

TEST(pad_bounce, every_landing_point_goes_up_or_level) {
  for (int d = 0; d <= 40; d++) {
    padx = 0;
    ballclass b{static_cast<int16_t>(d), 170, 3, 3, 0, 0, 0, 0};
    pad_bounce(b, 40, 5);
    EXPECT_LE(b.yi, 0) << d;
    EXPECT_EQ(newballxi == 0, d >= 17 && d <= 23) << d;
  }
}

struct rule_case {
  int x, y, xi, yi, rule, xi_after, yi_after;
};

TEST(hit_rule, brick_at_93_50_sixteen_by_six) {
  const rule_case cases[] = {
      {100, 60, 3, -4, 0, 3, -4},                              // 3 rows below the bottom row is too far
      {100, 58, 3, -4, 1, 3, 4},                               // from below, moving up
      {100, 52, 3, -3, 3, -3, 3},                              // inside, equal components: both reverse
      {100, 52, 4, -3, 3, -4, -3},                             // inside, sideways faster: only xi
      {100, 52, 2, -3, 3, 2, 3},                               // inside, vertical faster: only yi
      {100, 55, 4, -3, 1, 4, 3},                               // the bottom row moving up is rule 1, not 3
      {100, 50, 4, 3, 2, 4, -3},                               // the top row moving down is rule 2
      {100, 47, 1, 2, 2, 1, -2},                               // 3 rows above
      {100, 46, 1, 2, 0, 1, 2},                                // 4 rows above
      {90, 52, 2, 1, 4, -2, 1},                                // 3 columns left, moving right
      {90, 52, -2, 1, 0, -2, 1},                               // left of it but moving away
      {89, 52, 2, 1, 0, 2, 1},      {111, 52, -2, 1, 5, 2, 1}, // 3 columns right, moving left
      {112, 52, -2, 1, 0, -2, 1},   {92, 49, 2, 2, 0, 2, 2},   // on the corner's diagonal
      {109, 56, -2, -2, 0, -2, -2},
  };
  for (const auto &c : cases) {
    ballclass b{static_cast<int16_t>(c.x),
                static_cast<int16_t>(c.y),
                static_cast<int16_t>(c.xi),
                static_cast<int16_t>(c.yi),
                0,
                0,
                0,
                0};
    int rule = hit_rule(b, 93, 50, 16, 6);
    EXPECT_EQ(rule, c.rule) << "(" << c.x << ", " << c.y << ")";
    bounce(b, rule);
    EXPECT_EQ(b.xi, c.xi_after) << "(" << c.x << ", " << c.y << ")";
    EXPECT_EQ(b.yi, c.yi_after) << "(" << c.x << ", " << c.y << ")";
  }
}

TEST(breakable, every_type) {
  const int want[10] = {1, 1, 1, 1, 1, 1, 0, 1, -1, -1};
  for (int t = 0; t < 10; t++) EXPECT_EQ(breakable(t), want[t]) << t;
}

using balls = game_fixture;

TEST_F(balls, a_broken_brick_is_erased_removed_and_scored) {
  addbrick(93, 50, 1);
  addbrick(93, 80, 2);
  addbrick(120, 90, 3);
  for (int i = 0; i < numbricks; i++) put(brick[i].x, brick[i].y, brickpic[brick[i].type], 4);
  ball[0] = {100, 58, 3, -4, 0, 0, 0, 0};
  handle_balls();
  EXPECT_EQ(numbricks, 2);
  EXPECT_EQ(breakables, 2);
  EXPECT_EQ(brick[0].y, 80); // the later bricks moved down in order
  EXPECT_EQ(brick[1].x, 120);
  EXPECT_EQ(score, 1u);
  EXPECT_EQ(loop.scorechange, 1);
  EXPECT_EQ(at(93, 50), 0);  // erased to the background
  EXPECT_EQ(at(93, 80), 42); // the others stand
  EXPECT_EQ(ball[0].yi, 4);
  EXPECT_EQ(ball[0].y, 62);
}

TEST_F(balls, a_run_scores_one_two_three_and_a_pad_bounce_starts_it_again) {
  addbrick(93, 50, 0);
  addbrick(93, 70, 0);
  addbrick(93, 90, 0);
  addbrick(93, 110, 0);
  const int ys[] = {58, 78, 98};
  for (int y : ys) {
    ball[0] = {100, static_cast<int16_t>(y), 3, -4, 0, 0, 0, 0};
    handle_balls();
  }
  EXPECT_EQ(score, 6u);
  ball[0] = {110, 172, 3, 4, 0, 0, 0, 0}; // lands on the pad
  handle_balls();
  EXPECT_EQ(loop.scorechange, 0);
  ball[0] = {100, 118, 3, -4, 0, 0, 0, 0};
  handle_balls();
  EXPECT_EQ(score, 7u);
}

TEST_F(balls, fireball_drills_through_breakable_bricks_only) {
  struct {
    int type, type_after, bricks_after, yi_after;
  } cases[] = {{0, -1, 0, -4}, {8, 7, 1, 4}, {9, 8, 1, 4}, {6, 6, 1, 4}};
  for (const auto &c : cases) {
    numbricks = breakables = 0;
    addbrick(93, 50, c.type);
    fireball = 1;
    ball[0] = {100, 58, 3, -4, 0, 0, 0, 0};
    handle_balls();
    EXPECT_EQ(numbricks, c.bricks_after) << c.type;
    if (c.bricks_after == 1) {
      EXPECT_EQ(brick[0].type, c.type_after) << c.type;
    }
    EXPECT_EQ(ball[0].yi, c.yi_after) << c.type;
  }
}

TEST_F(balls, one_hit_per_frame_first_in_array_order) {
  addbrick(93, 50, 6); // unbreakable, matched first
  addbrick(93, 50, 0); // the same place
  ball[0] = {100, 58, 3, -4, 0, 0, 0, 0};
  handle_balls();
  EXPECT_EQ(numbricks, 2);
  EXPECT_EQ(ball[0].yi, 4);
  EXPECT_EQ(score, 0u);
}

TEST_F(balls, capsule_starts_at_the_brick_only_when_none_falls) {
  pill_probabillity = 1;
  srnd(7);
  addbrick(93, 50, 0);
  addbrick(93, 80, 0);
  ball[0] = {100, 58, 3, -4, 0, 0, 0, 0};
  handle_balls();
  ASSERT_NE(pilltype, -1);
  EXPECT_EQ(pillx, 93);
  EXPECT_EQ(pilly, 50);
  EXPECT_EQ(pillpictype, pilltype >= 0 ? pilltype : pilltype + 9);
  pillx = 5;
  srnd(99);
  const int16_t next = rnd();
  srnd(99);
  ball[0] = {100, 88, 3, -4, 0, 0, 0, 0};
  handle_balls();
  EXPECT_EQ(numbricks, 0);
  EXPECT_EQ(pillx, 5);    // the falling capsule was left alone
  EXPECT_EQ(rnd(), next); // and no chance was drawn for the second brick
}

TEST_F(balls, one_chance_in_the_levels_value_then_the_capsules_own_draws) {
  // The chance takes one draw; only when it is a multiple of 3 does randpilltype draw on.
  pill_probabillity = 3;
  int started = 0, not_started = 0;
  for (uint32_t seed = 1; seed <= 30; seed++) {
    srnd(seed);
    const bool starts = rnd() % 3 == 0;
    const int type = starts ? randpilltype() : -1;
    const int16_t after = rnd();
    numbricks = breakables = 0;
    pilltype = -1;
    addbrick(93, 50, 0);
    ball[0] = {100, 58, 3, -4, 0, 0, 0, 0};
    srnd(seed);
    handle_balls();
    EXPECT_EQ(pilltype, type) << "seed " << seed;
    EXPECT_EQ(rnd(), after) << "seed " << seed; // no draw more, none less
    (starts ? started : not_started)++;
  }
  EXPECT_GT(started, 0);
  EXPECT_GT(not_started, 0);
}

TEST_F(balls, the_stall_count_restarts_on_a_break_a_pad_bounce_or_a_held_ball) {
  const struct {
    const char *what;
    ballclass b;
    int want;
  } cases[] = {
      {"breaks a brick", {100, 58, 3, -4, 0, 0, 0, 0}, 0},
      {"bounces off the pad", {110, 172, 3, 4, 0, 0, 0, 0}, 0},
      {"is held by the magnet", {110, 172, 0, -4, 1, 10, 172, 0}, 0},
      {"bounces off an unbreakable brick", {100, 88, 3, -4, 0, 0, 0, 0}, 150},
      {"flies on", {100, 120, 3, -4, 0, 0, 0, 0}, 150},
  };
  for (const auto &c : cases) {
    numbricks = breakables = 0;
    addbrick(93, 50, 0);
    addbrick(93, 80, 6);
    loop.bouncecount = 150;
    ball[0] = c.b;
    handle_balls();
    EXPECT_EQ(loop.bouncecount, c.want) << "a ball that " << c.what;
  }
}

TEST_F(balls, a_lost_ball_gives_its_slot_to_the_next_which_still_moves) {
  numballs = 2;
  ball[0] = {60, 176, 0, 3, 0, 0, 0, 1}; // will fall past the pad (left of it)
  ball[1] = {150, 100, 2, -2, 0, 0, 0, 2};
  handle_balls();
  EXPECT_EQ(numballs, 1);
  EXPECT_EQ(dead, 0);
  EXPECT_EQ(ball[0].type, 2);
  EXPECT_EQ(ball[0].x, 152);  // moved in this frame
  EXPECT_EQ(ball[1].type, 1); // the lost ball waits behind, not moved
  EXPECT_EQ(ball[1].y, 176);
  ball[0] = {60, 176, 0, 3, 0, 0, 0, 0};
  handle_balls();
  EXPECT_EQ(dead, 1); // the last ball ends the life
}

TEST_F(balls, pad_catches_below_its_top_and_the_magnet_holds) {
  ball[0] = {120, 175, 1, 3, 0, 0, 0, 0}; // already below the pad's top row
  handle_balls();
  EXPECT_EQ(ball[0].yi, -4);
  EXPECT_EQ(dead, 0);
  ball[0] = {120, 175, 1, -3, 0, 0, 0, 0}; // moving up: never bounced by the pad
  handle_balls();
  EXPECT_EQ(ball[0].yi, -3);

  stickyball = 1;
  ball[0] = {110, 170, 2, 4, 0, 0, 0, 0};
  handle_balls();
  EXPECT_EQ(ball[0].stuck, 1);
  EXPECT_EQ(ball[0].stuckx, 10);
  EXPECT_EQ(ball[0].y, 170); // held balls do not move in the frame they are caught
  padx = 120;
  handle_balls();
  EXPECT_EQ(ball[0].x, 130); // rides with the pad
  bp = 1;
  handle_balls();
  EXPECT_EQ(ball[0].stuck, 0);
  bp = 0;
  handle_balls();
  EXPECT_EQ(ball[0].y, 170 + ball[0].yi);
}

TEST_F(balls, the_pads_reach_and_the_loss_line) {
  // Pad at x 100 to 139, top row 173; 5 x 5 balls bounce from y 169 on, down to any depth.
  const struct {
    int x, y, yi;
    bool bounced, lost;
  } cases[] = {
      {99, 170, 3, false, false},  // one column left of the pad
      {100, 170, 3, true, false},  // its first column
      {140, 170, 3, true, false},  // the column just right of its last one still counts
      {141, 170, 3, false, false}, // the next does not
      {120, 168, 3, false, false}, // one row too high
      {120, 169, 3, true, false},  // the height a waiting ball sits at
      {60, 171, 4, false, false},  // its bottom row would reach 177
      {60, 172, 4, false, true},   // its bottom row would reach 178: lost
  };
  for (const auto &c : cases) {
    dead = 0;
    ball[0] = {
        static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), 2, static_cast<int16_t>(c.yi), 0, 0, 0, 0};
    handle_balls();
    EXPECT_EQ(ball[0].yi < 0, c.bounced) << c.x << ", " << c.y;
    EXPECT_EQ(dead, c.lost ? 1 : 0) << c.x << ", " << c.y;
  }
}

TEST_F(balls, the_waiting_ball_sits_mid_pad_and_launches_up_right) {
  attatched = 1;
  loop.doneonce = 0;
  handle_balls();
  EXPECT_EQ(ball[0].x, 100 + 20 - 1);
  EXPECT_EQ(ball[0].y, 173 - 2 - 2);
  // It stays put while the pad does and follows it when it moves.
  padx = 60;
  handle_balls();
  EXPECT_EQ(ball[0].x, 119);
  padmoved = 1;
  handle_balls();
  EXPECT_EQ(ball[0].x, 60 + 20 - 1);
  padx = 100;
  bp = 1;
  handle_balls();
  EXPECT_EQ(attatched, 0);
  EXPECT_EQ(ball[0].xi, 3);
  EXPECT_EQ(ball[0].yi, -4);
  EXPECT_EQ(ball[0].y, 169); // not moved in the launching frame
}

TEST_F(balls, walls_reverse_on_the_coming_move) {
  const struct {
    int x, y, xi, yi, xi_after, yi_after;
  } cases[] = {
      {182, 100, 4, 1, -4, 1},                         // right edge would reach 188
      {181, 100, 4, 1, 4, 1},  {34, 100, -3, 1, 3, 1}, // left edge would reach 29
      {35, 100, -3, 1, -3, 1}, {100, 24, 1, -3, 1, 3}, // top would reach 19
      {100, 25, 1, -3, 1, -3},
  };
  for (const auto &c : cases) {
    ball[0] = {static_cast<int16_t>(c.x),
               static_cast<int16_t>(c.y),
               static_cast<int16_t>(c.xi),
               static_cast<int16_t>(c.yi),
               0,
               0,
               0,
               0};
    handle_balls();
    EXPECT_EQ(ball[0].xi, c.xi_after) << c.x << "," << c.y;
    EXPECT_EQ(ball[0].yi, c.yi_after) << c.x << "," << c.y;
  }
}

} // namespace
