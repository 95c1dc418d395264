// The BIOS tick, the timer rate, the random generator and small numeric helpers.
#pragma once

#include <cstdint>

// The low word of the BIOS tick count; a change starts a frame.
uint16_t counter();
void set_count_rate(int16_t rate);
// Seeds the random generator from the low 16 bits of the calendar time.
void randomize();
// The generator: the classic 15-bit linear congruential one, values 0 to 32,767, the same sequence on
// every host; unseeded it runs as if seeded with 1.
void srnd(uint32_t seed);
int16_t rnd();
int8_t sgn(int16_t val);
int16_t abs(int16_t val);
// The word at a real-mode address; only the BIOS tick count (0040:006C) exists on our PC.
uint16_t peek(uint16_t segment, uint16_t offset);
