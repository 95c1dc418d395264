// The game's state lines.
#include "game/statewrite.h"

#include "game/state.h"

namespace {

// Widening to long lets one format serve every global, and an int8_t prints as a number: lives at
// -1 gives "lives -1".
void line(std::FILE *out, const char *name, long value) {
  std::fprintf(out, "%s %ld\n", name, value);
}

} // namespace

// Each line is named after its global, the original's spelling included (attatched, pill_probabillity).
void write_state(std::FILE *out) {
  // score is unsigned, so its conversion to signed long is spelled out; the narrower globals
  // convert implicitly.
  line(out, "score", static_cast<long>(score));
  line(out, "lives", lives);
  line(out, "current_level", current_level);
  line(out, "numlevels", numlevels);
  line(out, "quitting", quitting);
  line(out, "dead", dead);
  line(out, "numbricks", numbricks);
  line(out, "breakables", breakables);
  line(out, "pill_probabillity", pill_probabillity);
  line(out, "brickchanged", brickchanged);
  line(out, "numballs", numballs);
  line(out, "ballspeed", ballspeed);
  line(out, "attatched", attatched);
  line(out, "stickyball", stickyball);
  line(out, "fireball", fireball);
  line(out, "gotguns", gotguns);
  line(out, "newballxi", newballxi);
  line(out, "padx", padx);
  line(out, "pady", pady);
  line(out, "xpadsize", xpadsize);
  line(out, "widepad", widepad);
  line(out, "padpic", padpic);
  line(out, "padmoved", padmoved);
  line(out, "bp", bp);
  line(out, "cycle", cycle);
  line(out, "pilltype", pilltype);
  line(out, "pillpictype", pillpictype);
  line(out, "pillx", pillx);
  line(out, "pilly", pilly);
  line(out, "numshots", numshots);
  line(out, "nocando", nocando);
  // The game loop's own counters.
  line(out, "count", loop.count);
  line(out, "accel_delay", loop.accel_delay);
  line(out, "bouncecount", loop.bouncecount);
  line(out, "scorechange", loop.scorechange);
  line(out, "doneonce", loop.doneonce);
  // The array size bounds the loop too, so a numballs of 12 would still list only balls 0 to 8; a
  // negative count lists none.
  for (int i = 0; i < numballs && i < maxballs; i++) {
    const ballclass &b = ball[i];
    std::fprintf(out, "ball %d x %d y %d xi %d yi %d stuck %d stuckx %d stucky %d type %d\n", i, b.x, b.y,
                 b.xi, b.yi, b.stuck, b.stuckx, b.stucky, b.type);
  }
  // The number printed is the brick's current array position, not a lasting identity: once brick 2
  // is removed, the former brick 3 is listed as 2.
  for (int i = 0; i < numbricks && i < maxbricks; i++)
    std::fprintf(out, "brick %d x %d y %d type %d\n", i, brick[i].x, brick[i].y, brick[i].type);
  // Oldest shots come first, and within a pair the one fired from padx + sw precedes its partner,
  // as handle_shots stores them.
  for (int i = 0; i < numshots && i < maxshots; i++)
    std::fprintf(out, "shot %d x %d y %d\n", i, shot[i].x, shot[i].y);
}
