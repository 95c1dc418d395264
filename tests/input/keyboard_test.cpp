// The console keyboard and the keyboard utilities over the PC's key buffer, port 60h and flags.
#include "input/keyboard.h"

#include "pc/backend.h"
#include "pc/pc.h"

#include <gtest/gtest.h>

#include <vector>

// Sends key events to the PC with pc_send and checks what the keyboard utilities read back. An
// event_key carries a press or release and shows in port 60h and the shift flags; an
// event_keystroke puts a character in the buffer, so each test sends just the kind it needs. This
// input state outlives a test, which is why the fixture resets it before and after.
struct keyboard : ::testing::Test {
  void SetUp() override { pc_reset_input(); }
  void TearDown() override { pc_reset_input(); }
};

TEST_F(keyboard, keys_come_in_order_and_extended_keys_as_0_then_their_scan_code) {
  pc_send({event_keystroke, 'a', 0x1E});
  pc_send({event_keystroke, 0, 72});    // cursor up
  pc_send({event_keystroke, 11, 0x25}); // Ctrl+K
  pc_send({event_keystroke, 0, 59});    // F1
  std::vector<int> codes;
  while (kbhit()) codes.push_back(getch());
  EXPECT_EQ(codes, (std::vector<int>{'a', 0, 72, 11, 0, 59}));
  EXPECT_EQ(kbhit(), 0);
}

TEST_F(keyboard, readkbd_repeats_a_held_key_and_gives_0_once_it_is_released) {
  EXPECT_EQ(readkbd(), 0);
  pc_send({event_key, 0x25, true});
  pc_send({event_keystroke, 'k', 0x25});
  // One buffered keystroke has to answer all three reads, as the key is still held; after the
  // release nothing may be left over in the buffer.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(readkbd(), 'k') << i;
  pc_send({event_key, 0x25, false});
  EXPECT_EQ(readkbd(), 0);
  EXPECT_EQ(kbhit(), 0);
}

TEST_F(keyboard, set_keyboard_rate_reduces_rate_and_delay) {
  // Both values wrap into their ranges: 33 - 32 gives rate 1, and 5 - 4 gives delay 1, which is
  // 500 ms.
  set_keyboard_rate(33, 5);
  int delay_ms, rate_x10;
  pc_host_typematic(&delay_ms, &rate_x10);
  EXPECT_EQ(delay_ms, 500);
  EXPECT_EQ(rate_x10, 266); // rate 1: 26.7 a second
}

TEST_F(keyboard, blackcharstatus_gives_the_shift_flags) {
  pc_send({event_locks, 0x40});
  EXPECT_EQ(blackcharstatus(), 0x40);
  pc_send({event_key, 0x52, true}); // Insert toggles bit 7
  pc_send({event_key, 0x52, false});
  // The flags are a signed byte: 0x40 + 0x80 = 0xC0 reads as -64, so the expected value needs the
  // cast.
  EXPECT_EQ(blackcharstatus(), static_cast<int8_t>(0xC0));
  // A second Insert press turns bit 7 off again, leaving Caps Lock 0x40 + left Shift 0x02 = 0x42.
  pc_send({event_key, 0x52, true});
  pc_send({event_key, 0x52, false});
  pc_send({event_key, 0x2A, true}); // left Shift held
  EXPECT_EQ(blackcharstatus(), 0x42);
  pc_send({event_key, 0x2A, false});
}

TEST_F(keyboard, kbscan_reads_the_last_press_or_release) {
  pc_send({event_key, 0x1E, true});
  EXPECT_EQ(kbscan(), 0x1E);
  pc_send({event_key, 0x1E, false});
  // A release is the press code with bit 7 set: 0x1E + 0x80 = 0x9E.
  EXPECT_EQ(kbscan(), static_cast<int8_t>(0x9E));
}

TEST_F(keyboard, drawchar_writes_to_the_standard_output) {
  testing::internal::CaptureStdout();
  drawchar('T');
  drawchar('!');
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "T!");
}
