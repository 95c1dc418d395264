// Glyphs in every draw mode and the pen moves of drawtext.
#include "gfx/text.h"

#include "gfx/font.h"
#include "gfx/screen.h"
#include "toolkit_fixture.h"

#include <string>

// An 11 x 12 font in memory: glyph c shows the bits of c along its top row and always the bottom-right
// pixel, so every glyph is told apart by what it leaves on the screen.
struct text : toolkit_fixture {
  // Each glyph is a width byte, a height byte, then one byte per pixel, row by row: 2 + 11 * 12 =
  // 134 bytes.
  unsigned char glyphs[256][2 + 11 * 12] = {};
  unsigned char *table[256] = {};
  void SetUp() override {
    toolkit_fixture::SetUp();
    for (int c = 0; c < 256; ++c) {
      glyphs[c][0] = 11, glyphs[c][1] = 12;
      for (int i = 0; i < 8; ++i) glyphs[c][2 + i] = (c >> i) & 1;
      glyphs[c][2 + 11 * 12 - 1] = 1;
      table[c] = glyphs[c];
    }
    font = table, xfontsize = 11, yfontsize = 12;
  }
  void TearDown() override { font = nullptr; } // the table is ours, not the font routines'
  static bytes screen() { return bytes(vga_memory, vga_memory + 64000); }
};

TEST_F(text, drawtext_moves_the_pen_by_cells_and_control_characters) {
  struct glyph_at {
    unsigned char code;
    int16_t x, y;
  };
  // From x = 10, 'A' leaves the pen at 21. A tab adds four cells (21 + 44 = 65), and "\v" goes
  // down four rows (20 + 48 = 68) with x kept. "\n" also keeps x, while "\r" returns to the
  // starting x and goes down a row, so "\r\n" drops two rows, to 44. Code 12 is drawn as a glyph.
  struct {
    std::string text;
    std::vector<glyph_at> expect;
  } cases[] = {
      {"AB", {{'A', 10, 20}, {'B', 21, 20}}},
      {"A\bB", {{'A', 10, 20}, {'B', 10, 20}}},
      {"A\tB", {{'A', 10, 20}, {'B', 65, 20}}},
      {"A\nB", {{'A', 10, 20}, {'B', 21, 32}}},
      {"A\vB", {{'A', 10, 20}, {'B', 21, 68}}},
      {"AB\rC", {{'A', 10, 20}, {'B', 21, 20}, {'C', 10, 32}}},
      {"A\r\nB", {{'A', 10, 20}, {'B', 10, 44}}},
      {"AB\r", {{'A', 10, 20}, {'B', 21, 20}}},
      {"\x0c\x80\xff", {{12, 10, 20}, {128, 21, 20}, {255, 32, 20}}},
      {"", {}},
  };
  for (const auto &c : cases) {
    for (int8_t mode : {mode_copy, mode_transparent}) {
      std::memset(vga_memory, 0, sizeof vga_memory);
      for (const glyph_at &g : c.expect) putfont(g.x, g.y, g.code, 15, mode);
      const bytes expect = screen();
      std::memset(vga_memory, 0, sizeof vga_memory);
      drawtext(10, 20, c.text.c_str(), 15, mode);
      EXPECT_EQ(screen(), expect) << "text of " << c.text.size() << " bytes, mode " << int(mode);
      // Two blank screens would compare equal, so ink is demanded wherever a glyph is expected.
      EXPECT_EQ(inked() > 0, !c.expect.empty());
    }
  }
}

TEST_F(text, a_backspace_overprints_showing_both_glyphs_only_in_mode_4) {
  // 'A' (65) sets top-row pixels 0 and 6; 'B' (66) pixels 1 and 6.
  drawtext(0, 0, "A\bB", 14, mode_transparent);
  EXPECT_EQ(at(0, 0), 14);
  EXPECT_EQ(at(1, 0), 14);
  // The screen still holds the first drawing, so the 0 at (0, 0) shows that copy mode also writes
  // a glyph's clear pixels.
  drawtext(0, 0, "A\bB", 14, mode_copy);
  EXPECT_EQ(at(0, 0), 0);
  EXPECT_EQ(at(1, 0), 14);
}

TEST_F(text, putfont_draws_by_the_mode_modulo_7) {
  glyphs['x'][0] = 3, glyphs['x'][1] = 1; // a glyph of three pixels: clear, set, set
  glyphs['x'][2] = 0, glyphs['x'][3] = 1, glyphs['x'][4] = 1;
  // Colour 200 over 100 gives 172 by xor (mode 1), 236 by or (2), 64 by and (3) and 300 - 256 = 44
  // by a wrapping sum (6). Mode 5 inks only where the screen is 0. The remainder keeps its sign:
  // -7 gives 0 and copies, but -1 and -128 (remainder -2) match no mode and draw nothing.
  struct {
    int8_t mode;
    uint8_t colour;
    bytes expect; // over a screen of 100, 0, 100
  } cases[] = {
      {0, 200, {0, 200, 200}},   {1, 200, {100, 200, 172}},   {2, 200, {100, 200, 236}},
      {3, 200, {0, 0, 64}},      {4, 200, {100, 200, 200}},   {5, 200, {100, 200, 100}},
      {6, 200, {100, 200, 44}},  {4, 0, {100, 0, 0}},         {7, 200, {0, 200, 200}},
      {9, 200, {100, 200, 236}}, {127, 200, {100, 200, 172}}, {-7, 200, {0, 200, 200}},
      {-1, 200, {100, 0, 100}},  {-128, 200, {100, 0, 100}},
  };
  for (const auto &c : cases) {
    at(50, 60) = 100, at(51, 60) = 0, at(52, 60) = 100;
    putfont(50, 60, 'x', c.colour, c.mode);
    EXPECT_EQ(bytes(vga_memory + 60 * 320 + 50, vga_memory + 60 * 320 + 53), c.expect)
        << "mode " << int(c.mode) << " colour " << int(c.colour);
  }
}

TEST_F(text, text_is_cut_at_the_screen_edges_and_never_wraps) {
  std::memset(glyphs['#'] + 2, 1, 11 * 12);
  drawtext(315, 195, "##", 5, mode_copy);
  drawtext(-8, -9, "#", 5, mode_copy);
  // At (315, 195) 5 columns and 5 rows fit, and the second '#' starts at x = 326, off the screen.
  // At (-8, -9) columns and rows 0 to 2 remain.
  EXPECT_EQ(inked(), 5 * 5 + 3 * 3);
  EXPECT_EQ(at(319, 199), 5);
  EXPECT_EQ(at(2, 2), 5);
  EXPECT_EQ(at(3, 2), 0);
}

TEST_F(text, the_same_text_twice_in_xor_mode_restores_the_screen) {
  // 13 is odd, so the background runs through all 256 byte values.
  for (int k = 0; k < 64000; ++k) vga_memory[k] = static_cast<unsigned char>(k * 13);
  const bytes before = screen();
  drawtext(300, 190, "Tiptoo!\r\tXOR", 14, mode_xor);
  EXPECT_NE(screen(), before);
  drawtext(300, 190, "Tiptoo!\r\tXOR", 14, mode_xor);
  EXPECT_EQ(screen(), before);
}

TEST_F(text, without_a_font_nothing_is_drawn) {
  // SetUp has installed the table, so it is taken away here.
  font = nullptr;
  drawtext(10, 20, "AB\rCD", 15, mode_copy);
  putfont(10, 20, 'A', 15, mode_copy);
  EXPECT_EQ(inked(), 0);
}
