// PNG files of the frame buffer for the headless runner's shots: 8-bit indexed, the palette as given.
#pragma once

#include <string>

// Writes a width x height picture of palette indices with a 256-entry palette of 8-bit RGB to `path`;
// false with the reason in `why` when it cannot.
bool png_write(const std::string &path, const unsigned char *pixels, int width, int height,
               const unsigned char palette[256][3], std::string &why);
