// Picture records and PIC files: loading, saving, screen capture, drawing in every draw mode and
// restoring the screen from a tiled background picture.
//
// A picture record is a byte buffer: byte 0 width, byte 1 height, then width x height palette indices
// row by row. Colour 0 is transparent. The buffer belongs to the caller, who says how big it is.
#pragma once

#include <cstdint>

// Fills at most `arraysize` bytes of `image` from the file; a short file leaves the rest as it was.
// Returns false when the file cannot be opened (the buffer is then untouched).
bool loadpic(unsigned char *image, int16_t arraysize, const char *filename);
// Writes the picture, at most `arraysize` bytes of it. Returns false when the file cannot be written.
bool savepic(const unsigned char *image, int16_t arraysize, const char *filename);
// Bytes a picture record claims (2 + width x height, header read unsigned).
int picsize(const unsigned char *picture);
// The screen rectangle (corners in any order, at most 255 x 255) into `picture`; 0 outside the screen.
void get(int16_t x1, int16_t y1, int16_t x2, int16_t y2, unsigned char *picture);
void put(int16_t x1, int16_t y1, const unsigned char *picture, int16_t mode);
// Restores the background under `pic` standing at (x1, y1): mode 0 the whole rectangle, any other
// value only under its non-zero pixels.
void erasepic(int16_t x1, int16_t y1, const unsigned char *pic, const unsigned char *backg, int8_t mode);
// Restores a rectangle (corners in any order, clamped) from the tile `pic` shifted by the offsets.
void erase(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t xoffset, int16_t yoffset,
           const unsigned char *pic);
