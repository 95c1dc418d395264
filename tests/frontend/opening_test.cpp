// The opening letters: their flight and the screen they leave behind.
#include "frontend/opening.h"
#include "frontend_fixture.h"
#include "gfx/screen.h"
#include "input/timer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(opening, a_letter_waits_beyond_the_edge_then_falls_bounces_and_takes_67_frames_in_all) {
  // Beyond the right edge a letter keeps its height and has no vertical speed.
  int16_t x = 320, y = 50, xi = -8, yi = 0;
  opening_fly(x, y, xi, yi, 25);
  EXPECT_EQ(x, 312);
  EXPECT_EQ(y, 50);
  EXPECT_EQ(yi, 0);
  // The first frame that starts below 320 gives it a speed of 1.
  opening_fly(x, y, xi, yi, 25);
  EXPECT_EQ(yi, 1);
  EXPECT_EQ(y, 51);

  // Six 25-pixel letters as the screen places them: the first lowest (top at 170) in frame 16, and the
  // last gone past the left edge after 67 frames.
  int16_t lx[6], ly[6], lxi[6], lyi[6];
  for (int n = 0; n < 6; n++)
    lx[n] = static_cast<int16_t>(320 + (25 * n * 3) / 2), ly[n] = 50, lxi[n] = -8, lyi[n] = 0;
  int frames = 0, lowest = 0, lowestframe = 0;
  while (lx[5] > -25) {
    frames++;
    for (int n = 0; n < 6; n++) {
      opening_fly(lx[n], ly[n], lxi[n], lyi[n], 25);
      ASSERT_LE(ly[n], 174) << n << " " << frames;
    }
    if (ly[0] > lowest) lowest = ly[0], lowestframe = frames;
  }
  EXPECT_EQ(frames, 67);
  EXPECT_EQ(lowest, 170);
  EXPECT_EQ(lowestframe, 16);
  for (int n = 0; n < 5; n++) EXPECT_LT(lx[n], lx[5]);
}

TEST(opening, leaves_the_screen_as_it_found_it_pixel_for_pixel) {
  fe_folder folder;
  folder.all_data();
  for (int i = 0; i < 64000; i++) vga_memory[i] = static_cast<unsigned char>((i * 7 + i / 320) % 251);
  frame before = screen_now();
  snaps().clear();
  schedule("16 snap low\n40 snap late", folder.path);
  uint16_t start = counter();
  opscreen();
  EXPECT_TRUE(screen_now() == before);
  // 67 frames for 25-pixel letters, one per tick.
  EXPECT_NEAR(static_cast<uint16_t>(counter() - start), 67, 1);
  // On the way the letters show (in XOR over the pattern).
  ASSERT_EQ(snaps().size(), 2u);
  EXPECT_FALSE(snaps()["low"] == before);
  EXPECT_FALSE(snaps()["late"] == before);
}

TEST(opening, the_first_letter_falls_to_y_170_and_never_below) {
  fe_folder folder;
  folder.all_data();
  cls();
  std::string script;
  for (int t = 0; t < 66; t++) script += std::to_string(t) + " snap " + std::to_string(100 + t) + "\n";
  snaps().clear();
  schedule(script, folder.path);
  opscreen();
  // On a black screen every letter shows as itself; the lowest row any letter reaches is 170 + 24.
  int lowest = 0;
  for (const auto &[name, f] : snaps())
    for (int y = 0; y < 200; y++)
      for (int x = 0; x < 320; x++)
        if (pixel(f, x, y) != 0 && y > lowest) lowest = y;
  EXPECT_EQ(lowest, 194);
}

} // namespace
