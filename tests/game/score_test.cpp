// Adding points: the score line redrawn, and a life for each multiple of 5,000 passed, up to 7.
#include <gtest/gtest.h>

#include "game/score.h"
#include "game/state.h"
#include "sprites_fixture.h"

struct scores : sprites_fixture {};

TEST_F(scores, a_life_each_time_a_multiple_of_5000_is_reached_or_passed) {
  const struct {
    uint32_t before;
    int points, lives;
    uint32_t after;
    int wantlives;
  } cases[] = {
      {4990, 20, 3, 5010, 4},  {4999, 1, 3, 5000, 4},     {5000, 1, 3, 5001, 3}, {0, 1, 3, 1, 3},
      {9990, 30, 1, 10020, 2}, {4999, 5002, 3, 10001, 4}, // two multiples in one go still give one life
      {4999, 1, 7, 5000, 7},                              // never more than 7
      {4999, 1, 6, 5000, 7},
  };
  for (const auto &c : cases) {
    SetUp();
    score = c.before;
    lives = static_cast<int8_t>(c.lives);
    addpoints(c.points);
    SCOPED_TRACE(testing::Message() << c.before << " + " << c.points << " with " << c.lives << " lives");
    EXPECT_EQ(score, c.after);
    EXPECT_EQ(lives, c.wantlives);
    // The new spare pad stands at index lives - 1 as it was before the gain.
    const int x = 32 + (c.lives - 1) * (pw + 2), y = 181 + ph;
    const bool drawn = c.wantlives > c.lives;
    EXPECT_EQ(all(x, y, x + pw - 1, y + ph - 1, padcolour), drawn);
  }
}

TEST_F(scores, the_score_line_is_cleared_as_wide_as_the_old_score) {
  // Score line for 11 x 12 cells: text at (228, 71), the panel's bottom row 83.
  for (int y = 60; y < 90; y++)
    for (int x = 220; x < 300; x++) vga_memory[y * 320 + x] = 99;
  score = 99;
  addpoints(1);
  EXPECT_EQ(score, 100u);
  // "100" in solid glyphs: 33 columns from 228, rows 71 to 82.
  EXPECT_TRUE(all(228, 71, 260, 82, 15));
  // Cleared: two digits and one column wide (228 to 250), down to row 83.
  EXPECT_TRUE(all(228, 83, 250, 83, 0));
  EXPECT_EQ(at(251, 83), 99);
  EXPECT_EQ(at(261, 75), 99); // past the new text: left as it was
  EXPECT_EQ(at(228, 70), 99);
  EXPECT_EQ(at(228, 84), 99);
  EXPECT_EQ(at(227, 75), 99);
}

TEST_F(scores, drawscore_shows_the_score_on_the_score_line) {
  score = 0;
  drawscore();
  EXPECT_TRUE(all(228, 71, 238, 82, 15)); // "0", one cell
  EXPECT_EQ(at(239, 71), 0);
  EXPECT_EQ(at(228, 70), 0);
  EXPECT_EQ(at(228, 83), 0);
}
