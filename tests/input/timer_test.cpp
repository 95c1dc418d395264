// The tick counter, the timer rate, the random generator and the small numeric helpers.
#include "input/timer.h"

#include "pc/backend.h"
#include "pc/pc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Checks the tick counter, the timer rate and the random generator against the PC's own clock and
// worked-out numbers. The tests share one timer and one generator state: the rate test puts the
// divisor back when done, and the generator tests seed before they draw.
TEST(timer, counter_is_the_low_word_of_the_bios_tick_count_and_moves_on) {
  const uint32_t before = pc_host_ticks();
  // The clock runs on during the test, so the reading is held between two others instead of being
  // compared with one.
  const uint16_t now = counter();
  const uint32_t after = pc_host_ticks();
  EXPECT_GE(now, static_cast<uint16_t>(before));
  EXPECT_LE(now, static_cast<uint16_t>(after));
  EXPECT_LE(after - before, 1u);
  const uint16_t start = counter();
  // The cap on polls makes a stopped counter fail the test instead of hanging it.
  int polls = 0;
  while (counter() == start) ASSERT_LT(++polls, 1000) << "the tick never came";
}

TEST(timer, peek_answers_only_at_the_tick_count) {
  const uint16_t low = static_cast<uint16_t>(pc_host_ticks());
  EXPECT_EQ(peek(0x0040, 0x006C), low);
  // The same address as above in another segment: 0x0040 * 16 + 0x006C = 0x046C.
  EXPECT_EQ(peek(0x0000, 0x046C), low);
  EXPECT_EQ(peek(0x0040, 0x006E), 0);
  EXPECT_EQ(peek(0xA000, 0x0000), 0);
  EXPECT_EQ(peek(0x0000, 0x0000), 0);
}

TEST(timer, set_count_rate_programs_the_divisor_for_at_least_19_a_second) {
  // Rates below 19 count as 19, as 1,193,180 / 18 = 66,287 would not fit the 16-bit divisor. The
  // division drops its remainder, so high rates come out faster than asked: 32767 gives divisor
  // 36, or 33,143.9 ticks a second.
  const struct {
    int16_t rate;
    int ms;
    double ticks; // expected over `ms` of time: 1,193,180 / (1,193,180 / rate) a second
  } cases[] = {
      {0, 10000, 190.0},  {-5, 10000, 190.0},    {18, 10000, 190.0},
      {19, 10000, 190.0}, {1000, 1000, 1000.15}, {32767, 1000, 33143.9},
  };
  for (auto c : cases) {
    set_count_rate(c.rate);
    const uint32_t before = pc_host_ticks();
    pc_delay(c.ms);
    const double ticks = pc_host_ticks() - before;
    // Half a percent plus one tick of slack: 190 may be off by 1.95, too little to let the usual
    // 18.2 a second pass.
    EXPECT_NEAR(ticks, c.ticks, c.ticks * 0.005 + 1) << "rate " << c.rate;
  }
  // Divisor 0 counts as 65,536, the usual rate of about 18.2 a second.
  pit_setdivisor(0);
}

TEST(timer, rnd_is_the_15_bit_linear_congruential_generator) {
  // state = state * 22695477 + 1, output bits 16 to 30
  std::vector<int> from1, from12345;
  // Seed 1 steps to 22,695,478, and shifted right by 16 bits that gives 346, the first number
  // expected.
  srnd(1);
  for (int i = 0; i < 6; ++i) from1.push_back(rnd());
  srnd(12345);
  for (int i = 0; i < 3; ++i) from12345.push_back(rnd());
  EXPECT_EQ(from1, (std::vector<int>{346, 130, 10982, 1090, 11656, 7117}));
  EXPECT_EQ(from12345, (std::vector<int>{15301, 24996, 10921}));
  srnd(0xFFFFFFFFu);
  for (int i = 0; i < 1000; ++i) {
    const int v = rnd();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 32767);
  }
}

TEST(timer, randomize_seeds_with_the_low_word_of_the_calendar_time) {
  int64_t t;
  int16_t seeded, expect;
  // The second may change between reading the time and seeding, so this repeats until both fall
  // within the same one.
  do {
    t = dos_time();
    randomize();
    seeded = rnd();
  } while (dos_time() != t);
  srnd(static_cast<uint32_t>(t & 0xFFFF));
  expect = rnd();
  EXPECT_EQ(seeded, expect);
}

TEST(timer, sgn_and_abs) {
  // +32768 does not fit 16 bits, so the magnitude of -32768 stays -32768.
  const struct {
    int16_t val;
    int8_t sign;
    int16_t magnitude;
  } cases[] = {{-5, -1, 5},       {0, 0, 0},           {7, 1, 7},
               {32767, 1, 32767}, {-32767, -1, 32767}, {-32768, -1, -32768}};
  for (auto c : cases) {
    EXPECT_EQ(sgn(c.val), c.sign) << c.val;
    EXPECT_EQ(abs(c.val), c.magnitude) << c.val;
  }
}
