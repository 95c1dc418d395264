// The bit stream and BLF font files: packing, reading past the end, loading, saving, bad files.
#include "gfx/bitstream.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "gfx/text.h"

#include "toolkit_fixture.h"

#include <cstdio>

// The bytes that `bits` become when written and the stream closed.
static bytes written(std::initializer_list<int> bits) {
  std::FILE *f = std::tmpfile();
  for (int b : bits) writebit(f, static_cast<int8_t>(b));
  writebit(f, -1);
  std::rewind(f);
  bytes out;
  for (int c; (c = std::fgetc(f)) != EOF;) out.push_back(static_cast<unsigned char>(c));
  std::fclose(f);
  return out;
}

TEST(bitstream, writes_bits_from_bit_7_and_closes_with_zero_padding) {
  EXPECT_EQ(written({1, 0, 1}), bytes{0xA0});
  EXPECT_EQ(written({1, 0, 1, 1, 0, 1, 0, 0}), (bytes{0xB4, 0x00}));
  EXPECT_EQ(written({}), bytes{0x00});
  EXPECT_EQ(written({5, -2, 127, 0, 0, 0, 0, 1, 1}), (bytes{0xE1, 0x80}));
}

TEST(bitstream, reads_bits_from_bit_7_then_eight_1s_past_the_end_then_minus_1) {
  std::FILE *f = std::tmpfile();
  std::fputc(0xB4, f);
  std::rewind(f);
  std::vector<int> bits;
  for (int i = 0; i < 19; ++i) bits.push_back(readbit(f));
  std::fclose(f);
  EXPECT_EQ(bits, (std::vector<int>{1, 0, 1, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1}));
}

// A BLF file of w x h cells whose glyph c has pixel k set when (c + k) % 3 == 0, packed by hand.
static bytes pattern_font(int w, int h) {
  bytes file = {static_cast<unsigned char>(w), static_cast<unsigned char>(h)};
  int n = 0, value = 0;
  for (int c = 0; c < 256; ++c)
    for (int k = 0; k < w * h; ++k) {
      value = value << 1 | ((c + k) % 3 == 0);
      if (++n % 8 == 0) file.push_back(static_cast<unsigned char>(value)), value = 0;
    }
  file.push_back(0);
  return file;
}

struct fonts : ::testing::Test {
  data_folder folder;
  void TearDown() override { unload_font(); }
};

TEST_F(fonts, load_font_unpacks_every_glyph_and_save_font_writes_the_same_file) {
  const bytes file = pattern_font(3, 2);
  ASSERT_EQ(file.size(), 2u + 32 * 3 * 2 + 1);
  folder.write("3X2.BLF", file);
  ASSERT_EQ(load_font("3x2.blf"), 1);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(xfontsize, 3);
  EXPECT_EQ(yfontsize, 2);
  for (int c = 0; c < 256; ++c) {
    ASSERT_EQ(font[c][0], 3);
    ASSERT_EQ(font[c][1], 2);
    for (int k = 0; k < 6; ++k) ASSERT_EQ(font[c][2 + k], (c + k) % 3 == 0) << c << " " << k;
  }
  font['A'][2] = 7; // any ink is saved as a set bit
  font['A'][3] = 1;
  EXPECT_TRUE(save_font("copy.blf"));
  ASSERT_EQ(load_font("copy.blf"), 1);
  EXPECT_EQ(font['A'][2], 1);
  font['A'][2] = ('A' + 0) % 3 == 0, font['A'][3] = ('A' + 1) % 3 == 0;
  EXPECT_TRUE(save_font("again.blf"));
  EXPECT_EQ(folder.read("again.blf"), file);
}

TEST_F(fonts, a_font_of_size_0_loads_empty_glyphs_and_reads_no_bits) {
  for (const bytes &file : {bytes{0, 12}, bytes{11, 0, 0xFF, 0xFF}}) {
    folder.write("empty.blf", file);
    ASSERT_EQ(load_font("empty.blf"), 1);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(xfontsize, file[0]);
    EXPECT_EQ(yfontsize, file[1]);
    for (int c = 0; c < 256; ++c) EXPECT_EQ(font[c][0] * font[c][1], 0);
  }
  // Had a bit been read, the reader would be out of step for the next font.
  folder.write("3x2.blf", pattern_font(3, 2));
  ASSERT_EQ(load_font("3x2.blf"), 1);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(font[255][2 + k], (255 + k) % 3 == 0);
}

TEST_F(fonts, a_truncated_font_reads_on_as_set_bits) {
  folder.write("cut.blf", {2, 2, 0x00, 0x0F});
  ASSERT_EQ(load_font("cut.blf"), 1);
  const bytes clear = {2, 2, 0, 0, 0, 0}, set = {2, 2, 1, 1, 1, 1}, half = {2, 2, 0, 0, 0, 0};
  EXPECT_EQ(bytes(font[0], font[0] + 6), clear);
  EXPECT_EQ(bytes(font[1], font[1] + 6), clear);
  EXPECT_EQ(bytes(font[2], font[2] + 6), half);
  EXPECT_EQ(bytes(font[3], font[3] + 6), set);
  for (int c = 4; c < 256; ++c) ASSERT_EQ(bytes(font[c], font[c] + 6), set) << c;
  // The reader is back in step for the next file.
  folder.write("3x2.blf", pattern_font(3, 2));
  ASSERT_EQ(load_font("3x2.blf"), 1);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(font[0][2 + k], k % 3 == 0);
}

TEST_F(fonts, a_missing_font_leaves_no_font_and_the_sizes_as_they_were) {
  folder.write("3x2.blf", pattern_font(3, 2));
  folder.write("headless.blf", {9});
  ASSERT_EQ(load_font("3x2.blf"), 1);
  for (const char *name : {"missing.blf", "headless.blf"}) {
    EXPECT_EQ(load_font(name), 0) << name;
    EXPECT_EQ(font, nullptr);
    EXPECT_EQ(xfontsize, 3);
    EXPECT_EQ(yfontsize, 2);
  }
}

TEST_F(fonts, save_font_writes_nothing_without_a_font_or_a_folder) {
  unload_font();
  unload_font(); // nothing to release: nothing happens
  EXPECT_FALSE(save_font("none.blf"));
  EXPECT_FALSE(folder.exists("none.blf"));

  folder.write("3x2.blf", pattern_font(3, 2));
  ASSERT_EQ(load_font("3x2.blf"), 1);
  folder.write("plain", {1});
  pc_setdir(folder.file("plain") + "/inside");
  EXPECT_FALSE(save_font("out.blf"));
}

TEST_F(fonts, hostile_font_files_draw_within_the_screen) {
  // Huge cells of a three-byte file, a one-pixel font with no bits, empty cells: every glyph drawn
  // anywhere on the screen and off it stays inside its record and the frame buffer.
  const std::vector<bytes> files = {{255, 255, 1, 2, 3}, {1, 1}, {0, 0}, {200, 3}};
  for (size_t f = 0; f < files.size(); ++f) {
    const std::string name = "f" + std::to_string(f) + ".blf";
    folder.write(name, files[f]);
    ASSERT_EQ(load_font(name.c_str()), 1) << name;
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    for (int8_t mode : {mode_copy, mode_and, mode_transparent, mode_add}) {
      drawtext(-300, -300, all.c_str(), 9, mode);
      drawtext(100, 100, all.c_str(), 9, mode);
    }
    putfont(0, 0, 0, 9, 0);
  }
}
