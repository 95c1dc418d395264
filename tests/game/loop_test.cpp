// The game loop's refusal to start a game without its picture blocks.
#include "game/loop.h"

#include <new>

#include "game_fixture.h"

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
  EXPECT_EQ(quitting, 1); // no continue prompt
  EXPECT_EQ(score, 0u);   // and no score to enter
  for (auto *p : brickpic) EXPECT_EQ(p, nullptr);
  for (auto *p : pill) EXPECT_EQ(p, nullptr);
  for (unsigned char b : vga_memory) ASSERT_EQ(b, 0); // nothing drawn
  EXPECT_NE(err.find("the game does not start"), std::string::npos) << err;
}

} // namespace
