// The bit stream of the font files: one writer and one reader, each with state shared by every file.
#include "gfx/bitstream.h"

// The writer's pending bits, in the order written.
static uint8_t bit[8];
static uint8_t numbits = 0;
// The reader's current byte with the bits already delivered removed, and how many it has left. Not
// reset between files: a font's bit count is always a whole number of bytes, so it stays in step.
static uint8_t byte = 0;
static uint8_t bitsleft = 0;

void writebit(std::FILE *fout, int8_t bitval) {
  if (bitval == -1) {
    // Closing pads with 0 bits; with nothing pending that is a whole zero byte.
    do bit[numbits++] = 0;
    while (numbits < 8);
  } else {
    bit[numbits++] = bitval != 0 ? 1 : 0;
  }
  if (numbits == 8) {
    int value = 0;
    for (int i = 0; i < 8; ++i) value = value << 1 | bit[i];
    std::fputc(value, fout);
    numbits = 0;
  }
}

int8_t readbit(std::FILE *fin) {
  if (bitsleft == 0) {
    if (feof_unlocked(fin)) return -1; // the program has one thread: the stream needs no lock
    // At the end of the file the read gives -1, whose low byte supplies eight 1 bits.
    byte = static_cast<uint8_t>(std::fgetc(fin));
    bitsleft = 8;
  }
  --bitsleft;
  const unsigned power = 1u << bitsleft;
  if (byte >= power) {
    byte = static_cast<uint8_t>(byte - power);
    return 1;
  }
  return 0;
}
