// The credits: the slanted checkerboard, the scroll and its gaps, and the screen drawn in XOR.
#include "frontend/credits.h"
#include "frontend_fixture.h"
#include "gfx/font.h"
#include "input/keyboard.h"
#include "pc/backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(credits, the_pattern) {
  EXPECT_EQ(credits_pattern(0, 0), 0);
  EXPECT_EQ(credits_pattern(79, 0), 14);
  EXPECT_EQ(credits_pattern(160, 100), 0);
  // Only the two colours, and both about equally.
  int yellow = 0;
  for (unsigned x = 0; x < 320; x++)
    for (unsigned y = 0; y < 200; y++) {
      uint8_t c = credits_pattern(x, y);
      ASSERT_TRUE(c == 0 || c == 14);
      yellow += c == 14;
    }
  EXPECT_NEAR(yellow, 32000, 3000);
}

TEST(credits, line_0_wraps_41_pixels_behind_line_11_and_every_other_gap_stays_40) {
  int16_t cy[numcredits];
  for (int n = 0; n < numcredits; n++) cy[n] = static_cast<int16_t>(200 + n * spacing);
  const int16_t fontheight = 6;
  int frames = 0;
  // Line 0 first shows on the bottom row in the first frame.
  scroll_credits(cy, fontheight);
  frames++;
  EXPECT_EQ(cy[0], 199);
  EXPECT_EQ(cy[1], 239);
  int wraps[numcredits] = {};
  for (; frames < 3000; frames++) {
    int16_t before[numcredits];
    std::copy(cy, cy + numcredits, before);
    scroll_credits(cy, fontheight);
    for (int n = 0; n < numcredits; n++) {
      ASSERT_GE(cy[n], -fontheight) << frames;
      if (cy[n] <= before[n]) continue;
      // A line that wraps goes right behind the line before it: line 0 41 pixels behind line 11, which
      // has not moved yet in this frame; every other line 40 behind its neighbour.
      wraps[n]++;
      int ahead = n == 0 ? 11 : n - 1;
      EXPECT_EQ(cy[n] - cy[ahead], n == 0 ? 41 : 40) << "line " << n << " frame " << frames;
    }
    // Around the cycle of 12 x 40 + 1 pixels the gaps stay 40, and 41 from line 11 to line 0.
    for (int n = 0; n < numcredits; n++) {
      int gap = ((cy[n] - cy[n == 0 ? 11 : n - 1]) % 481 + 481) % 481;
      ASSERT_EQ(gap, n == 0 ? 41 : 40) << "line " << n << " frame " << frames;
    }
  }
  // Every line went round several times.
  for (int n = 0; n < numcredits; n++) EXPECT_GE(wraps[n], 5) << n;
}

struct credits_screen : ::testing::Test {
  fe_folder folder;
  void SetUp() override {
    folder.all_data();
    ASSERT_EQ(load_font("11X12.BLF"), 1);
  }
  void TearDown() override { unload_font(); }
};

frame pattern() {
  frame f(64000);
  for (int y = 0; y < 200; y++)
    for (int x = 0; x < 320; x++) f[y * 320 + x] = credits_pattern(x, y);
  return f;
}

// The rows where the frame differs from the pattern; every such pixel is the pattern XOR 15.
std::vector<int> text_rows(const frame &f, const frame &p) {
  std::vector<int> rows;
  for (int y = 0; y < 200; y++) {
    bool any = false;
    for (int x = 0; x < 320; x++)
      if (pixel(f, x, y) != pixel(p, x, y)) {
        EXPECT_EQ(pixel(f, x, y), pixel(p, x, y) ^ 15) << x << "," << y;
        any = true;
      }
    if (any) rows.push_back(y);
  }
  return rows;
}

TEST_F(credits_screen, a_key_waiting_ends_it_before_any_text_moved) {
  schedule("", folder.path);
  pc_send({event_keystroke, 'q', 0x10});
  show_credits();
  EXPECT_TRUE(screen_now() == pattern());
  EXPECT_EQ(kbhit(), 0);
  EXPECT_EQ(xfontsize, 11);
  EXPECT_EQ(yfontsize, 12);
}

TEST_F(credits_screen, the_lines_rise_one_pixel_a_tick_in_xor) {
  snaps().clear();
  schedule("0 snap first\n40 snap later\n60 press left\n61 release left", folder.path);
  show_credits();
  frame p = pattern();
  std::vector<int> first = text_rows(snaps()["first"], p);
  EXPECT_EQ(first, std::vector<int>{199});
  std::vector<int> later = text_rows(snaps()["later"], p);
  ASSERT_FALSE(later.empty());
  EXPECT_EQ(later.front(), 159);
  EXPECT_EQ(later.back(), 199);
  EXPECT_EQ(xfontsize, 11);
}

TEST_F(credits_screen, a_line_leaving_the_top_is_drawn_clipped_and_removed_whole) {
  // Line 0 stands at 200 - f after f frames: at -3 in frame 203 (rows 0 to 2 show), wrapped in frame
  // 207. Every other line of text is 40 pixels further down; line 11 is a space and shows nothing.
  snaps().clear();
  schedule("202 snap clipped\n207 snap gone\n210 key space", folder.path);
  show_credits();
  frame p = pattern();
  const struct {
    const char *snap;
    int line0_top;
  } cases[] = {{"clipped", -3}, {"gone", 32 - 40}};
  for (const auto &c : cases) {
    std::vector<int> expected;
    for (int top = c.line0_top; top < 200; top += spacing)
      for (int y = top; y < top + 6; y++)
        if (y >= 0 && y < 200) expected.push_back(y);
    EXPECT_EQ(text_rows(snaps()[c.snap], p), expected) << c.snap;
  }
}

} // namespace
