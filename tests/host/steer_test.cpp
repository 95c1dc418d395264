// Steering without a mouse, as a player feels it: a tap places the pad finely, a held key crosses the
// playfield in under a second, a stick moves it in proportion to how far it is pushed; and the pause's
// clock, which stops the PC's time and goes on from the same tick.
#include "host/pause.h"
#include "host/steer.h"

#include <gtest/gtest.h>

namespace {

const int64_t ms = 1000000;

// The mickeys of a key held `held_ns`, polled every `step_ns` as the game's wait loop polls.
int held_for(int64_t held_ns, int64_t step_ns, int speed) {
  int total = 0;
  for (int64_t t = 0; t < held_ns; t += step_ns)
    total += steer_key_mickeys(t, std::min(t + step_ns, held_ns), speed);
  return total;
}

TEST(key_steering, a_tap_places_finely_and_a_hold_crosses_the_playfield_in_under_a_second) {
  // the playfield is 160 pixels across, a plain pad 20 wide: 140 pixels from wall to wall
  EXPECT_LE(held_for(40 * ms, ms, 240), 3); // a short tap moves a pixel or two
  EXPECT_GE(held_for(40 * ms, ms, 240), 1); // but does move
  EXPECT_GE(held_for(800 * ms, ms, 240), 140);
  EXPECT_LE(held_for(500 * ms, ms, 240), 140); // not so fast that it cannot be stopped in between
  // full speed after the ramp: a further second at 240 pixels a second
  EXPECT_NEAR(held_for(1300 * ms, ms, 240) - held_for(300 * ms, ms, 240), 240, 1);
  // key_speed scales it
  EXPECT_NEAR(held_for(2000 * ms, ms, 480), 2 * held_for(2000 * ms, ms, 240), 2);
}

TEST(key_steering, how_often_it_is_polled_changes_nothing) {
  for (int speed : {10, 240, 2000})
    for (int64_t held : {7 * ms, 299 * ms, 300 * ms, 1234 * ms, 3600000 * ms}) {
      int once = steer_key_mickeys(0, held, speed);
      EXPECT_EQ(held_for(held, held / 7 + 1, speed), once) << speed << " " << held;
      if (held < 2000 * ms) {
        EXPECT_EQ(held_for(held, 333333, speed), once) << speed << " " << held;
      }
    }
}

TEST(key_steering, the_next_pixel_is_due_when_said) {
  // the backend sleeps until then, so the pad moves on time without spinning
  for (int speed : {10, 240, 2000})
    for (int64_t held : {0 * ms, 1 * ms, 150 * ms, 299 * ms, 5000 * ms}) {
      int64_t next = steer_key_next(held, speed);
      EXPECT_GT(next, 0);
      EXPECT_EQ(steer_key_mickeys(held, held + next, speed), 1) << speed << " " << held;
      EXPECT_EQ(steer_key_mickeys(held, held + next - 2000, speed), 0) << speed << " " << held;
    }
}

// Pixels moved in `ns` by an axis held at `axis`, polled every millisecond.
int stick(int axis, int dead_zone, int speed, int64_t ns) {
  long long rest = 0;
  int total = 0;
  for (int64_t t = 0; t < ns; t += ms) total += steer_stick_mickeys(axis, dead_zone, speed, ms, &rest);
  return total;
}

TEST(stick_steering, in_proportion_outside_the_dead_zone) {
  const struct {
    int axis, dead_zone, speed, per_second;
  } cases[] = {
      {32767, 15, 240, 240},   {-32768, 15, 240, -240}, // all the way: key_speed
      {0, 15, 240, 0},         {4900, 15, 240, 0},      // resting or worn sticks drift inside the dead zone
      {-4900, 15, 240, 0},     {18842, 15, 240, 120},   // halfway between the zone's edge and the end
      {-18842, 15, 240, -120}, {16384, 0, 240, 120},    // no dead zone: plainly in proportion
      {32767, 90, 600, 600},   {31000, 90, 600, 276},
  };
  for (const auto &c : cases)
    EXPECT_NEAR(stick(c.axis, c.dead_zone, c.speed, 1000 * ms), c.per_second, 1)
        << c.axis << " " << c.dead_zone << " " << c.speed;
  // slow pushes still arrive in the end, and a long stall moves it no further than a tenth of a second
  long long rest = 0;
  EXPECT_EQ(steer_stick_mickeys(32767, 15, 240, 60000 * ms, &rest), 24);
  EXPECT_NEAR(stick(5500, 15, 240, 10000 * ms), 10000 * 240LL * (5500 - 4915) / (32767 - 4915) / 1000, 1);
}

TEST(pause_clock, no_tick_is_lost_or_gained_across_a_pause_of_any_length) {
  // The PC counts its ticks from this clock alone, so a clock that holds still while paused and goes on
  // from the same reading loses and gains no tick.
  const int64_t real_start = 5000 * ms;
  for (int64_t pause : {int64_t(0), int64_t(1), 55 * ms, 3000 * ms, 86400000 * ms, ms * 400 * 86400000}) {
    pause_clock c;
    int64_t before = pause_clock_now(c, real_start);
    pause_clock_stop(c, real_start);
    EXPECT_EQ(pause_clock_now(c, real_start + pause / 2), before) << pause;
    EXPECT_EQ(pause_clock_now(c, real_start + pause), before) << pause;
    pause_clock_stop(c, real_start + pause / 3); // focus and minimising both stop it: once counts
    pause_clock_go(c, real_start + pause);
    EXPECT_EQ(pause_clock_now(c, real_start + pause), before) << pause;
    EXPECT_EQ(pause_clock_now(c, real_start + pause + 55 * ms), before + 55 * ms) << pause;
    pause_clock_go(c, real_start + pause + 100 * ms); // a second "go" is no pause
    EXPECT_EQ(pause_clock_now(c, real_start + pause + 200 * ms), before + 200 * ms) << pause;
  }
  // many pauses add up
  pause_clock c;
  int64_t real = 0;
  for (int i = 0; i < 1000; i++) {
    real += 7 * ms;
    pause_clock_stop(c, real);
    real += 1000 * ms + i;
    pause_clock_go(c, real);
  }
  EXPECT_EQ(pause_clock_now(c, real), 7000 * ms);
}

} // namespace
