// PNG files of 8-bit indexed pictures, the frame buffer's form, with the palette as given.
#pragma once

#include <string>

// Writes a width x height picture of palette indices with a 256-entry palette of 8-bit RGB to `path`;
// false with the reason in `why` when it cannot. Pixels of the index `transparent` (0-255) are fully
// transparent; -1 keeps every pixel opaque.
bool png_write(const std::string &path, const unsigned char *pixels, int width, int height,
               const unsigned char palette[256][3], std::string &why, int transparent = -1);
