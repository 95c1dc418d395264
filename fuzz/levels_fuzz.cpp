// The level file on any bytes: the start-up check, then load_level of every level it counts and a few
// past them, as the game would; also load_level of a file that was never checked (it may change under
// a running game). Whatever loads must fit the brick array and hold types 0 to 9.
#include <cstring>

#include "fuzzfile.h"
#include "game/datacheck.h"
#include "game/level.h"
#include "game/state.h"

static void sane() {
  if (numbricks < 0 || numbricks > maxbricks || breakables < 0 || breakables > numbricks) std::abort();
  for (int m = 0; m < numbricks; m++)
    if (brick[m].type > 9) std::abort();
  if (pill_probabillity < 1 || pill_probabillity > 255) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz_put_file("LEVELS.DAT", data, size);
  numbricks = 0;
  breakables = 0;
  pill_probabillity = 1;
  const bool sound = check_level_file().empty();
  // The count as the game keeps it: a signed byte.
  numlevels = static_cast<int8_t>(size ? data[0] : 0);
  const int last = sound ? numlevels + 1 : 3;
  for (int n = 0; n <= last; n++) {
    bool loaded = load_level(n);
    if (sound && n < numlevels && !loaded) std::abort(); // a checked level always loads
    if (loaded) sane();
  }
  load_level(-1);
  load_level(1000);
  return 0;
}
