// Picture records and PIC files: loading, saving, screen capture, drawing in every draw mode and
// restoring the screen from a tiled background picture. Writes only vmem and the caller's buffers.
//
// A picture record is a byte buffer: byte 0 width, byte 1 height, then width x height palette indices
// row by row. Colour 0 is transparent. The buffer belongs to the caller, who says how big it is.
//
// The drawing routines are not told how big a buffer is: they trust its header. So the header is only
// ever written by the routines that know the capacity. `loadpic` refuses a file whose picture would
// not fit: it returns false and leaves a 0 x 0 header, which every routine draws as nothing, so a
// 98-byte brick buffer whose file says 200 x 200 can never make `put` read 40,000 bytes. `get` stores
// exactly 2 + width x height bytes and nothing more. A buffer that holds what its header says is safe
// in every routine here.
#pragma once

#include <cstdint>

// A picture record's width and height. Most of the game, erasepic and touching read them as signed
// bytes, as the original does (a side over 127 reads negative); put, get, erase and the screens read
// them unsigned. Each caller keeps the reading it always had.
inline int picwidth_signed(const unsigned char *p) {
  return static_cast<int8_t>(p[0]);
}
inline int picheight_signed(const unsigned char *p) {
  return static_cast<int8_t>(p[1]);
}
inline int picwidth_unsigned(const unsigned char *p) {
  return p[0];
}
inline int picheight_unsigned(const unsigned char *p) {
  return p[1];
}

// How erasepic and touching take a picture: its whole rectangle, or only its non-zero pixels (any
// value other than 0 does the same).
enum : int8_t { by_rectangle = 0, by_shape = 1 };

// Loads a PIC file into `image`, which holds `arraysize` bytes; pictures up to 255 x 255.
// Returns false, with the reason in picerror(), when:
//  - the file cannot be opened: the buffer is untouched;
//  - the buffer is under 2 bytes: it is untouched;
//  - the file is shorter than 2 bytes, or its picture needs more than `arraysize`: the header is left
//    at 0 x 0 and no pixel is written;
//  - the file ends before the pixels do: the pixels read are in place, the rest of the buffer is as it
//    was (the original loaded such a file without a word).
// Bytes after the picture in a longer file are not read.
bool loadpic(unsigned char *image, int16_t arraysize, const char *filename);
// Writes the picture, at most `arraysize` bytes of it. Returns false when the file cannot be written.
bool savepic(const unsigned char *image, int16_t arraysize, const char *filename);
// Why the last loadpic or savepic returned false, to follow the file name in a message
// ("cannot be opened", "is shorter than its header says", ...).
const char *picerror();
// Bytes a picture record claims (2 + width x height, header read unsigned).
int picsize(const unsigned char *picture);
// The screen rectangle (corners in any order) into `picture`; 0 outside the screen. A side longer than
// 255 is cut to 255 from the top-left corner, so exactly picsize(picture) bytes are written.
void get(int x1, int y1, int x2, int y2, unsigned char *picture);
// Draws the picture with its top-left pixel at (x1, y1) in draw mode 0 to 6 (any other: nothing),
// clipped pixel by pixel at the screen's edges. Width and height read unsigned.
void put(int x1, int y1, const unsigned char *picture, int16_t mode);
// Restores the background under `pic` standing at (x1, y1), by_rectangle or by_shape. Sizes of both
// pictures read as signed bytes, as the original does: a picture or tile over 127 pixels in either
// direction restores nothing.
void erasepic(int x1, int y1, const unsigned char *pic, const unsigned char *backg, int8_t mode);
// Restores a rectangle (corners in any order, clamped onto the screen) from the tile `pic` shifted by
// the offsets; a tile of width or height 0 restores nothing.
void erase(int x1, int y1, int x2, int y2, int xoffset, int yoffset, const unsigned char *pic);
