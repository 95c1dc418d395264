// Font sources (one block of '#' and '.' rows per character code) to glyph cells and back. Pure text
// and bytes: files are read and written by the caller.
#pragma once

#include <string>
#include <vector>

#include "sets/text.h"

// A font as cells: `ink` holds 256 glyphs of w x h bytes, 1 for ink and 0 for clear, code 0 first.
struct fontsource {
  int w = 0, h = 0;
  std::vector<unsigned char> ink;
};

bool parse_font(const std::string &file, const std::string &text, fontsource &f, diagclass &d);
// Checks the cell size against the slot of the data file `dataname` (an unknown name warns only).
bool check_font_slot(const std::string &file, const std::string &dataname, const fontsource &f, diagclass &d);
// The canonical source: the "font" line, then every code with ink, in code order.
std::string write_font(const fontsource &f);
