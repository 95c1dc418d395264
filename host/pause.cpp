// The window backend's clock that stops while the window is paused.
#include "host/pause.h"

int64_t pause_clock_now(const pause_clock &c, int64_t real_ns) {
  return (c.paused ? c.since_ns : real_ns) - c.paused_ns;
}

void pause_clock_stop(pause_clock &c, int64_t real_ns) {
  if (c.paused) return;
  c.paused = true;
  c.since_ns = real_ns;
}

void pause_clock_go(pause_clock &c, int64_t real_ns) {
  if (!c.paused) return;
  c.paused = false;
  c.paused_ns += real_ns - c.since_ns;
}
