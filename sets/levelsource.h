// The level sources: the text form of LEVELS.DAT, its checks (the level linter) and the file's bytes.
// Pure text and bytes: files are read and written by the caller.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "sets/text.h"

// The lowest row of the level grid (game/geometry.h) we allow: below it the pad needs the room.
constexpr int lastbrickrow = 37;

struct brickrec {
  int c = 0, r = 0, t = 0;
  std::string file;
  int line = 0;
};

struct levelrec {
  int chance = -1; // -1: no "chance" line
  std::vector<brickrec> bricks;
  std::string title;
  std::string file;
  int line = 0;
  int chance_line = 0;
};

// Appends the levels of one source to `levels`.
bool parse_levels(const std::string &file, const std::string &text, std::vector<levelrec> &levels,
                  diagclass &d);
// Every check that makes a level playable: counts, capsule chance, types, the playfield, overlaps,
// bricks that no ball can reach and balls that can loop for ever (sets/levelloops.h, which writes the
// game's ball and brick globals while it works). Without `prove`, all but the last: the editor lints at
// every change and proves only once the player rests.
bool lint_levels(const std::vector<levelrec> &levels, const std::string &file, diagclass &d,
                 bool prove = true);
// The bricks of one level that no ball can ever reach (indices into its bricks).
std::vector<int> enclosed_bricks(const levelrec &level);

std::vector<unsigned char> encode_levels(const std::vector<levelrec> &levels);
// Reads LEVELS.DAT bytes with the game's reader, and so its limits; false with `why` for what the game
// would refuse, and for bytes after the last level.
bool decode_levels(const std::vector<unsigned char> &bytes, std::vector<levelrec> &levels, std::string &why);
// The canonical source of the levels.
std::string write_levels(const std::vector<levelrec> &levels);
// One level's bricks as the canonical source writes them, each line with its row: grid lines when the
// bricks stand in grid order, otherwise "brick" lines in their own order.
std::vector<std::pair<int, std::string>> brick_lines(const levelrec &lev);
// The proof that the level can end (sets/levelloops.h) on its bricks as the game loads them; writes the
// game's ball and brick globals while it works.
// `go_on` as find_ball_loop takes it.
struct ballloop;
ballloop find_level_loop(const levelrec &lev, const std::function<bool()> &go_on = {});
