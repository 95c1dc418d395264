// The opening screen: the six letters of the title falling and bouncing across the screen in XOR.
// Reads only the tick counter; leaves the screen as it found it.
#pragma once

#include <cstdint>

// Plays the animation until the last letter has left the screen on the left.
void opscreen();
// One frame of a letter's flight: gravity once it is on the screen, a bounce off the bottom edge for a
// letter `ypicsize` high, then the move.
void opening_fly(int16_t &x, int16_t &y, int16_t &xi, int16_t &yi, int16_t ypicsize);
