// One game of the difficulty curve, played in this process on the headless PC: the game's own loop,
// with a bot at the mouse that looks at every frame and answers through the PC's input entry. The
// autopilot also checks every frame that the playfield's frame and the pad are drawn whole.
#pragma once

#include <cstdint>
#include <string>

constexpr int curve_maxlevels = 128;

// Where a frame was first found damaged in a level.
struct damage {
  uint32_t frame; // of the level, from its first
  int16_t x, y;
  uint8_t got, want; // the pixel's colour and the one it should have
  char what;         // 'f' the frame's rings, 'p' the pad
};

struct levelresult {
  enum : uint8_t { unplayed, finished, capped, ended } outcome; // ended: the game's last life was lost here
  uint8_t lives_lost;
  uint32_t ticks;   // from the level's first frame to its end
  uint32_t damaged; // frames found damaged
  damage first;
};

struct gameresult {
  levelresult level[curve_maxlevels];
};

struct gameplan {
  bool exact;         // the autopilot, not the bot
  uint64_t seed;      // the bot's
  int wait_s;         // seconds at the menu first, which choose the game's own random numbers
  uint32_t cap_ticks; // a level still standing after this long is ended with Tab and counted capped
  std::string levels; // the bytes of the LEVELS.DAT the game plays, from its first level
};

// Points the PC at the data folder with the bot's backend and checks the data files there; the fault
// as the game would report it, or "".
std::string curve_setup(const std::string &datadir);
// Plays one game (a process plays one: the game's state is not made to start afresh twice).
void play_curve_game(const gameplan &plan, gameresult &result);
