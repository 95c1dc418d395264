// The console keyboard: the key buffer, extended keys, port 60h, the shift flags and the typematic.
#include "host/keys.h"
#include "pc/backend.h"
#include "pc/pc.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<int> read_all() {
  std::vector<int> codes;
  while (kbd_hit()) codes.push_back(kbd_read());
  return codes;
}

TEST(console_keyboard, extended_keys_give_zero_then_their_scan_code) {
  pc_reset_input();
  pc_send({event_keystroke, 0, 72}); // cursor up
  pc_send({event_keystroke, 'k', 0x25});
  pc_send({event_keystroke, 0, 59});    // F1
  pc_send({event_keystroke, 11, 0x25}); // Ctrl+K
  EXPECT_EQ(read_all(), (std::vector<int>{0, 72, 'k', 0, 59, 11}));
  EXPECT_EQ(kbd_hit(), 0);
}

TEST(console_keyboard, full_buffer_drops_new_keys_and_keeps_the_oldest) {
  pc_reset_input();
  for (int i = 0; i < 20; i++) pc_send({event_keystroke, static_cast<unsigned char>('a' + i), 0});
  std::vector<int> expected;
  for (int i = 0; i < 15; i++) expected.push_back('a' + i);
  EXPECT_EQ(read_all(), expected);
  // the ring goes on working after wrapping round
  pc_send({event_keystroke, 'x', 0});
  EXPECT_EQ(read_all(), (std::vector<int>{'x'}));
}

TEST(console_keyboard, reprocess_repeats_the_held_key_only) {
  pc_reset_input();
  pc_send({event_key, 0x1e, true});
  pc_send({event_keystroke, 'a', 0x1e});
  EXPECT_EQ(kbd_port60(), 0x1e);
  EXPECT_EQ(read_all(), (std::vector<int>{'a'}));
  kbd_reprocess();
  kbd_reprocess();
  EXPECT_EQ(read_all(), (std::vector<int>{'a', 'a'}));
  pc_send({event_key, 0x1e, false});
  EXPECT_EQ(kbd_port60(), 0x9e);
  kbd_reprocess();
  EXPECT_EQ(kbd_hit(), 0);
}

TEST(console_keyboard, shift_flags_follow_held_and_toggled_keys) {
  pc_send({event_locks, 0});
  const struct {
    int scan, flag;
    bool toggles;
  } cases[] = {{0x36, 0x01, false}, {0x2a, 0x02, false}, {0x1d, 0x04, false}, {0x38, 0x08, false},
               {0x46, 0x10, true},  {0x45, 0x20, true},  {0x3a, 0x40, true},  {0x52, 0x80, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.scan);
    pc_send({event_key, c.scan, true});
    EXPECT_EQ(kbd_shiftflags(), c.flag);
    pc_send({event_key, c.scan, false});
    EXPECT_EQ(kbd_shiftflags(), c.toggles ? c.flag : 0);
    if (c.toggles) {
      pc_send({event_key, c.scan, true});
      pc_send({event_key, c.scan, false});
    }
    EXPECT_EQ(kbd_shiftflags(), 0);
  }
  pc_send({event_locks, 0x40}); // only Caps Lock on
  EXPECT_EQ(kbd_shiftflags(), 0x40);
  pc_send({event_locks, 0});
}

TEST(console_keyboard, typematic_keeps_rate_and_delay_in_range) {
  const struct {
    int rate, delay, delay_ms, rate_x10;
  } cases[] = {{0, 0, 250, 300}, {31, 3, 1000, 20}, {33, 5, 500, 266}, {11, 1, 500, 109}};
  for (const auto &c : cases) {
    kbd_settypematic(c.rate, c.delay);
    int delay_ms, rate_x10;
    pc_host_typematic(&delay_ms, &rate_x10);
    EXPECT_EQ(delay_ms, c.delay_ms) << c.rate << " " << c.delay;
    EXPECT_EQ(rate_x10, c.rate_x10) << c.rate << " " << c.delay;
  }
}

// A held key repeats at the typematic rate: each repeat types the key again and sets the next one a
// period later, or a period after a late look, so a stalled window never types a burst.
TEST(console_keyboard, a_held_key_repeats_at_the_rate_without_a_burst) {
  pc_reset_input();
  kbd_settypematic(0, 0); // 30 a second
  const int64_t period = 10000000000LL / 300;
  int64_t next = 1000;
  host_key_repeat(0x1e, 'a', 0x1e, 1000, &next);
  EXPECT_EQ(next, 1000 + period);
  host_key_repeat(0x1e, 'a', 0x1e, next + 10 * period, &next);
  EXPECT_EQ(next, 1000 + 12 * period) << "a late repeat counts from when it is made";
  EXPECT_EQ(read_all(), (std::vector<int>{'a', 'a'}));
  EXPECT_EQ(kbd_port60(), 0x1e);
  pc_send({event_key, 0x1e, false});
}

} // namespace
