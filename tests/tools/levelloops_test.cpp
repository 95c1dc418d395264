// The loops the level prover names are the game's: a ball set in the state its message names, among the
// unbreakable bricks and the one brick it says stays, circles through the game's own frames back to that
// state, never down to the pad's row and never breaking a brick.
#include "assets_fixture.h"

#include <fstream>
#include <iterator>
#include <regex>

#include "game/ball.h"
#include "game/geometry.h"
#include "game/state.h"
#include "sets/levelsource.h"

using namespace assets_test;

namespace {

TEST(level_prover, a_loop_it_names_is_one_the_game_runs) {
  for (const char *name : {"old-maze.txt", "old-fortress.txt"}) {
    scratch s;
    const std::string src = std::string(TIPTOO_SOURCE_DIR) + "/tests/tools/fixtures/" + name;
    ran r = assets({"compile-levels", src, s.at("LEVELS.DAT")});
    std::smatch m;
    const std::regex said(
        R"(a ball at \((\d+), (\d+)\) moving \((-?\d+), (-?\d+)\) loops for ever, every (\d+) )"
        R"(frames.*\(the one at column (\d+), row (\d+) stays\))");
    ASSERT_TRUE(std::regex_search(r.output, m, said)) << r.output;
    const int x = std::stoi(m[1]), y = std::stoi(m[2]), xi = std::stoi(m[3]), yi = std::stoi(m[4]);
    const int frames = std::stoi(m[5]), column = std::stoi(m[6]), row = std::stoi(m[7]);
    std::vector<levelrec> levels;
    diagclass d;
    std::ifstream in(src);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(parse_levels(src, text, levels, d)) << name;
    // The unbreakable bricks and the brick that stays, in the level's order.
    unsigned char block[blockpicsize] = {brickwidth, brickheight};
    for (auto &p : brickpic) p = block;
    for (auto &p : ballpic) p[0] = p[1] = 5;
    numbricks = breakables = 0;
    for (const brickrec &b : levels.front().bricks) {
      if (b.t != 6 && (b.c != column || b.r != row)) continue;
      brick[numbricks++] = {static_cast<int16_t>(brick_left(b.c)), static_cast<int16_t>(brick_top(b.r)),
                            static_cast<uint8_t>(b.t)};
      if (b.t != 6) breakables++;
    }
    ASSERT_EQ(breakables, 1) << name;
    numballs = 1;
    ball[0] = {static_cast<int16_t>(x),
               static_cast<int16_t>(y),
               static_cast<int16_t>(xi),
               static_cast<int16_t>(yi),
               0,
               0,
               0,
               0};
    attatched = stickyball = dead = 0;
    fireball = 0;
    padx = -1000, xpadsize = 0, pady = 173;
    for (int round = 0; round < 3; round++) {
      for (int f = 0; f < frames; f++) {
        handle_balls();
        ASSERT_EQ(breakables, 1) << name << ": a brick broke in frame " << f;
        ASSERT_EQ(dead, 0) << name;
        ASSERT_LT(ball[0].y, 169) << name << " frame " << f;
      }
      EXPECT_EQ(ball[0].x, x) << name;
      EXPECT_EQ(ball[0].y, y) << name;
      EXPECT_EQ(ball[0].xi, xi) << name;
      EXPECT_EQ(ball[0].yi, yi) << name;
    }
    for (auto &p : brickpic) p = nullptr;
  }
}

} // namespace
