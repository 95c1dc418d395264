// Loading a picture into its fixed buffer, with the checks that it fits.
#include "frontend/loadslot.h"

#include "gfx/picture.h"

#include <cstdio>
#include <cstring>

void loadslot(unsigned char *image, int16_t arraysize, const char *filename) {
  std::memset(image, 0, arraysize);
  if (!loadpic(image, arraysize, filename)) {
    // A file cut short keeps the pixels it has and its size; the rest stay clear, since the buffer was
    // emptied first. Anything else leaves a picture of no pixels.
    const bool kept = image[0] != 0 && image[1] != 0;
    std::fprintf(stderr, "tiptoo: %s %s; %s\n", filename, picerror(),
                 kept ? "the pixels missing are left clear" : "drawn as nothing");
    return;
  }
  if (picsize(image) > arraysize) {
    std::fprintf(stderr, "tiptoo: %s: %d x %d pixels do not fit in %d bytes; drawn as nothing\n", filename,
                 image[0], image[1], arraysize);
    std::memset(image, 0, arraysize);
  }
}
