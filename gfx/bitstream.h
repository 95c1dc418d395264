// The bit stream of the font files: bits packed eight to a byte, the first in bit 7.
#pragma once

#include <cstdint>
#include <cstdio>

// Appends one bit (0 or not 0); -1 closes the stream, padding the last byte with 0 bits (a whole zero
// byte when nothing is pending).
void writebit(std::FILE *fout, int8_t bitval);
// The next bit, 0 or 1; past the end of the file eight 1 bits, then -1.
int8_t readbit(std::FILE *fin);
