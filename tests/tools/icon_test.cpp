// The desktop icon from assets/icon/tiptoo.txt: at every size of the icon theme it is the same picture,
// each source pixel a sharp square, its outside transparent; the window's bytes show the same; a source
// or a size that cannot make such an icon is refused with a message naming the file.
#include "assets_fixture.h"
#include "tests/support/runner.h"

#include <cstring>

using namespace assets_test;

namespace {

const std::string source = std::string(TIPTOO_SOURCE_DIR) + "/assets/icon/tiptoo.txt";

// Leaves the PNG in the scratch folder as "<size>.png", where the theme test reads it again for
// its alpha. The checks are EXPECT because ASSERT cannot be used in a function that returns a
// value; after a failure the caller gets whatever image there is.
png_image icon_at(const scratch &s, int size) {
  std::string out = s.at(std::to_string(size) + ".png");
  ran r = assets({"icon", source, std::to_string(size), out});
  EXPECT_EQ(r.status, 0) << r.output;
  png_image image;
  std::string why;
  EXPECT_TRUE(read_png(out, image, why)) << why;
  return image;
}

// The alpha of each palette entry from the PNG's tRNS chunk (255 for all when it has none).
std::vector<int> alphas(const bytes &png) {
  // A tRNS chunk may be shorter than the palette, and the entries it leaves out are opaque.
  std::vector<int> a(256, 255);
  // Chunks start after the 8-byte signature. Each has 4 bytes of length, 4 of type, its data and 4
  // of checksum, hence the step of 12 + len.
  for (size_t at = 8; at + 12 <= png.size();) {
    // The length is stored high byte first. The cast keeps the shift by 24 from overflowing an
    // int.
    size_t len = static_cast<size_t>(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
    if (std::memcmp(&png[at + 4], "tRNS", 4) == 0)
      for (size_t i = 0; i < len && i < 256; i++) a[i] = png[at + 8 + i];
    at += 12 + len;
  }
  return a;
}

TEST(icon, every_theme_size_is_the_art_in_sharp_squares_with_a_transparent_outside) {
  scratch s;
  png_image art = icon_at(s, 16);
  ASSERT_EQ(art.width, 16);
  for (int size : {32, 48, 64, 128, 256}) {
    png_image big = icon_at(s, size);
    ASSERT_EQ(big.width, size);
    ASSERT_EQ(big.height, size);
    // Each source pixel becomes a k x k square: at size 48, k is 3 and column 47 comes from source
    // column 47 / 3 = 15. Differences are added up so that a failure prints one number, not
    // thousands of lines.
    int k = size / 16, off = 0;
    for (int y = 0; y < size; y++)
      for (int x = 0; x < size; x++) off += big.pixels[y * size + x] != art.pixels[(y / k) * 16 + x / k];
    EXPECT_EQ(off, 0) << size << " pixels: " << off << " pixels differ from the art's squares";
    EXPECT_EQ(std::memcmp(big.palette, art.palette, sizeof art.palette), 0) << size;
    std::vector<int> a = alphas(s.read(std::to_string(size) + ".png"));
    EXPECT_EQ(a[0], 0) << size << ": colour 0 is not transparent";
    EXPECT_EQ(big.pixels[0], 0) << size << ": the corner is not outside the icon";
    int opaque = 0;
    for (unsigned char p : big.pixels) opaque += a[p] == 255;
    EXPECT_GT(opaque, size * size * 3 / 4) << size << ": most of the icon is transparent";
  }
}

TEST(icon, the_windows_bytes_are_the_64_pixel_icon) {
  scratch s;
  png_image png = icon_at(s, 64);
  // The arguments are those of icon_at but for the output's name, so its ending selects a header
  // instead of a PNG.
  ran r = assets({"icon", source, "64", s.at("window_icon.h")});
  ASSERT_EQ(r.status, 0) << r.output;
  std::string h = s.text("window_icon.h");
  EXPECT_NE(h.find("window_icon_side = 64;"), std::string::npos) << h.substr(0, 200);
  std::vector<int> rgba;
  for (size_t at = h.find('{') + 1; at < h.size();) {
    int v = 0, end = 0;
    // %n stores how far the scan got and is not counted in the result, so one number read gives 1.
    // It is reached only after a comma; a number without one leaves `end` at 0 and stops the loop.
    if (std::sscanf(h.c_str() + at, " %d,%n", &v, &end) != 1 || end == 0) break;
    rgba.push_back(v);
    at += static_cast<size_t>(end);
  }
  // Four values a pixel, 16384 in all. This must hold before the loop below indexes them.
  ASSERT_EQ(rgba.size(), 64u * 64 * 4);
  int off = 0;
  for (int i = 0; i < 64 * 64; i++) {
    unsigned char p = png.pixels[i];
    bool clear = p == 0;
    off += rgba[i * 4 + 3] != (clear ? 0 : 255);
    // The colour under a transparent pixel is not compared, as it does not show.
    if (!clear)
      for (int c = 0; c < 3; c++) off += rgba[i * 4 + c] != png.palette[p][c];
  }
  EXPECT_EQ(off, 0) << "the window's icon differs from the theme's in " << off << " values";
}

TEST(icon, refuses_what_cannot_make_a_sharp_square_icon) {
  scratch s;
  std::string wide = s.write("wide.txt", "legend . 0\nlegend R 40\npixels\nRRRR\nRRRR\n");
  struct refusal {
    std::vector<std::string> args;
    // 1 for a source, size or output that will not do, 2 for an argument that is not a number.
    int status;
    std::string says;
  } cases[] = {
      {{"icon", wide, "16", s.at("o.png")}, 1, "wide.txt:3: error: an icon is square; this one is 4 x 2"},
      {{"icon", source, "20", s.at("o.png")}, 1, "an icon of 20 pixels needs a whole multiple of its 16"},
      {{"icon", source, "8", s.at("o.png")}, 1, "an icon of 8 pixels"},
      {{"icon", s.at("none.txt"), "16", s.at("o.png")}, 1, "none.txt: error: cannot be read"},
      {{"icon", source, "big", s.at("o.png")}, 2, "\"big\" is not a size in pixels"},
      {{"icon", source, "16", s.at("no/such/folder/o.png")}, 1, "cannot write"},
  };
  for (const refusal &c : cases) {
    ran r = assets(c.args);
    EXPECT_EQ(r.status, c.status) << c.says << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
  EXPECT_FALSE(std::filesystem::exists(s.at("o.png")));
}

} // namespace
