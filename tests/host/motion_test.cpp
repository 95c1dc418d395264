// Desktop pointer motion into mickeys: the program's pointer keeps pace with the desktop's.
#include "pc/backend.h"
#include "host/motion.h"
#include "pc/pc.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Mickeys for a sweep of `units` window units in steps of `step`.
int sweep(int units, int step, int pixels, int size, int speed) {
  long long rest = 0;
  int total = 0;
  for (int done = 0; done < units; done += step)
    total += motion_mickeys(std::min(step, units - done), pixels, size, speed, &rest);
  return total;
}

TEST(pointer_motion, a_sweep_across_the_picture_crosses_the_screen) {
  const struct {
    int size, step, speed, across, down;
  } cases[] = {
      {960, 1, 100, 640, 400}, // the picture 960 x 720 units, moved one unit at a time
      {960, 7, 100, 640, 400}, // in bigger steps, to the same end
      {1000, 3, 100, 640, 400},  {960, 1, 50, 320, 200}, // --mouse-speed 50: half as far
      {960, 5, 250, 1600, 1000},
  };
  for (const auto &c : cases) {
    int height = c.size * 3 / 4;
    EXPECT_NEAR(sweep(c.size, c.step, 320, c.size, c.speed), c.across, 1) << c.size << " " << c.step;
    EXPECT_NEAR(sweep(height, c.step, 200, height, c.speed), c.down, 1) << c.size << " " << c.step;
  }
  // and 640 mickeys across, 400 down take the driver's pointer over the whole of mode 13h
  mouse_reset();
  mouse_setposition(0, 0);
  pc_send({event_motion, 639, 398});
  int x, y;
  pc_host_mouse_position(&x, &y);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 199);
  mouse_reset();
  int16_t dx, dy;
  mouse_motion(&dx, &dy);
}

TEST(pointer_motion, back_and_forth_cancels_exactly) {
  long long rest = 0;
  int total = 0;
  for (int i = 0; i < 100; i++) total += motion_mickeys(3, 320, 1111, 137, &rest);
  for (int i = 0; i < 100; i++) total += motion_mickeys(-3, 320, 1111, 137, &rest);
  EXPECT_EQ(total, 0);
  EXPECT_EQ(rest, 0);
}

} // namespace
