// The overlap test: rectangles that meet, and opaque pixels that share a point.
#include "gfx/touching.h"

#include "toolkit_fixture.h"

TEST(touching, solid_squares_meet_by_rectangle_and_overlap_by_pixel) {
  const bytes a = solid(4, 4, 1), b = solid(4, 4, 200);
  struct {
    int16_t x1, y1, x2, y2;
    int8_t rectangle, pixel;
  } cases[] = {
      {0, 0, 4, 0, 1, 0},         {0, 0, 3, 0, 1, 1},         {0, 0, 5, 0, 0, 0},  {0, 0, 0, 5, 0, 0},
      {0, 0, 4, 4, 1, 0},         {0, 0, -4, 0, 1, 0},        {0, 0, 0, -4, 1, 0}, {0, 0, 3, 3, 1, 1},
      {-20, -20, -18, -18, 1, 1}, {318, 198, 321, 201, 1, 1}, {0, 0, 0, 0, 1, 1},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(touching(c.x1, c.y1, a.data(), c.x2, c.y2, b.data(), 0), c.rectangle) << c.x2 << "," << c.y2;
    EXPECT_EQ(touching(c.x1, c.y1, a.data(), c.x2, c.y2, b.data(), 1), c.pixel) << c.x2 << "," << c.y2;
    EXPECT_EQ(touching(c.x2, c.y2, b.data(), c.x1, c.y1, a.data(), -3), c.pixel) << "swapped";
  }
}

TEST(touching, transparent_pixels_do_not_touch) {
  // A 5 x 5 ball with clear corners against a 16 x 6 brick: only the ball's corner lies on the brick.
  const bytes ball = {5, 5, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0};
  const bytes brick = solid(16, 6, 9);
  EXPECT_EQ(touching(12, 2, ball.data(), 16, 6, brick.data(), 0), 1);
  EXPECT_EQ(touching(12, 2, ball.data(), 16, 6, brick.data(), 1), 0);
  EXPECT_EQ(touching(13, 2, ball.data(), 16, 6, brick.data(), 1), 1);
  EXPECT_EQ(touching(16, 6, brick.data(), 12, 2, ball.data(), 1), 0);

  // Column 3 of the first and column 0 of the second overlap, and the second is clear there.
  bytes left = solid(4, 4, 1), right = solid(4, 4, 1);
  for (int j = 0; j < 4; ++j) right[2 + j * 4] = 0;
  EXPECT_EQ(touching(0, 0, left.data(), 3, 0, right.data(), 0), 1);
  EXPECT_EQ(touching(0, 0, left.data(), 3, 0, right.data(), 1), 0);
}

TEST(touching, never_reads_the_screen) {
  std::memset(vga_memory, 0, sizeof vga_memory);
  const bytes a = solid(4, 4, 1);
  EXPECT_EQ(touching(10, 10, a.data(), 12, 12, a.data(), 1), 1);
  std::memset(vga_memory, 0xFF, sizeof vga_memory);
  EXPECT_EQ(touching(10, 10, a.data(), 20, 20, a.data(), 1), 0);
  std::memset(vga_memory, 0, sizeof vga_memory);
}
