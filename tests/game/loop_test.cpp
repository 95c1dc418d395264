// The game loop when it cannot have what a game needs: its picture blocks, or a level of the file.
#include "game/loop.h"

#include <new>

#include "game_fixture.h"
#include "pc/backend.h"

namespace {
// While not -1: which of the coming 98-byte picture blocks the heap refuses (0 the first).
int refuse_block = -1;
} // namespace

// The heap as the game sees it when it asks for a picture block without exceptions.
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
  if (size == blockpicsize && refuse_block >= 0 && refuse_block-- == 0) return nullptr;
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}

namespace {

TEST(play_game, a_missing_picture_block_keeps_the_game_from_starting) {
  std::memset(vga_memory, 0, sizeof vga_memory);
  score = 1234;
  quitting = 0;
  refuse_block = 12; // the third capsule block
  testing::internal::CaptureStderr();
  play_game(0);
  std::string err = testing::internal::GetCapturedStderr();
  refuse_block = -1;
  EXPECT_EQ(nocando, 1);
  EXPECT_EQ(loop.started, 0); // back to the menu: no high-score check, no continue prompt
  EXPECT_EQ(quitting, 1);
  EXPECT_EQ(score, 0u);
  for (auto *p : brickpic) EXPECT_EQ(p, nullptr);
  for (auto *p : pill) EXPECT_EQ(p, nullptr);
  for (unsigned char b : vga_memory) ASSERT_EQ(b, 0); // nothing drawn
  EXPECT_NE(err.find("the game does not start"), std::string::npos) << err;
}

TEST(play_game, a_level_that_cannot_be_read_ends_the_game_as_if_the_levels_ran_out) {
  scratch_folder dir;
  for (auto n : pillfile) dir.write(n, makepic(16, 6, 3));
  for (auto n : ballfile) dir.write(n, makepic(5, 5, 15));
  for (auto n : brickfile) dir.write(n, makepic(16, 6, 4));
  for (auto n : padfile) dir.write(n, makepic(20, 6, 7));
  dir.write(shotfile, makepic(4, 8, 14));
  dir.write("BACKG1.PIC", makepic(4, 4, 1));
  dir.write("BACKG2.PIC", makepic(4, 4, 2));
  // The count says two levels, the file holds one: the second cannot be read.
  dir.write("LEVELS.DAT", {2, 1, 9, 0, 0, 0});
  numlevels = 2;
  pc_reset_input();
  pc_send({event_keystroke, 9, 15}); // Tab ends the first level in its first frame
  quitting = 0;
  testing::internal::CaptureStderr();
  play_game(0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(current_level, 2);
  EXPECT_EQ(lives, 3);
  EXPECT_EQ(quitting, 0);
  EXPECT_EQ(loop.started, 1); // a game was played: its score goes to the high-score check
  EXPECT_NE(err.find("LEVELS.DAT"), std::string::npos) << err;
  EXPECT_NE(err.find("level 1"), std::string::npos) << err;
  for (auto *p : brickpic) EXPECT_EQ(p, nullptr); // the blocks went back
}

} // namespace
