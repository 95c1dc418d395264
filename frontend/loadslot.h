// Loading a screen's picture into its fixed buffer, refusing what would not fit. Touches only the
// buffer it is given.
#pragma once

#include <cstdint>

// Loads the picture into `image` (capacity `arraysize`). A missing file, or one whose header claims
// more than the buffer holds, leaves an empty 0 x 0 picture, so that neither drawing it nor saving the
// screen under it (the under-buffers have the same capacity) can go past a buffer; a file cut short
// keeps the pixels it has, the rest clear. Either way the file's name and what is wrong go to stderr.
void loadslot(unsigned char *image, int16_t arraysize, const char *filename);
