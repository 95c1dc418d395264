// loadpic and the start-up check of a picture, on any bytes; a picture that loads is then drawn in
// every draw mode and restored from itself as a tile, all from a buffer exactly its slot's size.
#include <cstring>
#include <vector>

#include "fuzzfile.h"
#include "game/datacheck.h"
#include "gfx/picture.h"

// The capacities of the game's slots, and a few that are too small.
static const int16_t capacities[] = {0, 1, 2, 3, 42, 83, 98, 122, 162, 200, 220, 630, 4000, 32767};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const int16_t capacity = capacities[data[0] % (sizeof capacities / sizeof capacities[0])];
  fuzz_put_file("fuzz.pic", data + 1, size - 1);

  std::vector<unsigned char> image(capacity > 0 ? capacity : 1, 0xcc);
  bool ok = loadpic(image.data(), capacity, "fuzz.pic");
  if (capacity >= 2 && picsize(image.data()) > capacity) std::abort(); // a header its buffer cannot hold
  // A file the start-up check passes loads whole.
  if (check_picture_file("fuzz.pic", capacity).empty() && !ok) std::abort();
  if (capacity >= 2) {
    const int16_t x = static_cast<int16_t>(size > 1 ? data[1] * 3 - 300 : 0);
    const int16_t y = static_cast<int16_t>(size > 2 ? data[2] * 2 - 250 : 0);
    for (int16_t mode = 0; mode <= 7; mode++) put(x, y, image.data(), mode);
    erasepic(x, y, image.data(), image.data(), 0);
    erasepic(x, y, image.data(), image.data(), 1);
    erase(x, y, static_cast<int16_t>(x + 40), static_cast<int16_t>(y + 30), -7, 5, image.data());
    if (image[0] > 0 && image[1] > 0) {
      std::vector<unsigned char> back(static_cast<size_t>(picsize(image.data())));
      get(x, y, static_cast<int16_t>(x + image[0] - 1), static_cast<int16_t>(y + image[1] - 1), back.data());
      if (back[0] != image[0] || back[1] != image[1]) std::abort();
    }
  }
  return 0;
}
