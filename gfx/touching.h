// The pixel-overlap test between two pictures at screen positions; it never reads the screen.
#pragma once

#include <cstdint>

// 1 when the pictures touch: mode 0 their rectangles overlap or meet, any other mode they share a
// point where both are opaque.
int8_t touching(int16_t x1, int16_t y1, const unsigned char *pic1, int16_t x2, int16_t y2,
                const unsigned char *pic2, int8_t mode);
