// Keys and a gamepad's stick into mouse motion.
#include "host/steer.h"

#include <algorithm>

static const int64_t ramp_us = 300000;

// Thousandths of a pixel travelled after `held_ns` of holding: speed × (t/5 + 2t²/(5 × ramp)) over
// the ramp, then speed × t.
static long long distance(int64_t held_ns, int speed) {
  int64_t t = std::max<int64_t>(held_ns, 0) / 1000, r = std::min(t, ramp_us);
  long long ramp = static_cast<long long>(speed) * (r / 5 + 2 * r * r / (5 * ramp_us)) / 1000;
  return ramp + static_cast<long long>(speed) * (t - r) / 1000;
}

int steer_key_mickeys(int64_t from_ns, int64_t to_ns, int speed) {
  return static_cast<int>(distance(to_ns, speed) / 1000 - distance(from_ns, speed) / 1000);
}

int64_t steer_key_next(int64_t held_ns, int speed) {
  long long next = distance(held_ns, speed) / 1000 + 1;
  // the speed never falls, so the first microsecond that reaches the next pixel is found by halving
  int64_t lo = held_ns, hi = held_ns + 1000000000LL * 5 / std::max(speed, 1) + 1000;
  while (hi - lo > 1000) {
    int64_t mid = lo + (hi - lo) / 2;
    if (distance(mid, speed) / 1000 >= next)
      hi = mid;
    else
      lo = mid;
  }
  return hi - held_ns;
}

int steer_stick_mickeys(int axis, int dead_zone, int speed, int64_t ns, long long *rest) {
  long long zone = 32767LL * std::clamp(dead_zone, 0, 90) / 100;
  long long pushed = std::max(0LL, std::min(32767LL, axis < 0 ? -static_cast<long long>(axis) : axis) - zone);
  // a poll that came late moves no further than a tenth of a second's worth
  ns = std::clamp<int64_t>(ns, 0, 100000000);
  long long den = (32767 - zone) * 1000000000LL;
  long long total = *rest + (axis < 0 ? -1 : 1) * pushed * speed * ns;
  long long whole = total / den;
  *rest = pushed ? total - whole * den : 0;
  return static_cast<int>(whole);
}
