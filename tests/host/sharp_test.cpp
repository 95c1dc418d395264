// The sharp look drawn by the processor: crisp pixels with at most a one-pixel mixed edge between
// them, and a redraw of only the changed part leaves the window exactly as a whole redraw would, so
// nothing moving on screen leaves a trail.
#include "host/sharp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct window_size {
  int w, h;
};

class sharp : public testing::TestWithParam<window_size> {};

uint32_t colour[256];

void fill_colours() {
  for (int i = 0; i < 256; i++) colour[i] = 0xff000000u | (i * 7 % 256) << 16 | (i * 13 % 256) << 8 | i;
}

std::vector<uint32_t> draw_whole(const unsigned char *picture, int w, int h) {
  sharp_scale s;
  sharp_fit(s, w, h);
  std::vector<uint32_t> out(static_cast<size_t>(w) * h);
  sharp_draw(s, picture, colour, reinterpret_cast<unsigned char *>(out.data()), w * 4, 0, 319, 0, 199);
  return out;
}

TEST_P(sharp, each_pixel_is_its_own_colour_or_a_mix_of_two_neighbours) {
  fill_colours();
  auto [w, h] = GetParam();
  static unsigned char picture[64000];
  for (int i = 0; i < 64000; i++) picture[i] = static_cast<unsigned char>((i % 320 + i / 320) % 2 ? 200 : 40);
  std::vector<uint32_t> out = draw_whole(picture, w, h);
  // a pixel of the window that lies wholly inside one picture pixel shows exactly its colour; one on
  // an edge, a mix of the two colours
  int exact = 0;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      uint32_t p = out[static_cast<size_t>(y) * w + x];
      int px = x * 320 / w, py = y * 200 / h;
      if (px == ((x + 1) * 320 - 1) / w && py == ((y + 1) * 200 - 1) / h) {
        exact++;
        ASSERT_EQ(p, colour[picture[py * 320 + px]]) << "at " << x << ", " << y;
        continue;
      }
      for (int shift : {0, 8, 16}) {
        unsigned c = p >> shift & 255, c40 = colour[40] >> shift & 255, c200 = colour[200] >> shift & 255;
        ASSERT_GE(c, std::min(c40, c200)) << "at " << x << ", " << y;
        ASSERT_LE(c, std::max(c40, c200)) << "at " << x << ", " << y;
      }
    }
  EXPECT_GT(exact, w * h / 4) << "too few crisp pixels";
}

TEST_P(sharp, a_partial_redraw_equals_a_whole_one) {
  fill_colours();
  auto [w, h] = GetParam();
  static unsigned char picture[64000];
  for (int i = 0; i < 64000; i++) picture[i] = static_cast<unsigned char>(i * 31 % 251);
  sharp_scale s;
  sharp_fit(s, w, h);
  std::vector<uint32_t> out(static_cast<size_t>(w) * h);
  auto *bytes = reinterpret_cast<unsigned char *>(out.data());
  sharp_draw(s, picture, colour, bytes, w * 4, 0, 319, 0, 199);
  // a ball moves: its old and new places change, and only their box is drawn again
  struct box {
    int x0, x1, y0, y1;
  };
  for (box b : {box{100, 104, 50, 54}, box{0, 4, 0, 4}, box{315, 319, 195, 199}, box{10, 300, 198, 199}}) {
    for (int y = b.y0; y <= b.y1; y++)
      for (int x = b.x0; x <= b.x1; x++) picture[y * 320 + x] ^= 0x55;
    sharp_area a = sharp_draw(s, picture, colour, bytes, w * 4, b.x0, b.x1, b.y0, b.y1);
    EXPECT_GE(a.x, 0);
    EXPECT_LE(a.x + a.w, w);
    EXPECT_LE(a.y + a.h, h);
    ASSERT_TRUE(out == draw_whole(picture, w, h))
        << "box " << b.x0 << ".." << b.x1 << ", " << b.y0 << ".." << b.y1;
  }
}

INSTANTIATE_TEST_SUITE_P(sizes, sharp,
                         testing::Values(window_size{1152, 864}, window_size{320, 240},
                                         window_size{1440, 1080}, window_size{1001, 751},
                                         window_size{640, 400}),
                         [](const testing::TestParamInfo<window_size> &i) {
                           return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

} // namespace
