/*
 * Compares two frames a row at a time and grows one band for each run of differing rows; once
 * `max` bands exist, later runs stretch the last one over the gap.
 */
#include "host/frames.h"

#include <algorithm>
#include <cstring>

int frame_changes(const unsigned char *was_frame, const unsigned char *now_frame, frame_band *bands,
                  int max) {
  int count = 0;
  bool in_run = false;
  for (int y = 0; y < 200; y++) {
    const unsigned char *now = now_frame + y * 320, *was = was_frame + y * 320;
    if (std::memcmp(now, was, 320) == 0) {
      in_run = false;
      continue;
    }
    // The columns start inverted (319, 0), so the first row's min and max set them.
    if (!in_run && count < max) bands[count++] = frame_band{319, 0, y, y};
    in_run = true;
    frame_band &b = bands[count - 1];
    b.y1 = y;
    // The row is known to differ, so both scans stop inside it without a bounds check.
    int x0 = 0, x1 = 319;
    while (now[x0] == was[x0]) x0++;
    while (now[x1] == was[x1]) x1--;
    b.x0 = std::min(b.x0, x0), b.x1 = std::max(b.x1, x1);
  }
  return count;
}
