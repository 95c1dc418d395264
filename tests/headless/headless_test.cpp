// The headless backend in this process: events applied at their ticks, shots as PNG files.
#include "headless/headless.h"
#include "pc/backend.h"
#include "pc/pc.h"
#include "tests/support/runner.h"

#include <gtest/gtest.h>
#include <initializer_list>

namespace {

script_event event(uint32_t tick, script_kind kind, int a = 0, int b = 0) {
  script_event e{};
  e.tick = tick, e.kind = kind, e.a = a, e.b = b;
  return e;
}

// Runs the machine until the tick count reaches `tick`, as a busy wait of the program would.
void run_to(uint32_t tick) {
  while (static_cast<int32_t>(bios_ticks() - tick) < 0) {
  }
}

struct headless_run : ::testing::Test {
  void TearDown() override {
    headless_set_events({}, ".");
    headless_set_max_ticks(0xffffffffu);
    pc_reset_input();
  }
};

TEST_F(headless_run, events_apply_when_their_tick_comes) {
  mouse_reset();
  uint32_t t = bios_ticks() + 2;
  script_event keys = event(t + 1, script_key);
  keys.keys = {{'y', 0x15}, {0, 72}};
  headless_set_max_ticks(0xffffffffu);
  headless_set_events({event(t, script_moveto, 100, 50), event(t, script_press, 1), keys,
                       event(t + 3, script_move, -4, 6), event(t + 3, script_release, 1)},
                      ".");
  headless_set_max_ticks(0xffffffffu);
  int16_t x, y, b;
  run_to(t - 1);
  mouse_status(&x, &y, &b);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(b, 0);
  run_to(t);
  mouse_status(&x, &y, &b);
  EXPECT_EQ(x, 200); // moveto takes screen x 100 to driver x 200
  EXPECT_EQ(y, 50);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(kbd_hit(), 0);
  run_to(t + 1);
  EXPECT_EQ(kbd_read(), 'y');
  EXPECT_EQ(kbd_read(), 0);
  EXPECT_EQ(kbd_read(), 72);
  EXPECT_EQ(kbd_port60(), 0x80 | 72); // the key was pressed and released
  run_to(t + 3);
  mouse_status(&x, &y, &b);
  EXPECT_EQ(x, 196);
  EXPECT_EQ(y, 53);
  EXPECT_EQ(b, 0);
  int16_t dx, dy;
  mouse_motion(&dx, &dy);
  EXPECT_EQ(dx, 200 - 320 - 4); // what moveto needed, then the move
  EXPECT_EQ(dy, 2 * (50 - 100) + 6);
}

// The runner looks at its events only when the count moves; a faster or slower timer moves it at
// another time, and the events of the next ticks still come at the first poll that sees them: one
// tick's milliseconds after the change (one poll is a millisecond), and again a tick later.
TEST_F(headless_run, events_keep_their_tick_when_the_timer_rate_changes) {
  for (uint16_t divisor : std::initializer_list<uint16_t>{16384, 0, 4096}) {
    uint32_t t = bios_ticks() + 1;
    headless_set_events({event(t, script_press, 0), event(t + 1, script_release, 0)}, ".");
    headless_set_max_ticks(0xffffffffu);
    pit_setdivisor(divisor); // the new rate counts from here
    double tick_ms = (divisor ? divisor : 65536) * 1000.0 / 1193180;
    int16_t x, y, b, was = 0;
    std::vector<int> changes; // the polls at which the button went down and up
    for (int poll = 1; changes.size() < 2 && poll < 200; poll++) {
      mouse_status(&x, &y, &b);
      if (b != was) changes.push_back(poll), was = b;
    }
    ASSERT_EQ(changes.size(), 2u) << "divisor " << divisor;
    EXPECT_NEAR(changes[0], tick_ms, 1.0) << "divisor " << divisor;
    EXPECT_NEAR(changes[1] - changes[0], tick_ms, 1.0) << "divisor " << divisor;
  }
  pit_setdivisor(0);
}

// In a window the mouse reports 40 times a second at most: motion in between waits (and says when
// it is due, for a backend that sleeps), nothing of it is lost, and motions of one poll come at once.
TEST_F(headless_run, the_windows_mouse_reports_forty_times_a_second) {
  pc_host_mouse_reports(40);
  int16_t dx, dy;
  mouse_motion(&dx, &dy);
  pc_poll();
  pc_send({event_motion, 4, 0}); // reported at once: the mouse has not reported for a while
  pc_send({event_motion, 2, 0}); // the same poll: at once too
  mouse_motion(&dx, &dy);
  EXPECT_EQ(dx, 6);
  EXPECT_EQ(pc_host_ns_to_mouse_report(), -1);
  pc_send({event_motion, 3, 1}); // a poll later (1 ms): it waits
  int64_t due = pc_host_ns_to_mouse_report();
  EXPECT_GT(due, 20000000);
  EXPECT_LE(due, 25000000);
  int polls = 0;
  for (dx = 0; dx == 0 && polls < 100; polls++) mouse_motion(&dx, &dy); // a poll is a millisecond
  EXPECT_EQ(dx, 3);
  EXPECT_EQ(dy, 1);
  EXPECT_NEAR(polls, 24, 2);
  pc_host_mouse_reports(1000000000); // as a script's: every motion at once
}

TEST_F(headless_run, shot_is_the_frame_buffer_with_the_current_palette) {
  std::string dir = make_temp_dir();
  bios_setmode(19);
  for (int i = 0; i < 64000; i++) vga_memory[i] = static_cast<unsigned char>(i * 7 + i / 320);
  dac_setcolour(3, 63, 0, 21);
  uint32_t t = bios_ticks() + 1;
  script_event shot = event(t, script_shot);
  shot.file = "frame.png";
  headless_set_events({shot}, dir);
  headless_set_max_ticks(0xffffffffu);
  run_to(t);
  png_image image;
  std::string why;
  ASSERT_TRUE(read_png(dir + "/frame.png", image, why)) << why;
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 200);
  EXPECT_EQ(std::vector<unsigned char>(vga_memory, vga_memory + 64000), image.pixels);
  EXPECT_EQ(image.palette[3][0], 255);
  EXPECT_EQ(image.palette[3][1], 0);
  EXPECT_EQ(image.palette[3][2], 85);
  EXPECT_EQ(image.palette[15][0], 255);
  bios_setmode(3);
}

TEST_F(headless_run, delay_passes_virtual_time_and_applies_events_on_the_way) {
  uint32_t t = bios_ticks() + 5;
  headless_set_events({event(t, script_press, 0)}, ".");
  headless_set_max_ticks(0xffffffffu);
  pc_delay(1000);
  int16_t x, y, b;
  mouse_status(&x, &y, &b);
  EXPECT_EQ(b, 1);
  EXPECT_GE(bios_ticks(), t + 12);
  pc_send({event_button, 0, false});
}

} // namespace
