// The mouse in screen coordinates: halving and doubling x, motion counters, buttons and limits.
#include "input/mouse.h"

#include "pc/backend.h"
#include "pc/pc.h"

#include <gtest/gtest.h>

// Checks the mouse calls against a driver whose x runs twice as fine as the screen's, while y is
// the same in both. Tests set a value on one side and read it on the other: mouse_setposition and
// pc_host_mouse_position work in driver units, setmousepos and mousex in screen pixels. The
// fixture resets the driver, then calls readmousediff once to empty the motion counters, so that
// no earlier motion reaches a test.
struct mouse : ::testing::Test {
  void SetUp() override {
    initmouse();
    readmousediff();
  }
  void TearDown() override { pc_reset_input(); }
};

TEST_F(mouse, the_reset_puts_the_mouse_in_the_middle_of_the_screen) {
  // Moved off the centre first, so that the 160, 100 below can only come from the reset.
  setmousepos(10, 10);
  initmouse();
  EXPECT_EQ(mousex(), 160);
  EXPECT_EQ(mousey(), 100);
}

TEST_F(mouse, x_is_halved_on_reading_and_doubled_on_writing) {
  setmousepos(100, 50);
  int x, y;
  pc_host_mouse_position(&x, &y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 50);
  EXPECT_EQ(mousex(), 100);
  EXPECT_EQ(mousey(), 50);
  // Halving drops the remainder, so two driver columns share a pixel: 320 and 321 both give 160,
  // and 639 gives the last column, 319.
  const struct { int driver_x, screen_x; } cases[] = {{639, 319}, {1, 0}, {0, 0}, {321, 160}};
  for (auto c : cases) {
    mouse_setposition(c.driver_x, 0);
    EXPECT_EQ(mousex(), c.screen_x) << c.driver_x;
  }
}

TEST_F(mouse, limits_are_set_in_screen_pixels) {
  setmouselimits(10, 20, 300, 180);
  // A motion far beyond the limits must stop at them: the left one, 10 pixels, is 20 in driver
  // units, and the right one, 300, is 600.
  pc_send({event_motion, -100000, -100000});
  int x, y;
  pc_host_mouse_position(&x, &y);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 20);
  EXPECT_EQ(mousex(), 10);
  pc_send({event_motion, 100000, 100000});
  pc_host_mouse_position(&x, &y);
  EXPECT_EQ(x, 600);
  EXPECT_EQ(y, 180);
  EXPECT_EQ(mousex(), 300);
  EXPECT_EQ(mousey(), 180);
}

TEST_F(mouse, readmousediff_gives_only_the_motion_since_the_last_reading) {
  pc_send({event_motion, 5, -3});
  pc_send({event_motion, 2, 0});
  // The counters add up both motions, 5 + 2 = 7 and -3 + 0 = -3, and reading empties them.
  readmousediff();
  EXPECT_EQ(mousediff.x, 7);
  EXPECT_EQ(mousediff.y, -3);
  readmousediff();
  EXPECT_EQ(mousediff.x, 0);
  EXPECT_EQ(mousediff.y, 0);
}

TEST_F(mouse, buttonpressed_gives_the_bits_of_the_buttons_held) {
  const struct {
    bool left, right, middle;
    int8_t expect;
  } cases[] = {{false, false, false, 0},
               {true, false, false, 1},
               {true, true, false, 3},
               {false, false, true, 4},
               {true, true, true, 7}};
  for (auto c : cases) {
    // All three buttons are sent in every case, released ones too, so none stays held from the
    // case before.
    pc_send({event_button, 0, c.left});
    pc_send({event_button, 1, c.right});
    pc_send({event_button, 2, c.middle});
    EXPECT_EQ(buttonpressed(), c.expect);
  }
}

TEST_F(mouse, turnoffmouse_gives_the_status_of_the_disabled_driver) {
  showmouse(5);
  showmouse(0);
  EXPECT_EQ(turnoffmouse(), 0x1F);
}
