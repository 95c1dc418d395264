// Every data file the game reads, with the buffer it is loaded into: what the compiler checks sources
// against. Reads and writes nothing.
#pragma once

#include <string>

enum class slotkind { picfile, fontfile, levelfile };

// One data file the game names. For a picture `capacity` is the smallest buffer the game loads it into
// (the picture may hold capacity - 2 pixels); `width`/`height`, when not 0, are the only size that fits
// the game's geometry. For a font they are the cell size (exact, or at most with `at_most`).
struct slotclass {
  const char *name;
  slotkind kind;
  int capacity;
  int width, height;
  bool at_most;
  const char *what;
};

extern const slotclass slots[];
extern const int numslots;

// The slot of a data file name, letter case ignored; nullptr for a name the game never reads.
const slotclass *find_slot(const std::string &name);
// Lower-case copy, for comparing file names as the game does.
std::string lower(std::string s);
