// The margin dots: the lattice, its drift and sway, and the two regions it never touches.
#include <gtest/gtest.h>

#include <cstring>

#include "game/margin.h"
#include "pc/pc.h"

// The two regions, as the screen layout has them: the playfield with its frame, and the status panel.
static bool shielded(int x, int y) {
  return (x >= 13 && x <= 205 && y >= 3 && y <= 195) || (x >= 210 && x <= 313 && y >= 29 && y <= 100);
}

TEST(margin, offsets_and_sway_from_the_start_of_the_run) {
  marginstate m = {0, 0, 1};
  const int offsets[] = {291, 232, 174, 117, 61, 6, 301};
  for (int want : offsets) {
    margin_step(m);
    EXPECT_EQ(m.offset, want);
  }
  m = {0, 0, 1};
  for (int i = 0; i < 6; i++) margin_step(m);
  EXPECT_EQ(m.diff, 6);
  EXPECT_EQ(m.diffi, -1);
  for (int i = 6; i < 18; i++) margin_step(m);
  EXPECT_EQ(m.diff, -6);
  EXPECT_EQ(m.diffi, 1);
  // From then on a swing of 24 steps between 6 and -6, the offset always within the lattice spacing.
  for (int i = 18; i < 18 + 24; i++) {
    margin_step(m);
    EXPECT_GE(m.offset, 0);
    EXPECT_LT(m.offset, 351);
    EXPECT_LE(m.diff, 6);
    EXPECT_GE(m.diff, -6);
  }
  EXPECT_EQ(m.diff, -6);
}

TEST(margin, regions_at_their_edges) {
  const struct {
    int x, y;
    bool shielded;
  } cases[] = {{12, 100, false}, {13, 100, true},   {207, 50, false}, {210, 50, true},   {250, 150, false},
               {205, 195, true}, {206, 100, false}, {100, 2, false},  {100, 196, false}, {313, 100, true},
               {314, 50, false}, {250, 28, false},  {250, 101, false}};
  for (const auto &c : cases) EXPECT_EQ(margin_protected(c.x, c.y), c.shielded) << c.x << ", " << c.y;
}

TEST(margin, dots_move_on_the_lattice_and_never_touch_the_regions) {
  // The regions hold a picture with no black and no yellow in it; the margins are black.
  unsigned char before[64000];
  for (int n = 0; n < 64000; n++) {
    const int x = n % 320, y = n / 320;
    vga_memory[n] = shielded(x, y) ? static_cast<unsigned char>(20 + (x * 7 + y * 13) % 200) : 0;
  }
  std::memcpy(before, vga_memory, sizeof before);
  for (int call = 0; call < 60; call++) {
    const marginstate old = margin_now();
    marginstate want = old;
    margin_step(want);
    animate_background();
    const marginstate now = margin_now();
    ASSERT_EQ(now.offset, want.offset);
    ASSERT_EQ(now.diff, want.diff);
    ASSERT_EQ(now.diffi, want.diffi);
    int dots = 0;
    for (int n = 0; n < 64000; n++) {
      const int x = n % 320, y = n / 320;
      if (shielded(x, y)) {
        ASSERT_EQ(vga_memory[n], before[n]) << "region touched at " << x << ", " << y;
        continue;
      }
      const bool dot = n >= now.offset && (n - now.offset) % 351 == 0;
      ASSERT_EQ(vga_memory[n], dot ? 14 : 0) << "call " << call << " at " << x << ", " << y;
      dots += dot;
    }
    EXPECT_GT(dots, 0);
  }
}

TEST(margin, old_dots_are_cleared_without_a_look) {
  // Whatever stands on the old lattice outside the regions becomes black; the new lattice yellow.
  const marginstate old = margin_now();
  std::memset(vga_memory, 0, sizeof vga_memory);
  for (int n = old.offset; n < 64000; n += 351) vga_memory[n] = 200;
  animate_background();
  const marginstate now = margin_now();
  for (int n = old.offset; n < 64000; n += 351) {
    const bool redrawn = n >= now.offset && (n - now.offset) % 351 == 0;
    const bool kept = shielded(n % 320, n / 320);
    EXPECT_EQ(vga_memory[n], kept ? 200 : redrawn ? 14 : 0) << n;
  }
}
