// The level file LEVELS.DAT as bytes: the level count, then level after level its brick count, its
// capsule chance and three bytes a brick (column, row, type), with no index. The one reader, with the
// game's limits, for the game, its start-up check and the asset compiler. Reads only the bytes it is
// given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/state.h" // maxbricks

// The count is kept in a signed byte; brick types are 0 to 9.
constexpr int maxlevels = 127, maxbricktype = 9;
// The longest file that means anything: the count and 127 levels of 200 bricks. Bytes past the levels
// counted are never read.
constexpr std::size_t levelfilesize = 1 + maxlevels * (2 + 3 * maxbricks);

// One brick as the file holds it: its place on the level grid (geometry.h) and its type.
struct levelbrick {
  uint8_t column, row, type;
};
// One level as the file holds it.
struct levelrecord {
  int numbricks;
  int chance; // one broken brick in this many starts a capsule
  levelbrick bricks[maxbricks];
};

// The bytes of a level file and how many of them have been read.
struct levelreader {
  const unsigned char *bytes;
  std::size_t size, at;
};

// The level count at byte 0. False, with what is wrong in `why`, for an empty file or a count over 127.
bool read_level_count(levelreader &in, int &count, std::string &why);
// Level n (from 0), read from in.at on. False, with the level, the byte and what is wrong in `why`, when
// the level is cut short or holds more than 200 bricks, a capsule chance of 0 or a type above 9.
bool read_level(levelreader &in, int n, levelrecord &lv, std::string &why);
