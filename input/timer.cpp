// The BIOS tick, the timer rate, the random generator and small numeric helpers.
#include "input/timer.h"

#include "pc/pc.h"

// The generator's state; unseeded it runs as if seeded with 1.
static uint32_t randstate = 1;

uint16_t peek(uint16_t segment, uint16_t offset) {
  // The BIOS data area's tick count is the one word of real memory the game reads; every other address
  // reads 0. The same byte reached through another segment (0000:046C) answers too.
  const uint32_t address = uint32_t{segment} * 16 + offset;
  if (address == 0x0040u * 16 + 0x006C) return static_cast<uint16_t>(bios_ticks() & 0xFFFF);
  return 0;
}

uint16_t counter() {
  return peek(0x0040, 0x006C);
}

void set_count_rate(int16_t rate) {
  // 19 a second is the slowest rate whose divisor fits in 16 bits.
  if (rate < 19) rate = 19;
  pit_setdivisor(static_cast<uint16_t>(1193180 / rate));
}

void randomize() {
  srnd(static_cast<uint32_t>(dos_time() & 0xFFFF));
}

void srnd(uint32_t seed) {
  randstate = seed;
}

int16_t rnd() {
  randstate = randstate * 22695477u + 1u;
  return static_cast<int16_t>((randstate >> 16) & 0x7FFF);
}

int8_t sgn(int16_t val) {
  return static_cast<int8_t>((val > 0) - (val < 0));
}

// -32768 stays -32768, as in 16-bit arithmetic.
int16_t abs(int16_t val) {
  return static_cast<int16_t>(val < 0 ? -val : val);
}
