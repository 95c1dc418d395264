// The opening letters: their flight and the screen they leave behind.
#include "frontend/opening.h"
#include "frontend_fixture.h"
#include "gfx/screen.h"
#include "input/timer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
