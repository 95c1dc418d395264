// The window backend's clock for the PC: the host's monotonic clock less the time the window spent
// paused, so the PC's tick count stops with the pause and goes on from the same tick after it.
#pragma once

#include <cstdint>

struct pause_clock {
  int64_t paused_ns = 0; // the time of every pause that has ended
  int64_t since_ns = 0;  // when the pause in progress began
  bool paused = false;
};

// The PC's time at the host's `real_ns`.
int64_t pause_clock_now(const pause_clock &c, int64_t real_ns);
void pause_clock_stop(pause_clock &c, int64_t real_ns);
void pause_clock_go(pause_clock &c, int64_t real_ns);
