// The mouse driver: motion counters, the position the motion moves, limits and buttons.
#include "pc/backend.h"
#include "pc/pc.h"

#include <gtest/gtest.h>

namespace {

struct position {
  int16_t x, y, buttons;
};

position status() {
  position p;
  mouse_status(&p.x, &p.y, &p.buttons);
  return p;
}

void clear_motion() {
  int16_t dx, dy;
  mouse_motion(&dx, &dy);
}

TEST(mouse_driver, reset_centres_and_opens_the_whole_screen) {
  mouse_sethlimits(100, 200);
  pc_send({event_motion, -500, 0});
  mouse_reset();
  EXPECT_EQ(status().x, 320);
  EXPECT_EQ(status().y, 100);
  pc_send({event_motion, 10000, 10000});
  EXPECT_EQ(status().x, 639);
  EXPECT_EQ(status().y, 199);
  pc_send({event_motion, -10000, -10000});
  EXPECT_EQ(status().x, 0);
  EXPECT_EQ(status().y, 0);
}

TEST(mouse_driver, motion_counters_are_cleared_by_the_read_and_saturate) {
  mouse_reset();
  pc_send({event_motion, 5, -7});
  pc_send({event_motion, 3, 2});
  int16_t dx, dy;
  mouse_motion(&dx, &dy);
  EXPECT_EQ(dx, 8);
  EXPECT_EQ(dy, -5);
  mouse_motion(&dx, &dy);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
  // a huge motion between two reads holds at the 16-bit limits instead of wrapping round
  for (int i = 0; i < 4; i++) pc_send({event_motion, 20000, -20000});
  mouse_motion(&dx, &dy);
  EXPECT_EQ(dx, 32767);
  EXPECT_EQ(dy, -32768);
}

TEST(mouse_driver, two_mickeys_make_one_screen_pixel_either_way) {
  // 8 mickeys per 8 units across (a unit is half a pixel in mode 13h), 16 per 8 units down
  mouse_reset();
  pc_send({event_motion, 8, 16});
  EXPECT_EQ(status().x, 328);
  EXPECT_EQ(status().y, 108);
  // single mickeys down add up rather than being lost, and up and down cancel exactly
  for (int i = 0; i < 5; i++) pc_send({event_motion, 0, 1});
  EXPECT_EQ(status().y, 110);
  for (int i = 0; i < 5; i++) pc_send({event_motion, 0, -1});
  EXPECT_EQ(status().y, 108);
  pc_send({event_motion, -9, -3});
  EXPECT_EQ(status().x, 319);
  EXPECT_EQ(status().y, 106);
  clear_motion();
}

TEST(mouse_driver, limits_in_either_order_hold_the_position) {
  mouse_reset();
  mouse_sethlimits(600, 20); // as setmouselimits(10, 20, 300, 180) asks, maximum first
  mouse_setvlimits(20, 180);
  pc_send({event_motion, -2000, -2000});
  EXPECT_EQ(status().x, 20);
  EXPECT_EQ(status().y, 20);
  pc_send({event_motion, 4000, 4000});
  EXPECT_EQ(status().x, 600);
  EXPECT_EQ(status().y, 180);
  mouse_setposition(700, 5);
  EXPECT_EQ(status().x, 600);
  EXPECT_EQ(status().y, 20);
  mouse_setposition(200, 50);
  EXPECT_EQ(status().x, 200);
  EXPECT_EQ(status().y, 50);
  mouse_reset();
  clear_motion();
}

TEST(mouse_driver, buttons_are_bits_held_until_released) {
  mouse_reset();
  pc_send({event_button, 0, true});
  pc_send({event_button, 1, true});
  EXPECT_EQ(status().buttons, 3);
  pc_send({event_button, 2, true});
  pc_send({event_button, 0, false});
  EXPECT_EQ(status().buttons, 6);
  pc_send({event_button, 7, true}); // no such button
  pc_send({event_button, 1, false});
  pc_send({event_button, 2, false});
  EXPECT_EQ(status().buttons, 0);
  EXPECT_EQ(mouse_disable(), 0x1f);
}

} // namespace
