// Every kind of source error is refused with the file, the line and what is wrong; the level linter
// refuses a level whose breakable brick is shut in by unbreakable ones.
#include "assets_fixture.h"

using namespace assets_test;

namespace {

// One case of the first table. The source goes through the compiler under a fixed file name, while
// `out` changes from case to case because the rules depend on it: a 4 x 4 picture is refused as
// ball1.pic for not being 5 x 5, and a 3 x 2 font is refused as 6X6.BLF but not as TEST.BLF.
struct broken {
  const char *command; // compile-picture, compile-font or compile-levels
  const char *out;     // the data file's name, which picks the slot checked
  std::string source;
  int line;         // the line the message names (0: the file only)
  const char *what; // a phrase the message holds
};

std::string many_levels(int n) {
  std::string t;
  for (int i = 0; i < n; i++) t += "level\nchance 5\n10 |00..................|\n";
  return t;
}

// A row of 20 cells holds 10 bricks, since a brick is two cells wide, and the rows go down by 2 so
// that no two bricks overlap. With 21 rows that is 210 bricks. The last rows, 38 and 40, also lie
// as low as the row refused elsewhere as too low; this does no harm, as the test only asks that
// the message about the count is somewhere in the output.
std::string many_bricks(int rows) {
  std::string t = "level\nchance 5\n";
  for (int r = 0; r < rows; r++) t += std::to_string(2 * r) + " |00000000000000000000|\n";
  return t;
}

const std::string tiny = "legend . 0\nlegend x 4\npixels\n";

// A LEVELS.DAT of `levels` levels of `bricks` red bricks each, all at the top-left corner.
bytes level_file(int levels, int bricks) {
  // The first byte is the number of levels. Braces refuse to narrow an int silently, hence the
  // cast; counts up to 255 fit, which leaves room for the refused 128 levels and 201 bricks.
  bytes b = {static_cast<unsigned char>(levels)};
  for (int n = 0; n < levels; n++) {
    // A level starts with its brick count and its capsule chance. The chance of 5 is a legal one,
    // so it cannot be what the file is refused for.
    b.insert(b.end(), {static_cast<unsigned char>(bricks), 5});
    // Three bytes a brick: column, row and type, all zero. With no bricks nothing is added and the
    // level is just its two leading bytes, so level_file(128, 0) is 1 + 128 * 2 = 257 bytes long.
    b.insert(b.end(), 3 * static_cast<size_t>(bricks), 0);
  }
  return b;
}

// The line expected is the one that has to be mended: the row for a bad row, the "char" line for a
// block of the wrong height, the "level" line for a level without a chance or with nothing to
// break. A font whose cells do not suit its file name is blamed on the file alone.
TEST(asset_errors, each_kind_is_reported_with_its_line) {
  // Level columns count from 0, so a brick whose left cell is column 19 sticks out of the 20
  // cells. Bricks are also two rows high: the one at column 1, row 5 overlaps the one at column 0,
  // row 4, although their lines differ. Columns in picture messages count from 1 instead.
  const broken cases[] = {
      // pictures
      {"compile-picture", "shot.pic", tiny + ".x.\n.y.\n", 5, "unknown legend character 'y' in column 2"},
      {"compile-picture", "shot.pic", tiny + ".x.\n.x\n.x.\n", 5, "row of wrong length: 2 characters"},
      {"compile-picture", "shot.pic", tiny + "xxxxxxx\nxxxxxxx\nxxxxxxx\nxxxxxxx\nxxxxxxx\nxxxxxxx\n", 3,
       "picture larger than its slot: 7 x 6 = 42 pixels"},
      {"compile-picture", "ball1.pic", tiny + "xxxx\nxxxx\nxxxx\nxxxx\n", 3, "must be 5 x 5, not 4 x 4"},
      {"compile-picture", "shot.pic", "legend . 0\nlegend . 3\npixels\n..\n", 2,
       "given twice (first at line 1)"},
      {"compile-picture", "shot.pic", "legend # 3\npixels\n##\n", 1, "'#' is not allowed"},
      {"compile-picture", "shot.pic", "legend x 300\npixels\nxx\n", 1,
       "palette index 300 is outside 0 to 255"},
      {"compile-picture", "shot.pic", tiny + "xx\n\nxx\n", 6, "nothing may follow the picture's rows"},
      {"compile-picture", "shot.pic", "legend x 1\nxx\n", 2, "expected \"legend"},
      // fonts
      {"compile-font", "TEST.BLF", "font 3 2\nchar 65\n#.#\n#.\n", 4,
       "glyph of wrong size: row of 2 characters"},
      {"compile-font", "TEST.BLF", "font 3 2\nchar 65\n#.#\n\nchar 66\n###\n###\n", 2,
       "glyph of wrong size: character 65 has 1 rows"},
      {"compile-font", "TEST.BLF", "font 3 2\nchar 65\n#.#\n###\n.#.\n", 5, "has more than 2 rows"},
      {"compile-font", "TEST.BLF", "font 3 2\nchar 65\n#.#\n###\n# second A\nchar 65\n###\n###\n", 6,
       "character 65 is listed twice (first at line 2)"},
      {"compile-font", "TEST.BLF", "font 3 2\nchar 65\n#x#\n###\n", 3, "only '#' (ink) and '.'"},
      {"compile-font", "TEST.BLF", "char 65\n###\n###\n", 1, "must come before the first character"},
      {"compile-font", "6X6.BLF", "font 3 2\nchar 65\n###\n###\n", 0, "needs cells of 6 x 6, not 3 x 2"},
      // levels
      {"compile-levels", "LEVELS.DAT", "level\nchance 5\n4 |..................00.|\n", 3,
       "row of wrong length: 21 cells"},
      {"compile-levels", "LEVELS.DAT", "level\nchance 5\n4 |...................0|\n", 3,
       "brick outside the playfield"},
      {"compile-levels", "LEVELS.DAT", "level\nchance 5\nbrick 19 4 0\n", 3,
       "brick outside the playfield at column 19"},
      {"compile-levels", "LEVELS.DAT", "level\nchance 5\nbrick 0 52 0\n", 3, "brick outside the playfield"},
      {"compile-levels", "LEVELS.DAT", "level\nchance 5\n38 |00..................|\n", 3, "brick too low"},
      {"compile-levels", "LEVELS.DAT",
       "level\nchance 5\n4 |0000................|\n5 |.00.................|\n", 4,
       "overlapping bricks: the brick at column 1, row 5 overlaps the one at column 0, row 4 (line 3)"},
      {"compile-levels", "LEVELS.DAT", "level\nchance 5\n4 |00..................|\nbrick 0 4 3\n", 4,
       "overlapping bricks"},
      {"compile-levels", "LEVELS.DAT", many_bricks(21), 1, "has 210 bricks, more than 200"},
      {"compile-levels", "LEVELS.DAT", "level\nchance 0\n4 |00..................|\n", 2,
       "capsule chance outside 1 to 255"},
      {"compile-levels", "LEVELS.DAT", "level\nchance 256\n4 |00..................|\n", 2,
       "capsule chance outside 1 to 255"},
      {"compile-levels", "LEVELS.DAT", "level\n4 |00..................|\n", 1, "has no \"chance\" line"},
      {"compile-levels", "LEVELS.DAT", "level\nchance 5\nbrick 0 4 10\n", 3, "brick type 10 above 9"},
      {"compile-levels", "LEVELS.DAT", "level\nchance 5\n4 |..aa................|\n", 3,
       "unknown brick type 'a'"},
      {"compile-levels", "LEVELS.DAT", "level\nchance 5\n4 |..01................|\n", 3,
       "half a brick in cell 2"},
      {"compile-levels", "LEVELS.DAT",
       "level\nchance 5\n6 |00..................|\n4 |..00................|\n", 4, "row 4 comes after row 6"},
      {"compile-levels", "LEVELS.DAT", "level\nchance 5\n4 |66..................|\n", 1, "nothing to break"},
      {"compile-levels", "LEVELS.DAT", many_levels(128), 3 * 127 + 1, "more than 127 levels (128)"},
      {"compile-levels", "LEVELS.DAT", "chance 5\n", 1, "expected \"level\""},
  };
  // The scratch folder is made inside the loop, so each case has its own and the last check cannot
  // trip over another case's output.
  for (const broken &c : cases) {
    scratch s;
    // write hands back the full path, which is both what the compiler is given and what its
    // messages must begin with.
    std::string src = s.write("src.txt", c.source);
    ran r = assets({c.command, src, s.at(c.out)});
    std::string where = c.line ? src + ":" + std::to_string(c.line) + ": " : src + ": ";
    // Status 1 means that the input was refused. A malformed argument gives 2, as the icon tests
    // show, so a mistake in how the command is called would not pass for a refusal.
    EXPECT_EQ(r.status, 1) << c.what;
    // The place and the phrase are each looked for anywhere in the output, so further messages
    // about the same source do not fail a case. The next test is the one that pins the whole
    // output.
    EXPECT_NE(r.output.find(where), std::string::npos) << "wanted " << where << "\n" << r.output;
    EXPECT_NE(r.output.find(c.what), std::string::npos) << "wanted " << c.what << "\n" << r.output;
    EXPECT_FALSE(std::filesystem::exists(s.at(c.out))) << c.what; // nothing half-made is left behind
  }
}

// The messages for the first `n` unknown 'y's of a row on line `line`, column after column.
std::string unknown_ys(int line, int n) {
  std::string t;
  for (int x = 1; x <= n; x++)
    t += "src.txt:" + std::to_string(line) + ": error: unknown legend character 'y' in column " +
         std::to_string(x) + "\n";
  return t;
}

// Everything the compiler says about a bad picture or font source, word for word and in order: which
// faults let reading go on to find more, and which stop it.
TEST(asset_errors, picture_and_font_sources_get_every_message_word_for_word) {
  const struct {
    const char *command, *out;
    // Characters that cannot be printed are named by their byte value: \xc8 is 12 * 16 + 8 = 200.
    // A hex escape takes in every hex digit after it, so what follows one in these strings must
    // not be such a digit.
    std::string source;
    std::string said; // the whole output, the source named "src.txt"
  } cases[] = {
      // the legend
      {"compile-picture", "shot.pic", "legend x 1\ncolour y 2\npixels\nx\n",
       "src.txt:2: error: expected \"legend <char> <palette index>\" or \"pixels\", found \"colour\"\n"},
      {"compile-picture", "shot.pic", "legend x 1\npixels x\nx\n",
       "src.txt:2: error: nothing may follow \"pixels\" on its line\n"},
      {"compile-picture", "shot.pic", "legend # 3\npixels\n##\n",
       "src.txt:1: error: legend character '#' is not allowed (printable, not space or '#')\n"
       "src.txt:3: error: unknown legend character '#' in column 1\n"
       "src.txt:3: error: unknown legend character '#' in column 2\n"},
      {"compile-picture", "shot.pic", "legend xy 1\nlegend x\nlegend x one\nlegend x 1 2\npixels\nx\n",
       "src.txt:1: error: a legend line is \"legend <char> <palette index 0-255>\"\n"
       "src.txt:2: error: a legend line is \"legend <char> <palette index 0-255>\"\n"
       "src.txt:3: error: a legend line is \"legend <char> <palette index 0-255>\"\n"
       "src.txt:4: error: a legend line is \"legend <char> <palette index 0-255>\"\n"
       "src.txt:6: error: unknown legend character 'x' in column 1\n"},
      {"compile-picture", "shot.pic", "legend \x01 1\nlegend \xc8 2\npixels\n\x01\xc8\n",
       "src.txt:1: error: legend character byte 1 is not allowed (printable, not space or '#')\n"
       "src.txt:2: error: legend character byte 200 is not allowed (printable, not space or '#')\n"
       "src.txt:4: error: unknown legend character byte 1 in column 1\n"
       "src.txt:4: error: unknown legend character byte 200 in column 2\n"},
      {"compile-picture", "shot.pic", "legend x 256\nlegend y -1\nlegend z 0x10\npixels\nz\n",
       "src.txt:1: error: palette index 256 is outside 0 to 255\n"
       "src.txt:2: error: palette index -1 is outside 0 to 255\n"},
      {"compile-picture", "shot.pic", "legend x 1\n# x again\nlegend x 2\npixels\nx\n",
       "src.txt:3: error: legend character 'x' is given twice (first at line 1)\n"},
      {"compile-picture", "shot.pic", "legend x 1\nlegend\n",
       "src.txt:2: error: a legend line is \"legend <char> <palette index 0-255>\"\n"
       "src.txt: error: no \"pixels\" line: the picture has no rows\n"},
      // the rows
      {"compile-picture", "shot.pic", "legend x 1\npixels\n\n  \n",
       "src.txt: error: the picture has no rows after \"pixels\"\n"},
      {"compile-picture", "shot.pic", "legend x 1\npixels\n\nxx\nx\nxxx  \n\nx\nx\n",
       "src.txt:8: error: nothing may follow the picture's rows but blank lines\n"
       "src.txt:5: error: row of wrong length: 1 characters, the first row has 2\n"
       "src.txt:6: error: row of wrong length: 3 characters, the first row has 2\n"},
      {"compile-picture", "shot.pic", "legend x 1\npixels\nx x\nx\tx\n",
       "src.txt:3: error: unknown legend character ' ' (a space) in column 2\n"
       "src.txt:4: error: unknown legend character a tab in column 2\n"},
      {"compile-picture", "shot.pic",
       "legend x 1\npixels\n" + std::string(11, 'y') + "\n" + std::string(11, 'y'),
       unknown_ys(3, 11) + unknown_ys(4, 9)}, // the first 20 are named
      {"compile-picture", "shot.pic", "legend x 1\npixels\n" + std::string(128, 'x') + "\n",
       "src.txt:3: error: picture of 128 x 1 pixels: PIC files hold at most 127 x 127\n"},
      // fonts: a font line that cannot be read, or none before the first character, stops the reading
      {"compile-font", "TEST.BLF", "font 3\nglyph 65\n",
       "src.txt:1: error: the font line is \"font <width> <height>\"\n"},
      {"compile-font", "TEST.BLF", "font 0x80 2\nglyph 65\n",
       "src.txt:1: error: cell size 0x80 x 2 is outside 1 to 127\n"},
      {"compile-font", "TEST.BLF", "font 3 0\n", "src.txt:1: error: cell size 3 x 0 is outside 1 to 127\n"},
      {"compile-font", "TEST.BLF", "glyph 65\nchar 65\n###\nglyph 66\n",
       "src.txt:1: error: expected \"char <code>\", found \"glyph\"\n"
       "src.txt:2: error: \"font <width> <height>\" must come before the first character\n"},
      {"compile-font", "TEST.BLF", "# no font line\nglyph\n",
       "src.txt:2: error: expected \"char <code>\", found \"glyph\"\n"
       "src.txt: error: no \"font <width> <height>\" line\n"},
      {"compile-font", "TEST.BLF", "font 3 2\nfont 4 4\nchar 65\n###\n###\n",
       "src.txt:2: error: the cell size is given twice\n"},
      // a block whose code cannot be read is passed over, its rows unread
      {"compile-font", "TEST.BLF", "font 3 2\nchar 256\n.x\n.x\nchar\n.x\n.x\nchar A\n..x\n..x\n",
       "src.txt:2: error: a character block starts \"char <code 0-255>\"\n"
       "src.txt:5: error: a character block starts \"char <code 0-255>\"\n"
       "src.txt:8: error: a character block starts \"char <code 0-255>\"\n"},
      // each row is checked, then the block's height
      {"compile-font", "TEST.BLF", "font 3 3\nchar 65\n#x#\n##\n###\n###\n",
       "src.txt:3: error: glyph rows hold only '#' (ink) and '.' (clear), not 'x'\n"
       "src.txt:4: error: glyph of wrong size: row of 2 characters, the cells are 3 wide\n"
       "src.txt:6: error: glyph of wrong size: character 65 has more than 3 rows\n"},
      {"compile-font", "TEST.BLF", "font 3 2\nchar 65\n###\nchar 66 B\n###\n\nchar 67\n",
       "src.txt:2: error: glyph of wrong size: character 65 has 1 rows, the cells are 2 high\n"
       "src.txt:4: error: glyph of wrong size: character 66 has 1 rows, the cells are 2 high\n"
       "src.txt:7: error: glyph of wrong size: character 67 has 0 rows, the cells are 2 high\n"},
      {"compile-font", "TEST.BLF", "font 3 2\nchar 65\n###\n###\nchar 0x41\n#x#\n###\n",
       "src.txt:5: error: character 65 is listed twice (first at line 2)\n"
       "src.txt:6: error: glyph rows hold only '#' (ink) and '.' (clear), not 'x'\n"},
  };
  for (const auto &c : cases) {
    scratch s;
    // The source has the same name in each case, so once the folder is cut away the expected text
    // can say "src.txt" throughout.
    ran r = assets({c.command, s.write("src.txt", c.source), s.at(c.out)});
    std::string said = r.output;
    // Cuts the scratch folder and its slash out of the output wherever they occur, since the
    // folder's path cannot be written into the table. Each pass removes one occurrence and
    // searches again from the start; the text gets shorter every time, so the loop ends.
    for (size_t at; (at = said.find(s.path + "/")) != std::string::npos;) said.erase(at, s.path.size() + 1);
    EXPECT_EQ(r.status, 1) << c.source;
    // Compares the whole text, final newline included, so a message too many, one missing or two
    // swapped all fail here.
    EXPECT_EQ(said, c.said) << c.source;
  }
}

// Bricks are two cells wide and two rows high, so the box covers columns 4 to 9 and rows 10 to 19,
// with the red brick at column 6, row 14 inside it. Only the bottom changes between the cases. In
// the last one the bottom is a row lower, which leaves a slit one row high at row 18, and another
// unbreakable brick shuts the door from below.
TEST(asset_errors, the_linter_refuses_a_brick_no_ball_can_reach) {
  // A red brick in a box of unbreakable ones; the box with a door, or a breakable brick for a door,
  // or a gap too narrow for a 5-pixel ball.
  const std::string box_top = "level\nchance 5\n"
                              "10 |....666666..........|\n";
  const std::string side = "12 |....66..66..........|\n"
                           "14 |....660066..........|\n"
                           "16 |....66..66..........|\n";
  struct {
    const char *bottom;
    bool finishable;
  } cases[] = {
      {"18 |....666666..........|\n", false},
      {"18 |....66..66..........|\n", true}, // a door one brick wide
      {"18 |....663366..........|\n", true}, // the door is a brick that breaks
      {"19 |....66..66..........|\n21 |......66............|\n", false},
  };
  for (const auto &c : cases) {
    scratch s;
    std::string src = s.write("lv.txt", box_top + side + c.bottom);
    ran r = assets({"compile-levels", src, s.at("LEVELS.DAT")});
    // A level that can be finished only has to compile. For the others the whole sentence is
    // checked, because the linter has to name the very brick that is shut in and not just refuse
    // the level.
    if (c.finishable) {
      EXPECT_EQ(r.status, 0) << c.bottom << r.output;
    } else {
      EXPECT_EQ(r.status, 1) << c.bottom;
      EXPECT_NE(r.output.find(src + ":5: error: level 1 cannot be finished: the brick at column 6, row 14 is "
                                    "closed in by unbreakable bricks"),
                std::string::npos)
          << r.output;
    }
  }
}

TEST(asset_errors, a_level_a_ball_can_loop_in_for_ever_is_refused_with_the_loop) {
  // One folder serves all the cases and has to exist before the table, since building the table
  // already writes some of the sources into it.
  scratch s;
  const std::string fixtures = std::string(TIPTOO_SOURCE_DIR) + "/tests/tools/fixtures/";
  const struct {
    std::string src, refused; // refused: the start of the message, "" when the level can end
  } cases[] = {
      {fixtures + "old-maze.txt", ":3: error: level 1 may never end: a ball at ("},
      {fixtures + "old-fortress.txt", ":3: error: level 1 may never end: a ball at ("},
      // Nothing unbreakable: a ball that does not break a brick comes down to the pad.
      {s.write("open.txt", "level Open\nchance 5\n 4 |00000000000000000000|\n20 |......777777........|\n"),
       ""},
      // A shelf of unbreakable bricks from wall to wall, one brick above it: no ball gets there, and that
      // is what the level is refused for, not a ball circling over the shelf.
      {s.write("shelf.txt", "level Shelf\nchance 5\n 2 |........00..........|\n20 |66666666666666666666|\n"
                            "30 |00000000000000000000|\n"),
       ":3: error: level 1 cannot be finished: the brick at column 8, row 2 is closed in"},
      // Balls circle in the channel under the top wall, but those the stall rule splits off them fall out.
      {s.write("channel.txt",
               "level Channel\nchance 5\n 0 |00..................|\n 6 |66....66666666....66|\n"),
       ""},
      // A fast ball cuts into the corner of an unbreakable brick for a frame and bounces out again.
      {s.write("block.txt", "level Block\nchance 5\n 0 |00..................|\nbrick 9 20 6\n"), ""},
  };
  for (const auto &c : cases) {
    // The cases share a folder, so each output is named after its source: open.txt gives open.DAT.
    // With one common name, the file rightly made for open.txt would still be there when the
    // refused shelf.txt is checked for having left none.
    const std::string out = s.at(std::filesystem::path(c.src).stem().string() + ".DAT");
    ran r = assets({"compile-levels", c.src, out});
    // An empty `refused` marks a level that must compile, and the checks on the message are
    // skipped for it.
    if (c.refused.empty()) {
      EXPECT_EQ(r.status, 0) << c.src << r.output;
      continue;
    }
    EXPECT_EQ(r.status, 1) << c.src << r.output;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.src;
    // The path and the start of the message are searched for as one string, so the line, the level
    // and the reason must belong to the same message.
    EXPECT_NE(r.output.find(c.src + c.refused), std::string::npos) << r.output;
    // The shelf level is refused for a brick that is closed in, so no loop is described and the
    // phrases below would not be found.
    if (c.refused.find("may never end") == std::string::npos) continue;
    // Where it runs and the brick it never reaches.
    EXPECT_NE(r.output.find(" loops for ever, every "), std::string::npos) << r.output;
    // The phrase stops just before the brick's column, as the numbers depend on the level. The
    // level_prover test reads them from the message and plays the loop in the game's own code.
    EXPECT_NE(r.output.find("never down to the pad nor onto a breakable brick (the one at column "),
              std::string::npos)
        << r.output;
  }
}

TEST(asset_errors, damaged_data_files_are_refused_when_decompiled) {
  // The sizes follow from the formats. A picture is 2 bytes of size and one byte a pixel: 2 + 5 *
  // 5 = 27. A font is 2 bytes, 256 glyphs of one bit a pixel and a closing zero: 2 + 256 * 9 / 8 +
  // 1 = 291 for cells of 3 x 3.
  const struct {
    const char *command, *name;
    bytes file;
    // Levels, bricks and bytes count from 0 here, whereas the level compiler calls the first level
    // 1. In {2, 0, 5} level 0 takes bytes 1 and 2, so level 1 would start at byte 3, where the
    // file ends. In {1, 2, 5, 0, 0, 0} brick 0 takes bytes 3 to 5 and brick 1 is missing from byte
    // 6 on.
    const char *what;
  } cases[] = {
      {"decompile-picture", "a.pic", {5, 5, 1}, "a 5 x 5 picture is 27 bytes, the file has 3"},
      {"decompile-picture", "a.pic", {1, 1, 7, 7}, "a 1 x 1 picture is 3 bytes, the file has 4"},
      {"decompile-picture", "a.pic", {9}, "too short for a picture header"},
      {"decompile-font",
       "A.BLF",
       {3, 3},
       "a font of 3 x 3 cells is 291 bytes ending in a zero byte; the file has 2"},
      {"decompile-levels", "L.DAT", {}, "the file is empty"},
      {"decompile-levels",
       "L.DAT",
       {2, 0, 5},
       "level 1 at byte 3: the file ends before the level's brick count"},
      {"decompile-levels",
       "L.DAT",
       {1, 2, 5, 0, 0, 0},
       "level 0 at byte 6: the file ends inside brick 1 of 2"},
      {"decompile-levels", "L.DAT", {1, 0, 5, 9}, "1 bytes follow the last level"},
      // What the game refuses.
      {"decompile-levels", "L.DAT", level_file(128, 0), "level count 128 at byte 0 is more than 127"},
      {"decompile-levels", "L.DAT", level_file(1, 201),
       "level 0 at byte 1: brick count 201 is more than 200"},
      {"decompile-levels", "L.DAT", {1, 0, 0}, "level 0 at byte 2: capsule chance 0 (must be 1 to 255)"},
      {"decompile-levels",
       "L.DAT",
       {1, 1, 5, 0, 0, 10},
       "level 0 at byte 5: brick 0 has type 10 (must be 0 to 9)"},
  };
  for (const auto &c : cases) {
    scratch s;
    std::string in = s.write(c.name, c.file);
    ran r = assets({c.command, in, s.at("out.txt")});
    EXPECT_EQ(r.status, 1) << c.what;
    // A data file has no lines, so the path is followed directly by "error:" and the place is
    // given as a byte in the text. The phrase must come right after that, so here it is the start
    // of the message.
    EXPECT_NE(r.output.find(in + ": error: " + c.what), std::string::npos) << c.what << "\n" << r.output;
  }
}

TEST(asset_errors, every_command_that_reads_the_levels_refuses_what_the_game_refuses) {
  scratch s;
  // 201 bricks are one more than allowed. They also lie on top of each other, but it is the count
  // that has to be reported.
  s.write("data/LEVELS.DAT", level_file(1, 201));
  const std::string data = s.at("data"), fault = "level 0 at byte 1: brick count 201 is more than 200";
  // Each command is a list of its own because the number of arguments differs: "check" takes only
  // the folder, "sheet" a kind, the folder and an output.
  const std::vector<std::string> commands[] = {
      {"decompile-levels", data + "/LEVELS.DAT", s.at("levels.txt")},
      {"check", data},
      {"sheet", "levels", data, s.at("levels.png")},
  };
  for (const auto &c : commands) {
    ran r = assets(c);
    EXPECT_EQ(r.status, 1) << c[0];
    // Only the text of the fault is asked for, not what precedes it, so one string does for all
    // three commands. Other complaints may stand beside it, for instance from "check", whose
    // folder holds nothing but the levels.
    EXPECT_NE(r.output.find(fault), std::string::npos) << c[0] << "\n" << r.output;
  }
  // Two of the commands name an output, and neither may have written it after refusing the levels.
  EXPECT_FALSE(std::filesystem::exists(s.at("levels.txt")));
  EXPECT_FALSE(std::filesystem::exists(s.at("levels.png")));
}

} // namespace
