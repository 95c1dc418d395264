// The level file's reader.
#include "game/levelfile.h"

// Decodes the level file front to back through one shared cursor, in.at, which must stand just
// past the count before level 0 is read. A level's start is known only once the levels before it
// are read: with 2 bricks in level 0 (2 + 2 * 3 = 8 bytes), level 1 starts at byte 9.
bool read_level_count(levelreader &in, int &count, std::string &why) {
  if (in.at >= in.size) {
    why = "the file is empty (it must start with the level count)";
    return false;
  }
  count = in.bytes[in.at++];
  if (count > maxlevels) {
    why = "level count " + std::to_string(count) + " at byte 0 is more than " + std::to_string(maxlevels);
    return false;
  }
  return true;
}

// Fills lv as the bytes arrive, so after a false return it can hold a mix of this level and an
// earlier one; load_level copies from it only on success.
bool read_level(levelreader &in, int n, levelrecord &lv, std::string &why) {
  auto byte = [&](int &v) {
    if (in.at >= in.size) return false;
    v = in.bytes[in.at++];
    return true;
  };
  auto fault = [&](const std::string &what, std::size_t at) {
    why = "level " + std::to_string(n) + " at byte " + std::to_string(at) + ": " + what;
    return false;
  };
  if (!byte(lv.numbricks)) return fault("the file ends before the level's brick count", in.at);
  // Must come before the brick loop, as it keeps m inside lv.bricks. The byte is already consumed,
  // so its offset is in.at - 1.
  if (lv.numbricks > maxbricks)
    return fault("brick count " + std::to_string(lv.numbricks) + " is more than " + std::to_string(maxbricks),
                 in.at - 1);
  if (!byte(lv.chance)) return fault("the file ends before the level's capsule chance", in.at);
  if (lv.chance < 1) return fault("capsule chance 0 (must be 1 to 255)", in.at - 1);
  for (int m = 0; m < lv.numbricks; m++) {
    int c, r, t;
    if (!byte(c) || !byte(r) || !byte(t))
      return fault("the file ends inside brick " + std::to_string(m) + " of " + std::to_string(lv.numbricks),
                   in.at);
    if (t > maxbricktype)
      return fault("brick " + std::to_string(m) + " has type " + std::to_string(t) + " (must be 0 to 9)",
                   in.at - 1);
    lv.bricks[m] = {static_cast<uint8_t>(c), static_cast<uint8_t>(r), static_cast<uint8_t>(t)};
  }
  return true;
}
