// A player's own level set: one level source, or a folder of them, compiled when it is loaded into the
// bytes the game reads in place of LEVELS.DAT, with the name and hash its score table and its
// recordings go by. Reads files only; the program's entry (or the page, from text) hands the result
// to the PC.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sets/text.h"

// One level source as read: the name its messages give, and its text.
struct levelsource {
  std::string file;
  std::string text;
};

struct levelset {
  std::string name;  // a bare name of letters, digits, '-' and '_', from the file's or the folder's
  std::string bytes; // what the game reads as LEVELS.DAT
  uint64_t hash = 0; // FNV-1a over the bytes: the same levels, the same hash
  std::string table; // its score table in the save folder: "<name>-<8 hexadecimal digits>.hscr"
};

// Compiles the sources, in their order, into a set called after `name` (a file or folder name, made
// bare here); false with every problem in `d` as "file:line: error: what", and `set` left alone. The
// linter checks all but the proof that no ball loops for ever (sets/levelloops.h).
bool compile_levelset(const std::string &name, const std::vector<levelsource> &sources, levelset &set,
                      diagclass &d);
// The same for the level source at `path`, or every *.txt in the folder at `path` in name order.
bool read_levelset(const std::string &path, levelset &set, diagclass &d);
