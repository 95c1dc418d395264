// The built data folder holds every file the program reads, each whole and small enough for the
// buffer the program loads it into. Fails until every picture, font and level has been drawn.
#include "assets_fixture.h"

#include <cctype>

#include "gfx/font.h"
#include "gfx/screen.h"
#include "gfx/text.h"
#include "pc/pc.h"

using namespace assets_test;

namespace {

std::string lower(std::string s) {
  for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The file in the data folder, its name matched without regard to case as the program does.
bool find(const std::string &name, bytes &out) {
  std::error_code ec;
  for (const auto &e : std::filesystem::directory_iterator(TIPTOO_DATA_DIR, ec))
    if (lower(e.path().filename().string()) == lower(name)) {
      std::ifstream in(e.path(), std::ios::binary);
      out.assign(std::istreambuf_iterator<char>(in), {});
      return true;
    }
  return false;
}

TEST(data_folder, every_picture_the_program_reads_fits_its_buffer) {
  // The smallest buffer each picture is loaded into (the help pages use 200 bytes for theirs).
  std::vector<std::pair<std::string, int>> pictures = {
      {"shot.pic", 42},  {"pointer.pic", 122},  {"left.pic", 220}, {"right.pic", 220},
      {"done.pic", 220}, {"underhlp.pic", 200}, {"pad1.pic", 162}, {"pad2.pic", 162}};
  for (int i = 1; i <= 6; i++) {
    pictures.push_back({"ball" + std::to_string(i) + ".pic", 83});
    pictures.push_back({"letter" + std::to_string(i) + ".pic", 630});
  }
  for (int i = 1; i <= 8; i++) {
    pictures.push_back({"brick" + std::to_string(i) + ".pic", 98});
    pictures.push_back({"pill" + std::to_string(i) + ".pic", 98});
  }
  for (int i = 1; i <= 15; i++) pictures.push_back({"BACKG" + std::to_string(i) + ".PIC", 4000});
  for (const auto &[name, capacity] : pictures) {
    bytes b;
    if (!find(name, b)) {
      ADD_FAILURE() << name << " is missing from " << TIPTOO_DATA_DIR;
      continue;
    }
    ASSERT_GE(b.size(), 2u) << name;
    size_t want = 2 + b[0] * b[1];
    EXPECT_EQ(b.size(), want) << name << ": a " << int(b[0]) << " x " << int(b[1]) << " picture";
    EXPECT_LE(want, static_cast<size_t>(capacity)) << name << " does not fit its buffer";
    EXPECT_TRUE(b[0] > 0 && b[1] > 0) << name << " is empty";
  }
  // The gun pad replaces the plain one in place: both the same size.
  bytes pad1, pad2;
  if (find("pad1.pic", pad1) && find("pad2.pic", pad2) && pad1.size() >= 2 && pad2.size() >= 2) {
    EXPECT_TRUE(pad1[0] == pad2[0] && pad1[1] == pad2[1]) << "pad1.pic and pad2.pic differ in size";
  }
}

TEST(data_folder, every_font_is_whole_and_its_cells_fit_the_screens) {
  const struct {
    const char *name;
    int w, h; // exact, or the most for the handwriting font
    bool at_most;
  } fonts[] = {{"11X12.BLF", 11, 12, false}, {"6X6.BLF", 6, 6, false}, {"SCRIB.BLF", 12, 15, true}};
  for (const auto &f : fonts) {
    bytes b;
    if (!find(f.name, b)) {
      ADD_FAILURE() << f.name << " is missing from " << TIPTOO_DATA_DIR;
      continue;
    }
    ASSERT_GE(b.size(), 2u) << f.name;
    EXPECT_EQ(b.size(), 2u + 32 * b[0] * b[1] + 1) << f.name;
    if (f.at_most)
      EXPECT_TRUE(b[0] <= f.w && b[1] <= f.h) << f.name << ": the score table's 25 x 13 cells must fit";
    else
      EXPECT_TRUE(b[0] == f.w && b[1] == f.h) << f.name;
  }
}

// The 8-connected pieces of ink in the w x h cell at (x0, y0) of the screen.
int pieces_of_ink(int x0, int y0, int w, int h) {
  std::vector<bool> seen(static_cast<size_t>(w * h));
  auto ink = [&](int x, int y) { return vga_memory[(y0 + y) * 320 + x0 + x] != 0; };
  int pieces = 0;
  for (int start = 0; start < w * h; start++) {
    if (seen[start] || !ink(start % w, start / w)) continue;
    pieces++;
    std::vector<int> todo = {start};
    seen[start] = true;
    while (!todo.empty()) {
      const int p = todo.back();
      todo.pop_back();
      for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) {
          const int x = p % w + dx, y = p / w + dy;
          if (x < 0 || y < 0 || x >= w || y >= h || seen[y * w + x] || !ink(x, y)) continue;
          seen[y * w + x] = true;
          todo.push_back(y * w + x);
        }
    }
  }
  return pieces;
}

TEST(data_folder, every_small_letter_of_the_handwriting_is_one_stroke) {
  // A letter that falls apart reads as two in the score table ("Kel.l.y"): each drawn alone as the
  // table draws names, its ink in one piece, the dots of i and j apart.
  const std::string before = pc_datadir();
  pc_setdir(TIPTOO_DATA_DIR);
  ASSERT_EQ(load_font("SCRIB.BLF"), 1);
  for (char c = 'a'; c <= 'z'; c++) {
    cls();
    const char text[2] = {c, 0};
    drawtext(50, 50, text, 15, 4);
    EXPECT_EQ(pieces_of_ink(50, 50, xfontsize, yfontsize), c == 'i' || c == 'j' ? 2 : 1) << "'" << c << "'";
  }
  unload_font();
  pc_setdir(before);
}

TEST(data_folder, a_background_the_ball_is_lost_on_is_refused_with_its_figures) {
  scratch s;
  std::filesystem::copy(TIPTOO_DATA_DIR, s.path,
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::overwrite_existing);
  bytes grey = {8, 8};
  grey.resize(2 + 64, 24); // a mid grey: the ball is only 1.2 times as bright
  s.write("BACKG13.PIC", grey);
  ran r = assets({"check", s.path});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(
      r.output.find("BACKG13.PIC: error: the ball is lost on this background: its pixels are 1.2 times"),
      std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find(", 13: 1.2, "), std::string::npos) << r.output;
}

TEST(data_folder, the_level_file_holds_its_levels_and_nothing_else) {
  bytes b;
  ASSERT_TRUE(find("LEVELS.DAT", b)) << "LEVELS.DAT is missing from " << TIPTOO_DATA_DIR;
  ASSERT_FALSE(b.empty());
  EXPECT_GE(b[0], 32);
  EXPECT_LE(b[0], 127);
  size_t p = 1;
  for (int n = 0; n < b[0]; n++) {
    ASSERT_LE(p + 2, b.size()) << "level " << n + 1;
    EXPECT_LE(b[p], 200) << "level " << n + 1;
    EXPECT_GE(b[p + 1], 1) << "level " << n + 1;
    p += 2 + 3 * b[p];
  }
  EXPECT_EQ(p, b.size());
  // And the compiler's own check agrees, linter included.
  ran r = assets({"check", TIPTOO_DATA_DIR});
  EXPECT_EQ(r.status, 0) << r.output;
}

} // namespace
