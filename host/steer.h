// Keys and a gamepad's stick into mouse motion: plain arithmetic on times and axis values, no host
// types. The pad moves one pixel a mickey.
#pragma once

#include <cstdint>

// The mickeys a steering key gives between `from_ns` and `to_ns` after it went down, at `speed` pixels
// a second: it starts at a fifth of that for fine placing and reaches all of it after 300 ms, so that
// the pad crosses the playfield in well under a second.
int steer_key_mickeys(int64_t from_ns, int64_t to_ns, int speed);
// The nanoseconds after `held_ns` of holding until the key's next mickey.
int64_t steer_key_next(int64_t held_ns, int speed);

// The mickeys a stick axis (-32768 to 32767) gives over `ns` nanoseconds: nothing inside the dead zone
// (percent of the travel), then in proportion up to `speed` pixels a second at the end of its travel.
// `rest` carries the fraction left over between calls.
int steer_stick_mickeys(int axis, int dead_zone, int speed, int64_t ns, long long *rest);
