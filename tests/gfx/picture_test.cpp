// PIC files, screen capture, drawing pictures in every mode and restoring from a tiled background.
#include "gfx/picture.h"

#include "gfx/screen.h"
#include "gfx/touching.h"
#include "toolkit_fixture.h"

#include <string>
#include <tuple>
#include <vector>

// The 3 x 2 picture of the file examples: 8 bytes.
static const bytes three_by_two = {3, 2, 11, 12, 13, 14, 15, 16};

// A w x h tile whose pixel (i, j) is 1 + j * w + i, so every pixel names where it came from.
static bytes numbered(int w, int h) {
  // Starts from a solid picture to get the two size bytes, then numbers the pixels from offset 2.
  // Counting from 1 keeps 0 free to mean untouched screen; 10 x 10 gives 1 to 100, while more than
  // 255 pixels would wrap.
  bytes pic = solid(w, h, 0);
  for (int k = 0; k < w * h; ++k) pic[2 + k] = static_cast<unsigned char>(1 + k);
  return pic;
}

struct pictures : toolkit_fixture {
  data_folder folder;
};

TEST_F(pictures, loadpic_fills_the_picture_and_reads_no_further) {
  folder.write("PIC.PIC", three_by_two);
  // The 77 and 78 lie past the 3 x 2 pixels the header promises and must not reach the buffer,
  // even when capacity 12 has room for them.
  folder.write("long.pic", {3, 2, 11, 12, 13, 14, 15, 16, 77, 78});
  for (const char *name : {"pic.pic", "LONG.PIC"})
    for (int16_t capacity : std::initializer_list<int16_t>{8, 12}) {
      // Bytes 8 to 11 act as guards: 0xEE occurs in neither file, so a change there shows a write
      // past the picture's 8 bytes.
      bytes buffer(12, 0xEE);
      EXPECT_TRUE(loadpic(buffer.data(), capacity, name)) << name;
      EXPECT_EQ(bytes(buffer.begin(), buffer.begin() + 8), three_by_two) << name;
      EXPECT_EQ(bytes(buffer.begin() + 8, buffer.end()), bytes(4, 0xEE)) << name << " " << capacity;
    }
}

TEST_F(pictures, loadpic_reads_pictures_over_127_pixels_whole) {
  // 200 does not fit a signed byte, where it would read as -56; the size must be taken unsigned to
  // load all 202 bytes.
  bytes wide = solid(200, 1, 5);
  folder.write("wide.pic", wide);
  bytes buffer(202, 0);
  EXPECT_TRUE(loadpic(buffer.data(), 202, "wide.pic"));
  EXPECT_EQ(buffer, wide);
}

TEST_F(pictures, loadpic_refuses_what_it_cannot_load_without_overrunning_its_buffer) {
  folder.write("short.pic", {3, 2, 11, 12, 13, 14});
  folder.write("tiny.pic", {3});
  folder.write("toolarge.pic", three_by_two);
  struct {
    const char *name;
    int16_t capacity;
    bytes expect; // the 12-byte buffer afterwards, which started as all 0xEE
    const char *why;
  } cases[] = {
      {"missing.pic", 12, bytes(12, 0xEE), "cannot be opened"},
      {"toolarge.pic", 1, bytes(12, 0xEE), "has no buffer"},
      {"short.pic",
       12,
       {3, 2, 11, 12, 13, 14, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE},
       "shorter than its header"},
      {"tiny.pic", 12, {0, 0, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}, "too short"},
      {"toolarge.pic", 5, {0, 0, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}, "3 x 2"},
      {"toolarge.pic", 7, {0, 0, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}, "7-byte"},
  };
  // Three outcomes are told apart. With no file, or no room for the two size bytes, the buffer
  // stays as it was. A file that ends early keeps the bytes that were read. A lone size byte or a
  // picture that does not fit leaves a 0 x 0 header: 3 x 2 needs 8 bytes, so capacities 5 and 7
  // both refuse it.
  for (const auto &c : cases) {
    bytes buffer(12, 0xEE);
    EXPECT_FALSE(loadpic(buffer.data(), c.capacity, c.name)) << c.name;
    EXPECT_EQ(buffer, c.expect) << c.name << " into " << c.capacity;
    EXPECT_NE(std::string(picerror()).find(c.why), std::string::npos) << picerror();
  }
}

TEST_F(pictures, a_brick_buffer_given_a_huge_picture_draws_nothing) {
  bytes huge = solid(200, 200, 7);
  folder.write("brick1.pic", huge);
  // 98 bytes hold a 16 x 6 picture with its header; the 16 after them are guards. The huge picture
  // needs 40002.
  bytes brick(98 + 16, 0xEE);
  EXPECT_FALSE(loadpic(brick.data(), 98, "BRICK1.PIC"));
  // The refused load left a 0 x 0 header, so every draw mode has nothing to do; a header still
  // saying 200 x 200 would send put far past the block.
  for (int16_t mode = 0; mode <= 6; ++mode) put(0, 0, brick.data(), mode);
  erasepic(0, 0, brick.data(), huge.data(), 0);
  // Here the empty record is the tile, so its sizes of 0 must not be used as divisors.
  erase(0, 0, 319, 199, 0, 0, brick.data());
  EXPECT_EQ(inked(), 0);
  EXPECT_EQ(bytes(brick.begin() + 98, brick.end()), bytes(16, 0xEE));
}

TEST_F(pictures, savepic_writes_the_picture_as_far_as_its_capacity) {
  // Capacity is an upper limit, not a length: 100 still writes the 8 bytes the header calls for.
  EXPECT_TRUE(savepic(three_by_two.data(), 100, "out.pic"));
  EXPECT_EQ(folder.read("out.pic"), three_by_two);
  // A smaller capacity cuts the file without failing: the header still says 3 x 2 but only pixels
  // 11 and 12 follow. The shorter result also shows that the earlier file was replaced, not partly
  // overwritten.
  EXPECT_TRUE(savepic(three_by_two.data(), 4, "out.pic"));
  EXPECT_EQ(folder.read("out.pic"), bytes(three_by_two.begin(), three_by_two.begin() + 4));

  bytes back(8, 0);
  EXPECT_TRUE(savepic(three_by_two.data(), 8, "round.pic"));
  EXPECT_TRUE(loadpic(back.data(), 8, "round.pic"));
  EXPECT_EQ(back, three_by_two);
}

TEST_F(pictures, savepic_reports_a_file_it_cannot_write) {
  folder.write("plain", {1});
  // The folder path runs through a plain file, so nothing can be created beneath it.
  pc_setdir(folder.file("plain") + "/inside");
  EXPECT_FALSE(savepic(three_by_two.data(), 8, "out.pic"));
  EXPECT_NE(std::string(picerror()).find("cannot be written"), std::string::npos);
}

TEST_F(pictures, get_orders_its_corners_and_stores_0_off_the_screen) {
  // Steps of 7 make neighbouring pixels differ, and a row further down adds 2240, which is 192
  // modulo 256, so swapped columns or rows would show.
  for (int k = 0; k < 64000; ++k) vga_memory[k] = static_cast<unsigned char>(k * 7 + 1);
  bytes a(8), b(8);
  get(10, 10, 12, 11, a.data());
  get(12, 11, 10, 10, b.data());
  EXPECT_EQ(a, (bytes{3, 2, at(10, 10), at(11, 10), at(12, 10), at(10, 11), at(11, 11), at(12, 11)}));
  EXPECT_EQ(b, a);

  // Columns 318 to 321 and rows 198 to 200 make a 4 x 3 picture; it keeps its full size, with 0
  // for the points off the screen.
  bytes edge(2 + 4 * 3);
  get(318, 198, 321, 200, edge.data());
  EXPECT_EQ(edge,
            (bytes{4, 3, at(318, 198), at(319, 198), 0, 0, at(318, 199), at(319, 199), 0, 0, 0, 0, 0, 0}));

  bytes corner(6);
  get(-1, -1, 0, 0, corner.data());
  EXPECT_EQ(corner, (bytes{2, 2, 0, 0, 0, at(0, 0)}));
}

TEST_F(pictures, get_cuts_a_side_over_255_so_it_writes_what_its_header_says) {
  std::memset(vga_memory, 4, sizeof vga_memory);
  // 300 columns are asked for but the width is one byte. Plain truncation would store 44; the side
  // is cut to 255 instead, so header and pixel count agree and the 8 guard bytes survive.
  bytes row(2 + 255 + 8, 0xEE);
  get(0, 0, 299, 0, row.data());
  EXPECT_EQ(row[0], 255);
  EXPECT_EQ(row[1], 1);
  EXPECT_EQ(picsize(row.data()), 257);
  EXPECT_EQ(bytes(row.begin() + 2, row.begin() + 257), bytes(255, 4));
  EXPECT_EQ(bytes(row.begin() + 257, row.end()), bytes(8, 0xEE));
}

TEST_F(pictures, get_then_put_restores_the_screen) {
  for (int k = 0; k < 64000; ++k) vga_memory[k] = static_cast<unsigned char>(k % 251);
  // The copy of the whole screen is taken before the box, which covers the saved area with a
  // margin on each side, so a match at the end can only come from put.
  bytes saved(2 + 30 * 20), before(vga_memory, vga_memory + 64000);
  get(100, 50, 129, 69, saved.data());
  box(90, 40, 140, 80, 3, mode_copy);
  put(100, 50, saved.data(), mode_copy);
  for (int y = 50; y <= 69; ++y)
    for (int x = 100; x <= 129; ++x) ASSERT_EQ(at(x, y), before[y * 320 + x]);
}

TEST_F(pictures, put_clips_pixel_by_pixel_at_every_edge) {
  // At x -2 the two left columns are lost, so screen (0, 0) shows pixel (2, 0), value 3. At x -4
  // or 320 nothing of the picture is left.
  const bytes pic = numbered(4, 4); // pixel (i, j) is 1 + 4j + i
  struct {
    int16_t x, y;
    std::vector<std::tuple<int, int, int>> expect; // screen x, y and value; nothing else inked
  } cases[] = {
      {318, 198, {{318, 198, 1}, {319, 198, 2}, {318, 199, 5}, {319, 199, 6}}},
      {-2, 0, {{0, 0, 3}, {1, 0, 4}, {0, 1, 7}, {1, 1, 8}, {0, 2, 11}, {1, 2, 12}, {0, 3, 15}, {1, 3, 16}}},
      {5, -3, {{5, 0, 13}, {6, 0, 14}, {7, 0, 15}, {8, 0, 16}}},
      {-4, 10, {}},
      {320, 10, {}},
      {10, 200, {}},
      {-32768, -32768, {}},
  };
  for (const auto &c : cases) {
    std::memset(vga_memory, 0, sizeof vga_memory);
    put(c.x, c.y, pic.data(), mode_copy);
    for (auto [x, y, v] : c.expect) EXPECT_EQ(at(x, y), v) << c.x << "," << c.y;
    // The count catches stray pixels, such as a clipped column wrapping round to the neighbouring
    // row.
    EXPECT_EQ(inked(), static_cast<int>(c.expect.size())) << c.x << "," << c.y;
  }
}

TEST_F(pictures, put_combines_by_every_draw_mode) {
  // Colours 0, 9 and 200 separate the modes. For 200 over 100, mode 1 gives 172, mode 2 gives 236,
  // mode 3 gives 64, and mode 6 wraps 300 to 44. Mode 4 skips colour 0, mode 5 draws only where
  // the screen is 0, and numbers outside 0 to 6 change nothing.
  const bytes pic = {3, 1, 0, 9, 200};
  struct {
    int16_t mode;
    bytes expect; // over a screen of 100, 0, 100
  } cases[] = {
      {0, {0, 9, 200}},    {1, {100, 9, 172}},   {2, {100, 9, 236}},      {3, {0, 0, 64}},
      {4, {100, 9, 200}},  {5, {100, 9, 100}},   {6, {100, 9, 44}},       {7, {100, 0, 100}},
      {-1, {100, 0, 100}}, {300, {100, 0, 100}}, {-32768, {100, 0, 100}},
  };
  for (const auto &c : cases) {
    // Set afresh for each case, since the previous mode has already changed these three pixels.
    at(50, 60) = 100, at(51, 60) = 0, at(52, 60) = 100;
    put(50, 60, pic.data(), c.mode);
    EXPECT_EQ(bytes(vga_memory + 60 * 320 + 50, vga_memory + 60 * 320 + 53), c.expect) << "mode " << c.mode;
  }
}

TEST_F(pictures, put_reads_its_size_unsigned_and_draws_nothing_of_size_0) {
  put(0, 0, solid(0, 5, 9).data(), mode_copy);
  put(0, 0, solid(5, 0, 9).data(), mode_copy);
  EXPECT_EQ(inked(), 0);
  put(0, 0, solid(200, 2, 9).data(), mode_copy);
  EXPECT_EQ(inked(), 400);
  EXPECT_EQ(at(199, 1), 9);
}

TEST_F(pictures, erasepic_restores_the_tile_pixel_of_each_screen_point) {
  const bytes tile = numbered(10, 10); // tile pixel (i, j) is 1 + 10j + i
  // The tile is anchored to the screen, not to the picture: (25, 13) takes tile pixel (5, 3),
  // value 36, wherever the erased picture starts.
  erasepic(20, 10, solid(8, 8, 1).data(), tile.data(), 1);
  EXPECT_EQ(at(25, 13), 1 + 3 * 10 + 5);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const bool under = x >= 20 && x < 28 && y >= 10 && y < 18;
      ASSERT_EQ(at(x, y), under ? 1 + (y % 10) * 10 + x % 10 : 0) << x << "," << y;
    }
}

TEST_F(pictures, erasepic_masks_by_the_picture_unless_mode_is_0) {
  const bytes tile = solid(3, 3, 5);
  const bytes blank = solid(4, 4, 0);
  // Solid but for its centre pixel, which lands on screen (31, 31) when drawn at (30, 30).
  const bytes ring = {3, 3, 1, 1, 1, 1, 0, 1, 1, 1, 1};
  struct {
    const bytes *pic;
    // Any value but 0 restores only under the picture's nonzero pixels, so the ring gives 8 points
    // and leaves its centre. With 0 the whole rectangle is restored, all 9.
    int8_t mode;
    int expect_inked;
    unsigned char middle; // screen (31, 31)
  } cases[] = {
      {&blank, 1, 0, 0}, {&blank, -7, 0, 0}, {&blank, 0, 16, 5}, {&ring, 1, 8, 0}, {&ring, 0, 9, 5},
  };
  for (const auto &c : cases) {
    std::memset(vga_memory, 0, sizeof vga_memory);
    erasepic(30, 30, c.pic->data(), tile.data(), c.mode);
    EXPECT_EQ(inked(), c.expect_inked) << "mode " << int(c.mode);
    EXPECT_EQ(at(31, 31), c.middle) << "mode " << int(c.mode);
  }
}

TEST_F(pictures, erasepic_clips_at_the_edges_and_ignores_oversized_pictures) {
  const bytes tile = solid(7, 5, 5);
  // Two columns and two rows of the 5 x 5 picture remain on the screen, 4 points. The next call
  // adds 4 at the opposite corner, and the screen is not cleared in between, so the counts add up.
  erasepic(-3, -3, solid(5, 5, 1).data(), tile.data(), 0);
  EXPECT_EQ(inked(), 4);
  erasepic(318, 198, solid(5, 5, 1).data(), tile.data(), 1);
  EXPECT_EQ(inked(), 8);
  // Sizes are signed bytes, as the original reads them: 200 wide is no picture, and no tile divides by 0.
  erasepic(0, 100, solid(200, 1, 1).data(), tile.data(), 0);
  erasepic(0, 100, solid(5, 1, 1).data(), solid(0, 5, 5).data(), 0);
  erasepic(0, 100, solid(5, 1, 1).data(), solid(200, 5, 5).data(), 0);
  EXPECT_EQ(inked(), 8);
}

TEST_F(pictures, erase_restores_a_clamped_rectangle_from_the_shifted_tile) {
  const bytes tile = numbered(10, 10);
  struct {
    int16_t x1, y1, x2, y2, xoffset, yoffset;
    // The area expected, both corners included. Corners are clamped, not clipped: x from -20 to -5
    // becomes 0 to 0, so column 0 is still restored.
    int left, top, right, bottom;
  } cases[] = {
      {-5, -5, 3, 3, 0, 0, 0, 0, 3, 3},
      {3, 3, -5, -5, 0, 0, 0, 0, 3, 3},
      {-20, 10, -5, 12, 0, 0, 0, 10, 0, 12},
      {300, 190, 999, 999, 0, 0, 300, 190, 319, 199},
      {0, 0, 9, 0, 3, 2, 0, 0, 9, 0},
      {0, 0, 319, 199, 17, 4, 0, 0, 319, 199},
      {40, 40, 45, 41, -3, -12, 40, 40, 45, 41}, // negative offsets wrap instead of reading before the tile
  };
  for (const auto &c : cases) {
    std::memset(vga_memory, 0, sizeof vga_memory);
    erase(c.x1, c.y1, c.x2, c.y2, c.xoffset, c.yoffset, tile.data());
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        const bool in = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
        // The remainder keeps the sign of its left side in C++, so 10 is added and a second
        // remainder taken: x 0 with offset -3 gives -3, then 7.
        const int tx = ((x + c.xoffset) % 10 + 10) % 10, ty = ((y + c.yoffset) % 10 + 10) % 10;
        ASSERT_EQ(at(x, y), in ? 1 + ty * 10 + tx : 0)
            << "case " << c.x1 << "," << c.y1 << " at " << x << "," << y;
      }
  }
}

TEST_F(pictures, erase_with_an_empty_tile_draws_nothing) {
  erase(0, 0, 319, 199, 0, 0, solid(0, 4, 5).data());
  erase(0, 0, 319, 199, 0, 0, solid(4, 0, 5).data());
  EXPECT_EQ(inked(), 0);
  // Unlike erasepic, erase reads the tile's sizes unsigned, so a tile 200 wide is valid and fills
  // all 64000 points.
  erase(0, 0, 319, 199, 0, 0, solid(200, 1, 5).data());
  EXPECT_EQ(inked(), 64000);
}

TEST_F(pictures, hostile_files_never_lead_a_routine_past_its_buffer) {
  // Each file loads into a heap block of exactly its capacity; a sanitizer build sees any stray read.
  const std::vector<bytes> files = {
      {255, 255, 1, 2, 3}, {0, 0},  {0, 255, 9},     {255, 0, 9}, {1, 255}, solid(127, 127, 3),
      solid(128, 31, 4),   {16, 6}, solid(16, 6, 8), {5},
  };
  const bytes tile = numbered(10, 10);
  for (size_t f = 0; f < files.size(); ++f) {
    const std::string name = "f" + std::to_string(f) + ".pic";
    folder.write(name, files[f]);
    // 2 holds just a header, 98 a 16 x 6 picture. 128 x 31 needs 3970 bytes and fits only the
    // last, while 127 x 127 needs 16131 and fits none.
    for (int16_t capacity : std::initializer_list<int16_t>{2, 98, 4000}) {
      bytes pic(static_cast<size_t>(capacity), 0xEE);
      // The result is ignored, because loading and refusing are both acceptable here. What counts
      // is the next check: whatever the header now says must fit the block, since the drawing
      // routines get no capacity and rely on it.
      loadpic(pic.data(), capacity, name.c_str());
      ASSERT_LE(picsize(pic.data()), capacity) << name << " into " << capacity;
      for (int16_t mode = 0; mode <= 6; ++mode) {
        put(-100, -100, pic.data(), mode);
        put(300, 190, pic.data(), mode);
      }
      erasepic(-5, 190, pic.data(), tile.data(), 1);
      // The loaded record now serves as the tile, where a side of 0 or one over 127 must be turned
      // away.
      erasepic(10, 10, tile.data(), pic.data(), 0);
      erase(0, 0, 319, 199, 3, 3, pic.data());
      touching(0, 0, pic.data(), 1, 1, pic.data(), 1);
      // Paired with a normal tile as well as with itself, so its size is also tested against one
      // that differs.
      touching(0, 0, pic.data(), 3, 3, tile.data(), 1);
    }
  }
}
