// The pixel-overlap test between two pictures at screen positions; it never reads the screen.
#pragma once

#include <cstdint>

#include "gfx/picture.h" // by_rectangle, by_shape

// 1 when the pictures touch: by_rectangle when their rectangles overlap or meet, by_shape when they
// share a point where both are opaque.
int8_t touching(int x1, int y1, const unsigned char *pic1, int x2, int y2, const unsigned char *pic2,
                int8_t mode);
