// The saver writes a set back as its player wrote it: an untouched set comes back byte for byte, an
// edited one changes only the lines of what changed, every comment stays with what it stood by, and
// what it writes reads back as the levels it was given.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "sets/levelsave.h"

namespace {

// Checks save_levels by round trips: a set's text is parsed, its levels are edited or left alone,
// and the saver gets the old text with those levels and gives the new text. parse turns a reader
// fault into a test failure that shows the text, yet still returns what was read. One test leaves
// real sets untouched, one runs a table of small edits against exact expected text, and one starts
// from a text without levels. Where levels were edited or built here, the output is parsed again
// and summary compares the two sides.
std::vector<levelrec> parse(const std::string &text) {
  std::vector<levelrec> levels;
  diagclass d;
  EXPECT_TRUE(parse_levels("set.txt", text, levels, d)) << (d.errors.empty() ? "" : d.errors[0]) << "\n"
                                                        << text;
  return levels;
}

// The levels as the game would have them: titles, chances and bricks in order.
std::string summary(const std::vector<levelrec> &levels) {
  // Of a brick only column, row and type go in, so a difference in its last two fields goes
  // unseen, while a changed order of bricks shows. Level Two of the set below gives "[Two] 9:
  // 0,10,0 18,10,0".
  std::string s;
  for (const levelrec &lev : levels) {
    s += "[" + lev.title + "] " + std::to_string(lev.chance) + ":";
    for (const brickrec &b : lev.bricks)
      s += " " + std::to_string(b.c) + "," + std::to_string(b.r) + "," + std::to_string(b.t);
    s += "\n";
  }
  return s;
}

TEST(level_saver, an_untouched_set_comes_back_byte_for_byte) {
  const std::string folder = std::string(TIPTOO_SOURCE_DIR) + "/assets/levels";
  std::string all;
  for (const auto &f : std::filesystem::directory_iterator(folder)) {
    // Binary mode keeps the line ends as they are on disk, which the byte for byte comparison
    // needs.
    std::ifstream in(f.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(save_levels(text.str(), parse(text.str())), text.str()) << f.path();
    // The added newline keeps a file that ends without one from running its last line into the
    // next file's first. The folder's listing order does not matter, since the joined text is
    // compared with itself.
    all += text.str() + "\n";
  }
  // every shipped level in one file, as a player's set of many levels is
  EXPECT_EQ(save_levels(all, parse(all)), all);
}

// A brick fills two cells, so row 4 holds bricks at columns 2, 4, 10 and 12, and row 8 at 4, 6, 8
// and 10. The edits below count on the resulting indices: 0 to 3 are the lid, 4 to 7 the row under
// it.
const char set_of_two[] = "# My set.\n"
                          "\n"
                          "# The first: a lid over a row.\n"
                          "level One\n"
                          "chance 4   # often\n"
                          "#  |01234567890123456789|\n"
                          " 4 |..3333....3333......|    # the lid\n"
                          "# under the lid\n"
                          " 8 |....22222222........|\n"
                          "\n"
                          "# The second.\n"
                          "level Two\n"
                          "chance 9\n"
                          "10 |00................00|\n";

struct savecase {
  const char *name;
  // Changes the parsed levels in place, which is why the loop below parses them afresh for each
  // run.
  std::function<void(std::vector<levelrec> &)> edit;
  const char *expected;
};

TEST(level_saver, an_edit_rewrites_only_its_own_lines) {
  const std::string original = set_of_two;
  const savecase cases[] = {
      {"a brick added on a new row goes above the comment of the row below it",
       [](auto &l) {
         // Index 4 is the first brick of row 8, so a brick at row 6 put before it keeps the list
         // in grid order. Out of that order the level would be written as brick lines, as in the
         // last case.
         l[0].bricks.insert(l[0].bricks.begin() + 4, {0, 6, 5, "", 0});
       },
       "# My set.\n\n# The first: a lid over a row.\nlevel One\nchance 4   # often\n#  "
       "|01234567890123456789|\n"
       " 4 |..3333....3333......|    # the lid\n"
       " 6 |55..................|\n"
       "# under the lid\n"
       " 8 |....22222222........|\n\n# The second.\nlevel Two\nchance 9\n10 |00................00|\n"},
      {"a brick erased rewrites its row and keeps the others as written",
       [](auto &l) { l[0].bricks.erase(l[0].bricks.begin() + 4); },
       "# My set.\n\n# The first: a lid over a row.\nlevel One\nchance 4   # often\n#  "
       "|01234567890123456789|\n"
       " 4 |..3333....3333......|    # the lid\n"
       "# under the lid\n"
       " 8 |......222222........|\n\n# The second.\nlevel Two\nchance 9\n10 |00................00|\n"},
      {"a new title and chance keep the chance line's comment",
       [](auto &l) { l[0].title = "Lid", l[0].chance = 6; },
       "# My set.\n\n# The first: a lid over a row.\nlevel Lid\nchance 6 # often\n#  |01234567890123456789|\n"
       " 4 |..3333....3333......|    # the lid\n# under the lid\n 8 |....22222222........|\n\n"
       "# The second.\nlevel Two\nchance 9\n10 |00................00|\n"},
      {"reordered levels take their comments along; the header stays first",
       [](auto &l) { std::swap(l[0], l[1]); },
       "# My set.\n\n# The second.\nlevel Two\nchance 9\n10 |00................00|\n\n"
       "# The first: a lid over a row.\nlevel One\nchance 4   # often\n#  |01234567890123456789|\n"
       " 4 |..3333....3333......|    # the lid\n# under the lid\n 8 |....22222222........|\n\n"},
      {"a removed level takes its comments with it", [](auto &l) { l.erase(l.begin()); },
       "# My set.\n\n# The second.\nlevel Two\nchance 9\n10 |00................00|\n"},
      {"a new level is written whole after the others",
       [](auto &l) {
         levelrec lev;
         // Both bricks lie on row 0, at columns 2 and 4, so they share one line: two empty cells,
         // then 66 and 77.
         lev.title = "Three", lev.chance = 5, lev.bricks = {{2, 0, 6, "", 0}, {4, 0, 7, "", 0}};
         l.push_back(lev);
       },
       "# My set.\n\n# The first: a lid over a row.\nlevel One\nchance 4   # often\n#  "
       "|01234567890123456789|\n"
       " 4 |..3333....3333......|    # the lid\n# under the lid\n 8 |....22222222........|\n\n"
       "# The second.\nlevel Two\nchance 9\n10 |00................00|\n\n"
       "level Three\nchance 5\n#  |01234567890123456789|\n 0 |..6677..............|\n"},
      {"a level whose bricks left grid order is written brick by brick, in its order",
       [](auto &l) { std::swap(l[1].bricks[0], l[1].bricks[1]); },
       "# My set.\n\n# The first: a lid over a row.\nlevel One\nchance 4   # often\n#  "
       "|01234567890123456789|\n"
       " 4 |..3333....3333......|    # the lid\n# under the lid\n 8 |....22222222........|\n\n"
       "# The second.\nlevel Two\nchance 9\nbrick 18 10 0\nbrick 0 10 0\n"},
  };
  // each edit also on the same file written with CR LF line ends, which it keeps
  auto crlf = [](std::string t) {
    // The insert moves the newline to i + 1, so the search goes on at i + 2; from i + 1 it would
    // find the same newline again without end. "a\nb" is found at 1, becomes "a\r\nb", and the
    // search resumes at the b.
    for (size_t i = 0; (i = t.find('\n', i)) != std::string::npos; i += 2) t.insert(i, "\r");
    return t;
  };
  for (const savecase &c : cases)
    for (bool windows : {false, true}) {
      const std::string from = windows ? crlf(original) : original;
      std::vector<levelrec> levels = parse(from);
      c.edit(levels);
      std::string saved = save_levels(from, levels);
      EXPECT_EQ(saved, windows ? crlf(c.expected) : c.expected) << c.name << (windows ? " (CR LF)" : "");
      // The exact text could match and still read back wrongly, so the levels are compared too;
      // for the swapped bricks this proves that column 18 still comes before column 0.
      EXPECT_EQ(summary(parse(saved)), summary(levels)) << c.name;
    }
}

TEST(level_saver, a_set_without_levels_gets_a_header) {
  levelrec lev;
  // Column 18 is the last that fits, as the brick covers cells 18 and 19 of 20. Rows 0 and 37
  // cover both the padded and the two-digit row number.
  lev.title = "First", lev.chance = 3, lev.bricks = {{0, 0, 0, "", 0}, {18, 37, 9, "", 0}};
  std::string saved = save_levels("", {lev});
  // A search backwards from position 0 can match only at the very start, so this asks whether the
  // text begins with the header.
  EXPECT_EQ(saved.rfind("# Tiptoo! levels.", 0), 0u) << saved;
  EXPECT_NE(saved.find("\nlevel First\nchance 3\n#  |01234567890123456789|\n 0 |00..................|\n"
                       "37 |..................99|\n"),
            std::string::npos)
      << saved;
  EXPECT_EQ(summary(parse(saved)), summary({lev}));
  // a file of the player's notes and no level yet keeps the notes as its header
  EXPECT_EQ(
      save_levels("# Notes for a set.\n", {lev}),
      "# Notes for a set.\n\nlevel First\nchance 3\n#  |01234567890123456789|\n 0 |00..................|\n"
      "37 |..................99|\n");
}

} // namespace
