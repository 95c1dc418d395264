// The game's state as text lines for the headless runner: every game global by name, then the balls in
// play, the standing bricks and the shots. Reads the game state only.
#pragma once

#include <cstdio>

void write_state(std::FILE *out);
