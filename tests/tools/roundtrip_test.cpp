// The asset compiler's round trips: source to data to source and data to source to data give the same
// bytes, for a picture, a font and the levels, and the data bytes are the game's formats.
#include "assets_fixture.h"

using namespace assets_test;

namespace {

TEST(asset_roundtrip, picture_source_data_source) {
  scratch s;
  const std::string src = "legend . 0\nlegend 1 4\nlegend 2 40\npixels\n.12\n21.\n";
  s.write("p.txt", src);
  ASSERT_EQ(assets({"compile-picture", s.at("p.txt"), s.at("shot.pic")}).status, 0);
  EXPECT_EQ(s.read("shot.pic"), (bytes{3, 2, 0, 4, 40, 40, 4, 0}));
  ASSERT_EQ(assets({"decompile-picture", s.at("shot.pic"), s.at("back.txt")}).status, 0);
  EXPECT_EQ(s.text("back.txt"), src);
}

TEST(asset_roundtrip, picture_data_source_data_for_our_own_art) {
  // Every picture we draw survives the trip back to text art, whatever legend its artist chose.
  scratch s;
  int seen = 0;
  for (const auto &e :
       std::filesystem::directory_iterator(std::string(TIPTOO_SOURCE_DIR) + "/assets/pictures")) {
    if (e.path().extension() != ".txt") continue;
    std::string name = e.path().stem().string(); // "ball1.pic"
    ran first = assets({"compile-picture", e.path().string(), s.at("a-" + name)});
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_EQ(assets({"decompile-picture", s.at("a-" + name), s.at(name + ".txt")}).status, 0);
    ASSERT_EQ(assets({"compile-picture", s.at(name + ".txt"), s.at("b-" + name)}).status, 0);
    EXPECT_EQ(s.read("a-" + name), s.read("b-" + name)) << name;
    seen++;
  }
  EXPECT_GT(seen, 0);
}

TEST(asset_roundtrip, font_source_data_source) {
  scratch s;
  const std::string src = "font 3 2\n\nchar 3 heart\n#.#\n.#.\n\nchar 65 A\n.#.\n###\n\nchar 255\n###\n###\n";
  s.write("f.txt", src);
  ASSERT_EQ(assets({"compile-font", s.at("f.txt"), s.at("TEST.BLF")}).status, 0);
  bytes b = s.read("TEST.BLF");
  ASSERT_EQ(b.size(), 2u + 32 * 3 * 2 + 1);
  EXPECT_EQ(b[0], 3);
  EXPECT_EQ(b[1], 2);
  // Glyph 3 starts at bit 18: byte 2 + 2 is bits 16-23, ".." then "#.#.#." = 00 101010.
  EXPECT_EQ(b[2 + 2], 0x2a);
  // Glyph 65 starts at bit 390 = byte 48, bit 6: "..", then ".#" of its first row.
  EXPECT_EQ(b[2 + 48] & 0x03, 0x01);
  // The last glyph fills the last 6 bits of the stream, then the closing zero byte.
  EXPECT_EQ(b[2 + 191] & 0x3f, 0x3f);
  EXPECT_EQ(b.back(), 0);
  ASSERT_EQ(assets({"decompile-font", s.at("TEST.BLF"), s.at("back.txt")}).status, 0);
  EXPECT_EQ(s.text("back.txt"), src);
}

TEST(asset_roundtrip, font_data_source_data_for_our_own_fonts) {
  scratch s;
  for (const char *name : {"11X12", "6X6", "SCRIB"}) {
    std::string src = std::string(TIPTOO_SOURCE_DIR) + "/assets/fonts/" + name + ".txt";
    if (!std::filesystem::exists(src)) continue; // still being drawn; the data-folder test reports it
    std::string blf = std::string(name) + ".BLF";
    std::filesystem::create_directories(s.at("a"));
    std::filesystem::create_directories(s.at("b"));
    ran first = assets({"compile-font", src, s.at("a/" + blf)});
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_EQ(assets({"decompile-font", s.at("a/" + blf), s.at(std::string(name) + ".txt")}).status, 0);
    ASSERT_EQ(assets({"compile-font", s.at(std::string(name) + ".txt"), s.at("b/" + blf)}).status, 0);
    EXPECT_EQ(s.read("a/" + blf), s.read("b/" + blf)) << name;
  }
}

TEST(asset_roundtrip, levels_source_data_source) {
  // A grid with a staggered line and a line half a row lower, and a level whose bricks are not in
  // grid order, which comes back brick by brick so that the order survives.
  scratch s;
  const std::string src = "level 1\n"
                          "chance 7\n"
                          " 0 |00..................|\n"
                          " 2 |.1166...............|\n"
                          " 5 |..................99|\n"
                          "\n"
                          "level 2\n"
                          "chance 255\n"
                          "brick 4 10 3\n"
                          "brick 0 10 8\n";
  s.write("l.txt", src);
  ran r = assets({"compile-levels", s.at("l.txt"), s.at("LEVELS.DAT")});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(s.read("LEVELS.DAT"),
            (bytes{2, 4, 7, 0, 0, 0, 1, 2, 1, 3, 2, 6, 18, 5, 9, 2, 255, 4, 10, 3, 0, 10, 8}));
  ASSERT_EQ(assets({"decompile-levels", s.at("LEVELS.DAT"), s.at("back.txt")}).status, 0);
  EXPECT_EQ(s.text("back.txt"), src);
}

TEST(asset_roundtrip, levels_data_source_data_for_our_own_levels) {
  scratch s;
  ran r = assets({"compile-levels", std::string(TIPTOO_SOURCE_DIR) + "/assets/levels", s.at("a.dat")});
  ASSERT_EQ(r.status, 0) << r.output;
  ASSERT_EQ(assets({"decompile-levels", s.at("a.dat"), s.at("levels.txt")}).status, 0);
  ASSERT_EQ(assets({"compile-levels", s.at("levels.txt"), s.at("b.dat")}).status, 0);
  EXPECT_EQ(s.read("a.dat"), s.read("b.dat"));
  EXPECT_GE(s.read("a.dat")[0], 32); // the fifteen backgrounds come round twice
}

TEST(asset_build, compiles_what_exists_and_notes_what_does_not) {
  // While the art is still being drawn, the build makes what it can and names what is missing.
  scratch s;
  s.write("src/pictures/ball1.pic.txt",
          "legend . 0\nlegend o 15\npixels\n.ooo.\nooooo\nooooo\nooooo\n.ooo.\n");
  s.write("src/levels/01.txt", "level\nchance 5\n10 |....00..............|\n");
  ran r = assets({"build", s.at("src"), s.at("data")});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(s.read("data/ball1.pic").size(), 27u);
  EXPECT_EQ(s.read("data/LEVELS.DAT"), (bytes{1, 1, 5, 4, 10, 0}));
  EXPECT_NE(r.output.find("no source yet for"), std::string::npos);
  EXPECT_NE(r.output.find("11X12.BLF"), std::string::npos);
}

} // namespace
