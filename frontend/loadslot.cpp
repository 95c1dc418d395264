#include "frontend/loadslot.h"

#include "gfx/picture.h"

#include <cstdio>
#include <cstring>

void loadslot(unsigned char *image, int16_t arraysize, const char *filename) {
  std::memset(image, 0, arraysize);
  if (!loadpic(image, arraysize, filename)) {
    std::fprintf(stderr, "tiptoo: %s: cannot be read; drawn as nothing\n", filename);
    return;
  }
  if (picsize(image) > arraysize) {
    std::fprintf(stderr, "tiptoo: %s: %d x %d pixels do not fit in %d bytes; drawn as nothing\n", filename,
                 image[0], image[1], arraysize);
    std::memset(image, 0, arraysize);
  }
}
