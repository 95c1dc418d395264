// Finding a data file of the game's table (game/datafiles.h) by name, as the game matches names: what
// the compiler checks sources against. Reads and writes nothing.
#pragma once

#include <string>

#include "game/datafiles.h"

// The slot of a data file name, letter case ignored; nullptr for a name the game never reads.
const slotclass *find_slot(const std::string &name);
// Lower-case copy, for comparing file names as the game does.
std::string lower(std::string s);
