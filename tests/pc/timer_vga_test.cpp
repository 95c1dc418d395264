// The BIOS tick on virtual time, the timer divisor, the delay, and the BIOS video mode and DAC.
#include "headless/headless.h"
#include "pc/backend.h"
#include "pc/palette.h"
#include "pc/pc.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Checks that pc_delay moves both the BIOS tick and the calendar time, and that a video mode or
// DAC write shows in what is read back. The divisor, the elapsed time, the mode and the palette
// outlive a test when several run in one process. So time is compared by differences or lower
// bounds, the divisor loop finishes on 0, and the DAC test puts register 44 back.
TEST(bios_tick, runs_at_the_standard_rate_on_virtual_time) {
  pit_setdivisor(0);
  uint32_t start = bios_ticks();
  pc_delay(100000); // 100 s
  uint32_t ticks = bios_ticks() - start;
  EXPECT_GE(ticks, 1820u);
  EXPECT_LE(ticks, 1822u); // 1,193,180 / 65,536 * 100 = 1820.65
  // a busy wait for the next tick ends after about 55 ms of polls
  uint32_t now = bios_ticks();
  // No pc_delay stands in this loop, so bios_ticks itself has to move virtual time on, or the loop
  // would never end.
  int polls = 0;
  while (bios_ticks() == now) polls++;
  EXPECT_LE(polls, 56);
}

TEST(bios_tick, changing_the_divisor_neither_jumps_nor_runs_back) {
  const uint16_t divisors[] = {1193, 62798, 36, 0};
  for (uint16_t d : divisors) {
    SCOPED_TRACE(d);
    uint32_t before = bios_ticks();
    pit_setdivisor(d);
    uint32_t after = pc_host_ticks();
    EXPECT_GE(after, before);
    EXPECT_LE(after, before + 1);
    pc_delay(1000);
    double rate = 1193180.0 / (d == 0 ? 65536 : d);
    // The slack is 1 % plus two ticks: about 333 at divisor 36, which gives 33,144 ticks a second,
    // but little more than 2 at divisor 0.
    EXPECT_NEAR(static_cast<double>(bios_ticks() - after), rate, rate * 0.01 + 2);
  }
}

TEST(bios_tick, next_tick_is_found_exactly) {
  uint32_t now = pc_host_ticks();
  int64_t ns = pc_host_ns_to_tick(now + 1);
  EXPECT_GT(ns, 0);
  // One whole tick at divisor 65,536 lasts 65,536 / 1,193,180 s, which is 54,925,494 ns when
  // rounded up.
  EXPECT_LE(ns, 54925494);
  EXPECT_EQ(pc_host_ns_to_tick(now), 0);
}

TEST(calendar_time, is_virtual_and_starts_fixed) {
  int64_t t = dos_time();
  EXPECT_GE(t, headless_start_time);
  pc_delay(3000);
  EXPECT_GE(dos_time() - t, 2);
  EXPECT_LE(dos_time() - t, 4);
}

TEST(bios_video, mode_nineteen_clears_and_loads_the_default_palette) {
  // Memory and register 1 start with other values, so neither check below can pass on what was
  // already there.
  std::memset(vga_memory, 7, sizeof vga_memory);
  dac_setcolour(1, 63, 63, 63);
  bios_setmode(19);
  EXPECT_EQ(bios_getmode(), 19);
  for (unsigned char b : vga_memory) ASSERT_EQ(b, 0);
  const struct {
    int reg;
    unsigned char r, g, b;
  } known[] = {{0, 0, 0, 0}, {1, 0, 0, 42}, {6, 42, 21, 0}, {15, 63, 63, 63}, {31, 63, 63, 63}};
  for (const auto &k : known) {
    unsigned char r, g, b;
    dac_getcolour(k.reg, &r, &g, &b);
    EXPECT_EQ(r, k.r) << k.reg;
    EXPECT_EQ(g, k.g) << k.reg;
    EXPECT_EQ(b, k.b) << k.reg;
  }
  for (int i = 0; i < 256; i++)
    for (int c = 0; c < 3; c++) ASSERT_LE(vga_default_palette[i][c], 63);
  bios_setmode(3);
  EXPECT_EQ(bios_getmode(), 3);
}

TEST(bios_video, dac_keeps_six_bits_and_shows_them_widened) {
  uint32_t generation = pc_host_palette_generation();
  dac_setcolour(300, 64 + 63, 32, 1); // register 300 is register 44; 127 keeps its low six bits
  EXPECT_NE(pc_host_palette_generation(), generation);
  unsigned char r, g, b;
  dac_getcolour(44, &r, &g, &b);
  EXPECT_EQ(r, 63);
  EXPECT_EQ(g, 32);
  EXPECT_EQ(b, 1);
  unsigned char rgb[256][3];
  pc_host_palette_rgb(rgb);
  EXPECT_EQ(rgb[44][0], 255);
  // 32 widens to 32 * 4 + 32 / 16 = 130: the top two bits are repeated at the bottom, which is how
  // 63 reaches 255 and not 252.
  EXPECT_EQ(rgb[44][1], 130);
  EXPECT_EQ(rgb[44][2], 4);
  dac_setcolour(44, vga_default_palette[44][0], vga_default_palette[44][1], vga_default_palette[44][2]);
}

} // namespace
