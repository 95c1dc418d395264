// Pixels, lines, boxes, the bevelled panel, the palette and clearing.
#include "gfx/screen.h"

#include "toolkit_fixture.h"

#include <set>
#include <utility>

using point = std::pair<int, int>;

// Every inked point of the screen.
static std::set<point> inked_points() {
  // Colour 0 counts as no ink, so a test that draws in 0 has to compare against another background
  // itself.
  std::set<point> points;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (vga_memory[y * 320 + x] != 0) points.insert({x, y});
  return points;
}

// Every point of the rectangle (both corners included).
static std::set<point> rect(int x1, int y1, int x2, int y2) {
  // Corners must come in ascending order; a reversed pair yields an empty set.
  std::set<point> points;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) points.insert({x, y});
  return points;
}

using screen = toolkit_fixture;

TEST_F(screen, vmem_is_the_frame_buffer) {
  // Compares the addresses, not the contents: the tests draw through one name and check through
  // the other.
  EXPECT_EQ(vmem, vga_memory);
}

TEST_F(screen, putpixel_draws_only_on_the_screen) {
  // Each point would land on a real pixel or outside the buffer if only the flat index were used:
  // (320, 0) is index 320, which is (0, 1), and (-1, 5) is 1599, which is (319, 4).
  const point outside[] = {{320, 0}, {-1, 5}, {0, 200}, {5, -1}, {-32768, -32768}, {32767, 100}};
  for (auto [x, y] : outside) putpixel(static_cast<int16_t>(x), static_cast<int16_t>(y), 7, mode_copy);
  EXPECT_EQ(inked(), 0);
  putpixel(319, 199, 7, mode_copy);
  putpixel(0, 0, 8, mode_copy);
  // The last byte of the buffer: 199 * 320 + 319.
  EXPECT_EQ(vga_memory[63999], 7);
  EXPECT_EQ(vga_memory[0], 8);
  EXPECT_EQ(inked(), 2);
}

TEST_F(screen, putpixel_combines_by_every_draw_mode) {
  struct {
    int8_t mode;
    // Mode 6 wraps in a byte, so 100 + 200 gives 44. Mode 4 leaves the screen alone for colour 0,
    // and mode 5 draws only over 0. Modes 7, 127 and the negative ones must leave the pixel as it
    // was.
    unsigned char screen, colour, expect;
  } cases[] = {
      {0, 100, 200, 200},    {0, 100, 0, 0},      {1, 0x0F, 0x3C, 0x33}, {2, 0x0F, 0x30, 0x3F},
      {3, 0x0F, 0x3C, 0x0C}, {4, 100, 0, 100},    {4, 100, 9, 9},        {5, 100, 9, 100},
      {5, 0, 9, 9},          {6, 100, 200, 44},   {7, 100, 9, 100},      {-1, 100, 9, 100},
      {127, 100, 9, 100},    {-128, 100, 9, 100},
  };
  for (const auto &c : cases) {
    at(6, 5) = c.screen;
    putpixel(6, 5, c.colour, c.mode);
    EXPECT_EQ(at(6, 5), c.expect) << "mode " << int(c.mode) << " colour " << int(c.colour);
  }
}

TEST_F(screen, getpixel_reads_0_off_the_screen) {
  // A nonzero fill, so a 0 can only come from the bounds check and not from a pixel that was read.
  std::memset(vga_memory, 0xAB, sizeof vga_memory);
  const point outside[] = {{-1, 0}, {320, 0}, {0, -1}, {0, 200}, {-32768, 32767}};
  for (auto [x, y] : outside) EXPECT_EQ(getpixel(static_cast<int16_t>(x), static_cast<int16_t>(y)), 0);
  at(319, 199) = 200;
  // The colour comes back as a signed byte, so 200 reads as -56; the expected value needs the same
  // cast.
  EXPECT_EQ(getpixel(319, 199), static_cast<int8_t>(200));
  EXPECT_EQ(getpixel(0, 0), static_cast<int8_t>(0xAB));
}

TEST_F(screen, line_plots_the_points_of_its_error_walk) {
  struct {
    // Direction matters: from (0, 0) to (4, 2) the walk passes (1, 1) and (3, 2), but backwards it
    // passes (3, 1) and (1, 0). Swapping the end points inside line would therefore change the
    // picture.
    int x1, y1, x2, y2;
    std::set<point> expect;
  } cases[] = {
      {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
      {0, 0, 1, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}},
      {5, 5, 5, 5, {{5, 5}}},
      {3, 3, 0, 0, {{3, 3}, {2, 2}, {1, 1}, {0, 0}}},
      {-2, 0, 2, 0, {{0, 0}, {1, 0}, {2, 0}}}, // clipped point by point
      {318, 199, 322, 199, {{318, 199}, {319, 199}}},
  };
  for (const auto &c : cases) {
    std::memset(vga_memory, 0, sizeof vga_memory);
    line(static_cast<int16_t>(c.x1), static_cast<int16_t>(c.y1), static_cast<int16_t>(c.x2),
         static_cast<int16_t>(c.y2), 9, mode_copy);
    EXPECT_EQ(inked_points(), c.expect) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
}

TEST_F(screen, line_has_one_point_per_step_of_its_longer_side_and_honours_the_mode) {
  // 319 steps across outnumber 199 down, so there is one point per column, 320 in all. Drawing the
  // same line again in the same direction hits the same points, and the second xor takes them back
  // to 0.
  line(0, 199, 319, 0, 1, mode_xor);
  EXPECT_EQ(inked(), 320);
  line(0, 199, 319, 0, 1, mode_xor);
  EXPECT_EQ(inked(), 0);
  line(0, 0, 100, 0, 0, mode_transparent);
  EXPECT_EQ(inked(), 0);
}

TEST_F(screen, box_clamps_its_corners_onto_the_screen_in_either_order) {
  struct {
    // A box wholly left of the screen does not vanish: x from -10 to -3 clamps to 0, leaving
    // column 0. This differs from line, which drops the points outside.
    int x1, y1, x2, y2;
    std::set<point> expect;
  } cases[] = {
      {5, 6, 9, 8, rect(5, 6, 9, 8)},
      {9, 8, 5, 6, rect(5, 6, 9, 8)},
      {-10, 5, -3, 20, rect(0, 5, 0, 20)},
      {300, 190, 400, 250, rect(300, 190, 319, 199)},
      {-5000, -5000, 5000, 5000, rect(0, 0, 319, 199)},
  };
  for (const auto &c : cases) {
    std::memset(vga_memory, 0, sizeof vga_memory);
    box(static_cast<int16_t>(c.x1), static_cast<int16_t>(c.y1), static_cast<int16_t>(c.x2),
        static_cast<int16_t>(c.y2), 3, mode_copy);
    EXPECT_EQ(inked_points(), c.expect) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
}

TEST_F(screen, box_fills_by_every_draw_mode_with_the_low_byte_of_its_colour) {
  struct {
    int8_t mode;
    // Wider than a pixel on purpose: 0x1234 must draw as 0x34.
    int16_t colour;
    unsigned char screen, expect;
  } cases[] = {
      {0, 0x1234, 100, 0x34}, {1, 0x3C, 0x0F, 0x33}, {2, 0x30, 0x0F, 0x3F}, {3, 0x3C, 0x0F, 0x0C},
      {5, 9, 100, 100},       {5, 9, 0, 9},          {6, 200, 100, 44},     {7, 9, 100, 100},
      {-1, 9, 100, 100},      {-128, 9, 100, 100},
  };
  for (const auto &c : cases) {
    std::memset(vga_memory, c.screen, sizeof vga_memory);
    box(10, 10, 12, 11, c.colour, c.mode);
    EXPECT_EQ(at(10, 10), c.expect) << "mode " << int(c.mode);
    EXPECT_EQ(at(12, 11), c.expect) << "mode " << int(c.mode);
    // One column right of the box and, below, one row under it: the corners are included and
    // nothing beyond them may change.
    EXPECT_EQ(at(13, 11), c.screen) << "mode " << int(c.mode);
    EXPECT_EQ(at(12, 12), c.screen) << "mode " << int(c.mode);
  }
}

TEST_F(screen, box_in_mode_4_draws_the_outline_even_in_colour_0) {
  // A background of 9 makes colour 0 visible. In this mode putpixel skips colour 0, but the
  // outline of a box must still appear.
  std::memset(vga_memory, 9, sizeof vga_memory);
  box(20, 15, 10, 10, 0, mode_transparent);
  std::set<point> black;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (at(x, y) == 0) black.insert({x, y});
  std::set<point> outline = rect(10, 10, 20, 15);
  // Taking the inside, one pixel in from each edge, out of the full rectangle leaves the border
  // alone.
  for (const point &p : rect(11, 11, 19, 14)) outline.erase(p);
  EXPECT_EQ(black, outline);

  std::memset(vga_memory, 0, sizeof vga_memory);
  // One row high, so the outline has no inside and is the whole row.
  box(3, 7, 8, 7, 5, mode_transparent);
  EXPECT_EQ(inked_points(), rect(3, 7, 8, 7));
}

TEST_F(screen, menubox_bevels_a_panel_and_leaves_two_corners) {
  // 99 is none of the panel's colours, so the points menubox leaves alone can be told apart.
  std::memset(vga_memory, 99, sizeof vga_memory);
  menubox(10, 10, 20, 15);
  EXPECT_EQ(at(20, 10), 99);
  EXPECT_EQ(at(10, 15), 99);
  // The light top and left edges, 23, stop one short of the far corners, and the dark edges, 17,
  // start one in. That leaves (20, 10) and (10, 15) untouched, with 20 filling the inside.
  for (int x = 10; x <= 19; ++x) EXPECT_EQ(at(x, 10), 23) << x;
  for (int y = 10; y <= 14; ++y) EXPECT_EQ(at(10, y), 23) << y;
  for (int x = 11; x <= 20; ++x) EXPECT_EQ(at(x, 15), 17) << x;
  for (int y = 11; y <= 15; ++y) EXPECT_EQ(at(20, y), 17) << y;
  for (const auto &[x, y] : rect(11, 11, 19, 14)) EXPECT_EQ(at(x, y), 20);
  EXPECT_EQ(at(9, 10), 99);
  EXPECT_EQ(at(21, 15), 99);
  EXPECT_EQ(at(15, 16), 99);
}

TEST_F(screen, palette_keeps_six_bits_of_each_colour) {
  unsigned char r0, g0, b0, r, g, b;
  dac_getcolour(5, &r0, &g0, &b0);
  // Only the low six bits count: 64 becomes 0, 65 becomes 1 and -1 becomes 63.
  palette(5, 64, 65, -1);
  dac_getcolour(5, &r, &g, &b);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(g, 1);
  EXPECT_EQ(b, 63);
  // Puts entry 5 back to the colour read at the start, so the change does not outlast the test.
  palette(5, static_cast<int8_t>(r0), static_cast<int8_t>(g0), static_cast<int8_t>(b0));
}

TEST_F(screen, cls_clears_every_byte) {
  // All bits set beforehand, so any byte cls missed would still count as ink.
  std::memset(vga_memory, 0xFF, sizeof vga_memory);
  cls();
  EXPECT_EQ(inked(), 0);
}

TEST_F(screen, csmode_reads_back_the_mode_initscrn_set) {
  // The mode is kept so the last call can restore it; that call casts because csmode returns an
  // unsigned byte.
  const uint8_t before = csmode();
  initscrn(19);
  EXPECT_EQ(csmode(), 19);
  initscrn(3);
  EXPECT_EQ(csmode(), 3);
  initscrn(static_cast<int8_t>(before));
}
