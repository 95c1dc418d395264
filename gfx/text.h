// Text in the current font: one glyph per byte, control characters 8, 9, 10, 11 and 13 move the pen.
#pragma once

#include <cstdint>

void putfont(int x1, int y1, uint8_t picnum, uint8_t colour, int8_t mode);
void drawtext(int x, int y, const char *string, uint8_t colour, int8_t mode);
