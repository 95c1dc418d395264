// The capsule's fall and catch, every capsule's effect, the ball split and the draw of a capsule type.
#include <gtest/gtest.h>

#include <set>

#include "game/pad.h"
#include "game/pill.h"
#include "game/state.h"
#include "input/timer.h"
#include "sprites_fixture.h"

namespace {

// The classic 15-bit generator, written out again so the draws can be scripted.
struct lcg {
  uint32_t state;
  int next() {
    state = state * 22695477u + 1u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  }
};

} // namespace

TEST(randpilltype, draws_as_the_generator_scripts_them) {
  std::set<int> seen;
  for (uint32_t seed : {1u, 7u, 12345u, 65535u}) {
    srnd(seed);
    lcg g{seed};
    for (int i = 0; i < 3000; i++) {
      const int r1 = g.next();
      const int want = r1 % 40 == 0 ? -2 - g.next() % 2 : g.next() % 6;
      ASSERT_EQ(randpilltype(), want) << "seed " << seed << " draw " << i;
      seen.insert(want);
    }
    // Exactly two draws a capsule: the generator goes on in step.
    EXPECT_EQ(rnd(), g.next());
  }
  EXPECT_EQ(seen, (std::set<int>{-3, -2, 0, 1, 2, 3, 4, 5}));
}

TEST(randpilltype, rare_types_only_when_the_first_draw_is_a_multiple_of_40) {
  // Find seeds whose first draw is and is not a multiple of 40, and check the branch each takes.
  int rare = 0, common = 0;
  for (uint32_t seed = 1; seed < 4000 && (rare < 5 || common < 5); seed++) {
    lcg g{seed};
    const bool multiple = g.next() % 40 == 0;
    srnd(seed);
    const int t = randpilltype();
    if (multiple) {
      EXPECT_TRUE(t == -2 || t == -3) << seed;
      rare++;
    } else {
      EXPECT_TRUE(t >= 0 && t <= 5) << seed;
      common++;
    }
  }
  EXPECT_GE(rare, 5);
}

struct ball_split : sprites_fixture {};

TEST_F(ball_split, worked_example_turns_by_the_slot_number) {
  ball[0] = {60, 90, 3, -4, 0, 11, 22, 5};
  ball[1].stuckx = 33; // the new balls' magnet fields are left alone
  splitballs();
  ASSERT_EQ(numballs, 3);
  EXPECT_EQ(ball[1].xi, 3);
  EXPECT_EQ(ball[1].yi, 1);
  EXPECT_EQ(ball[2].xi, 2);
  EXPECT_EQ(ball[2].yi, 4);
  for (int n : {1, 2}) {
    EXPECT_EQ(ball[n].x, 60);
    EXPECT_EQ(ball[n].y, 90);
  }
  EXPECT_EQ(ball[1].type, 0); // after picture 5 comes 0, then 1
  EXPECT_EQ(ball[2].type, 1);
  EXPECT_EQ(ball[1].stuckx, 33);

  // The second split makes ball 3 from ball 1 and ball 4 from ball 2.
  ball[1].x = 70;
  ball[2].x = 80;
  splitballs();
  ASSERT_EQ(numballs, 5);
  EXPECT_EQ(ball[3].xi, -4);
  EXPECT_EQ(ball[3].yi, 1);
  EXPECT_EQ(ball[3].x, 70);
  EXPECT_EQ(ball[4].xi, 1);
  EXPECT_EQ(ball[4].yi, -4);
  EXPECT_EQ(ball[4].x, 80);
  EXPECT_EQ(ball[3].type, 2);
  EXPECT_EQ(ball[4].type, 3);
  // The first ball keeps its motion.
  EXPECT_EQ(ball[0].xi, 3);
  EXPECT_EQ(ball[0].yi, -4);
}

TEST_F(ball_split, refused_from_seven_balls_and_fills_at_most_eight) {
  for (int n : {7, 8}) {
    numballs = static_cast<int8_t>(n);
    ball[8] = {1, 2, 3, 4, 5, 6, 7, 0};
    splitballs();
    EXPECT_EQ(numballs, n);
    EXPECT_EQ(ball[8].x, 1);
  }
  numballs = 6;
  for (int i = 0; i < 6; i++) ball[i] = {static_cast<int16_t>(40 + i), 90, 2, -3, 0, 0, 0, 0};
  splitballs();
  EXPECT_EQ(numballs, 8);
  EXPECT_EQ(ball[6].x, 44); // from ball n - 2
  EXPECT_EQ(ball[7].x, 45);
  // No ball at all: nothing to split from.
  numballs = 0;
  splitballs();
  EXPECT_EQ(numballs, 0);
}

struct pills : sprites_fixture {
  // A capsule of `type` one step above the pad's bottom row, at pillx = x.
  void fall(int type, int x) {
    pilltype = static_cast<int8_t>(type);
    pillpictype = static_cast<int8_t>(type >= 0 ? type : type + 9);
    pillx = static_cast<int16_t>(x);
    pilly = static_cast<int16_t>(179 - ch - 2);
  }
};

TEST_F(pills, falls_two_pixels_a_frame_and_repairs_the_bricks_it_crossed) {
  numbricks = 1;
  brick[0] = {90, 52, 0};
  fall(1, 94);
  pilly = 50;
  // The capsule as the last frame drew it, over the brick.
  for (int y = 50; y < 56; y++)
    for (int x = 94; x < 106; x++) vga_memory[y * 320 + x] = pillcolour(1);
  handle_pill();
  EXPECT_EQ(pilly, 52);
  EXPECT_EQ(pilltype, 1);
  EXPECT_TRUE(all(94, 52, 105, 57, pillcolour(1))); // drawn at its new place
  EXPECT_TRUE(all(94, 50, 105, 51, tilecolour));    // erased from the old one
  EXPECT_TRUE(all(90, 52, 93, 57, brickcolour(0))); // the brick drawn again beside it
  EXPECT_EQ(score, 0u);

  // Its last step above the pad's bottom row: still falling and drawn, over the pad, not yet caught.
  ballspeed = 5;
  fall(3, 100);
  pilly = static_cast<int16_t>(179 - ch - 3);
  handle_pill();
  EXPECT_EQ(pilltype, 3);
  EXPECT_EQ(ballspeed, 5);
  EXPECT_TRUE(all(100, 178 - ch, 111, 177, pillcolour(3)));
}

TEST_F(pills, caught_when_the_spans_overlap_or_touch) {
  // Pad at 100, 20 wide; capsule 12 wide.
  const struct {
    int pillx;
    bool caught;
  } cases[] = {
      {88, true},  // its right edge one pixel left of the pad
      {87, false}, // two pixels left
      {120, true}, // its left edge just right of the pad's last column
      {121, false}, {104, true},
  };
  for (const auto &c : cases) {
    score = 0;
    ballspeed = 5;
    fall(3, c.pillx);
    handle_pill();
    EXPECT_EQ(pilltype, -1) << c.pillx;
    EXPECT_EQ(score, c.caught ? 5u : 0u) << c.pillx;
    EXPECT_EQ(ballspeed, c.caught ? 4 : 5) << c.pillx;
  }
}

TEST_F(pills, a_lost_capsule_changes_nothing_but_pilltype) {
  fireball = 1;
  lives = 4;
  fall(-2, 20);
  padx = 150;
  handle_pill();
  EXPECT_EQ(pilltype, -1);
  EXPECT_EQ(score, 0u);
  EXPECT_EQ(lives, 4);
  EXPECT_EQ(fireball, 1);
  // Not drawn again below its last place.
  EXPECT_TRUE(all(20, 177, 31, 178, 0));
}

TEST_F(pills, each_capsule_has_its_effect_and_score) {
  struct outcome {
    uint32_t points;
    int numballs, fireball, stickyball, gotguns, padpic, widepad, xpadsize, ballspeed, breakables, lives;
  };
  // Before each catch every mode is on but the one the row starts from, as a capsule finds them:
  // fireball, magnet and the gun pad (widepad 0); the wide-pad rows start wide without guns.
  const struct {
    int type;
    bool wide; // start with widepad 2 instead of the gun pad
    outcome want;
  } cases[] = {
      {0, false, {20, 3, 0, 0, 0, 0, 0, pw, 5, 9, 3}},
      {1, false, {10, 1, 1, 0, 0, 0, 0, pw, 5, 9, 3}},
      {2, true, {20, 1, 0, 0, 0, 0, 3, pw + 3 * (pw - 3), 5, 9, 3}},
      {3, false, {5, 1, 1, 1, 1, 1, 0, pw, 4, 9, 3}},
      {4, false, {10, 1, 0, 1, 0, 0, 0, pw, 5, 9, 3}},
      {5, false, {20, 1, 0, 0, 1, 1, 0, pw, 5, 9, 3}},
      {-3, true, {30, 1, 1, 1, 0, 0, 2, pw + 2 * (pw - 3), 5, 0, 3}},
      {-2, false, {30, 1, 1, 1, 1, 1, 0, pw, 5, 9, 4}},
      {0, true, {20, 3, 0, 0, 0, 0, 0, pw, 5, 9, 3}},
      {5, true, {20, 1, 0, 0, 1, 1, 0, pw, 5, 9, 3}},
  };
  for (const auto &c : cases) {
    SetUp();
    breakables = 9;
    fireball = 1;
    stickyball = 1;
    for (auto &b : ball) b.stuck = 1;
    if (c.wide) {
      widepad = 2;
      xpadsize = pw + 2 * (pw - 3);
    } else {
      gotguns = 1;
      padpic = 1;
      numshots = 4;
    }
    padx = 60;
    draw_pad();
    fall(c.type, 64);
    handle_pill();
    const outcome &w = c.want;
    SCOPED_TRACE(testing::Message() << "type " << c.type << (c.wide ? " wide" : ""));
    EXPECT_EQ(score, w.points);
    EXPECT_EQ(numballs, w.numballs);
    EXPECT_EQ(fireball, w.fireball);
    EXPECT_EQ(stickyball, w.stickyball);
    EXPECT_EQ(gotguns, w.gotguns);
    EXPECT_EQ(padpic, w.padpic);
    EXPECT_EQ(widepad, w.widepad);
    EXPECT_EQ(xpadsize, w.xpadsize);
    EXPECT_EQ(ballspeed, w.ballspeed);
    EXPECT_EQ(breakables, w.breakables);
    EXPECT_EQ(lives, w.lives);
    EXPECT_EQ(pilltype, -1);
    EXPECT_EQ(numshots, c.wide ? 0 : 4); // shots in the air fly on, whatever the pad becomes
    // Slow, next level and extra life leave the magnet's hold; the others let every ball go.
    const bool keeps = c.type == 3 || c.type < 0;
    EXPECT_EQ(ball[8].stuck, keeps ? 1 : 0);
    // A pad that changed shape or picture is drawn anew: its picture's colour from padx to its last
    // column. (The others keep the pad as it was, the capsule's erase biting into it, as in the original.)
    const bool redrawn = c.type == 0 || c.type == 1 || c.type == 2 || c.type == 4 || (c.type == 5 && c.wide);
    if (redrawn) {
      EXPECT_TRUE(all(padx, pady, padx + xpadsize - 1, pady + ph - 1, padpic ? guncolour : padcolour));
    }
  }
}

TEST_F(pills, guns_caught_again_keep_the_shots_in_the_air) {
  gotguns = 1;
  padpic = 1;
  numshots = 6;
  fall(5, 100);
  handle_pill();
  EXPECT_EQ(numshots, 6);
  EXPECT_EQ(score, 20u);
  // Gained anew, the guns start with no shots.
  SetUp();
  numshots = 6;
  fall(5, 100);
  handle_pill();
  EXPECT_EQ(numshots, 0);
  EXPECT_EQ(gotguns, 1);
  EXPECT_TRUE(all(100, pady, 119, pady + ph - 1, guncolour));
}

TEST_F(pills, limits_of_slow_wide_and_extra_life) {
  const struct {
    int type, ballspeed, widepad, lives;
    int wantspeed, wantwide, wantlives;
    uint32_t points;
  } cases[] = {
      {3, 2, 0, 3, 2, 0, 3, 5},
      {2, 5, 6, 3, 5, 6, 3, 20},
      {-2, 5, 0, 7, 5, 0, 7, 30},
      {-2, 5, 0, 6, 5, 0, 7, 30},
  };
  for (const auto &c : cases) {
    SetUp();
    ballspeed = static_cast<int8_t>(c.ballspeed);
    widepad = static_cast<int8_t>(c.widepad);
    xpadsize = static_cast<int16_t>(pw + c.widepad * (pw - 3));
    padx = 29;
    lives = static_cast<int8_t>(c.lives);
    const int16_t size = xpadsize;
    fall(c.type, 40);
    handle_pill();
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    EXPECT_EQ(ballspeed, c.wantspeed);
    EXPECT_EQ(widepad, c.wantwide);
    EXPECT_EQ(xpadsize, size);
    EXPECT_EQ(lives, c.wantlives);
    EXPECT_EQ(score, c.points);
  }
}

TEST_F(pills, the_wider_pad_stays_inside_the_playfield) {
  padx = 189 - pw; // against the right wall
  fall(2, padx);
  handle_pill();
  EXPECT_EQ(xpadsize, pw + pw - 3);
  EXPECT_EQ(padx, 189 - xpadsize);
  // Two copies, 3 pixels overlapping, ending on column 188; the background back where the pad was not.
  EXPECT_TRUE(all(padx, pady, 188, pady + ph - 1, padcolour));
  EXPECT_EQ(at(189, pady), 0);
}

TEST_F(pills, extra_life_draws_its_pad_in_the_lives_row) {
  lives = 3;
  fall(-2, 100);
  handle_pill();
  EXPECT_EQ(lives, 4);
  // Index 2 of the lives row, beside the two spare pads already shown.
  const int x = 32 + 2 * (pw + 2), y = 181 + ph;
  EXPECT_TRUE(all(x, y, x + pw - 1, y + ph - 1, padcolour));
  EXPECT_EQ(at(x + pw, y), 0);
}
