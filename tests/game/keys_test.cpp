// The keys during play, the pause, and the continue prompt with its slide and the screen it restores.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/keys.h"
#include "game/state.h"
#include "input/keyboard.h"
#include "pc/backend.h"
#include "sprites_fixture.h"
#include "tests/frontend/frontend_fixture.h"

struct play_keys : sprites_fixture {
  void SetUp() override {
    sprites_fixture::SetUp();
    lives = 3;
    breakables = 10;
  }
  // Keystrokes into the key buffer: a code, 0 standing for an extended key whose scan code follows.
  static void type(std::vector<int> codes) {
    for (size_t i = 0; i < codes.size(); i++) {
      if (codes[i] == 0 && i + 1 < codes.size()) {
        pc_send({event_keystroke, 0, static_cast<unsigned char>(codes[++i])});
      } else {
        pc_send({event_keystroke, static_cast<unsigned char>(codes[i]), 0});
      }
    }
  }
  static std::vector<int> waiting() {
    std::vector<int> left;
    while (kbhit()) left.push_back(getch());
    return left;
  }
};

TEST_F(play_keys, each_key_sets_its_flags_and_reads_one_key_only) {
  const struct {
    std::vector<int> keys;
    int dead, lives, quitting, breakables;
  } cases[] = {
      {{27}, 1, 0, 1, 10},                         // Esc: the game ends, no continue prompt
      {{9}, 0, 3, 0, 0},                           // Tab: the level ends
      {{'K'}, 1, 3, 0, 10},                        // K gives up the ball
      {{'k'}, 1, 3, 0, 10},   {{11}, 1, 3, 0, 10}, // Ctrl+K
      {{0, 37}, 1, 3, 0, 10},                      // Alt+K
      {{0, 72}, 0, 3, 0, 10},                      // cursor up: its scan code is no "H"
      {{0, 9}, 0, 3, 0, 10},                       // an extended key whose scan code equals Tab's code
      {{'x'}, 0, 3, 0, 10},   {{'H'}, 0, 3, 0, 10},
  };
  for (const auto &c : cases) {
    SetUp();
    type(c.keys);
    type({'z'}); // the next key stays in the buffer
    handle_keypress();
    SCOPED_TRACE(testing::Message() << "first code " << c.keys[0]);
    EXPECT_EQ(dead, c.dead);
    EXPECT_EQ(lives, c.lives);
    EXPECT_EQ(quitting, c.quitting);
    EXPECT_EQ(breakables, c.breakables);
    EXPECT_EQ(waiting(), std::vector<int>{'z'});
  }
}

TEST_F(play_keys, pause_throws_away_the_key_that_ends_it_and_all_behind_it) {
  for (int pause : {' ', 'P', 'p'}) {
    SetUp();
    type({pause, 27, 9, 0, 72, 'k'});
    handle_keypress();
    EXPECT_EQ(dead, 0);
    EXPECT_EQ(lives, 3);
    EXPECT_EQ(quitting, 0);
    EXPECT_EQ(breakables, 10);
    EXPECT_FALSE(kbhit());
  }
}

TEST(continue_path, slides_in_rests_and_slides_out_in_steps_of_20) {
  const continuepath p = continue_path(11);
  std::vector<int> in(p.in, p.in + p.numin), out(p.out, p.out + p.numout);
  std::vector<int> wantin, wantout;
  for (int x = 320; x >= 100; x -= 20) wantin.push_back(x);
  for (int x = 80; x >= -120; x -= 20) wantout.push_back(x);
  EXPECT_EQ(in, wantin);
  EXPECT_EQ(p.rest, 80);
  EXPECT_EQ(out, wantout);
  // Wider cells rest further left: 160 - 8 x 15 = 40 is not passed, the box rests at 40.
  EXPECT_EQ(continue_path(16).rest, 40);
  EXPECT_EQ(continue_path(6).rest, 100); // 160 - 3 x 15 = 115
}

struct continue_prompt : play_keys {
  unsigned char before[64000];
  // A screen with no two neighbours alike, so any pixel left changed shows.
  void paint() {
    for (int n = 0; n < 64000; n++) vga_memory[n] = static_cast<unsigned char>(n * 7 + n / 320);
    std::memcpy(before, vga_memory, sizeof before);
  }
  bool unchanged() const { return std::memcmp(before, vga_memory, sizeof before) == 0; }
};

TEST_F(continue_prompt, answers_y_or_n_and_ignores_every_other_key) {
  const struct {
    std::vector<int> keys;
    int answer;
  } cases[] = {
      {{'y'}, 1},
      {{'Y'}, 1},
      {{'n'}, 0},
      {{'N'}, 0},
      {{27, 13, 'q', ' ', 'y'}, 1}, // Esc, Enter and the rest change nothing
      {{0, 89, 0, 49, 'N'}, 0},     // extended keys whose scan codes are "Y" and "1"
  };
  for (const auto &c : cases) {
    paint();
    type(c.keys);
    type({'a', 'b'}); // typed during the slide out: still waiting afterwards
    EXPECT_EQ(continue_game(), c.answer);
    EXPECT_TRUE(unchanged());
    EXPECT_EQ(waiting(), (std::vector<int>{'a', 'b'}));
  }
}

TEST_F(continue_prompt, any_font_leaves_the_screen_as_it_was) {
  // 16 x 16 cells need 5,105 bytes under the box; 20 x 12 cells make a box too wide to save.
  const int sizes[][2] = {{16, 16}, {20, 12}, {6, 6}, {0, 0}};
  for (const auto &s : sizes) {
    solidfont other(s[0], s[1]);
    paint();
    type({'n'});
    EXPECT_EQ(continue_game(), 0);
    EXPECT_TRUE(unchanged()) << s[0] << " x " << s[1];
  }
}

TEST_F(continue_prompt, the_box_rests_at_80_covering_78_93_to_245_109) {
  // The screen as it stands while the prompt waits for its answer, with 11 x 12 cells of solid ink.
  paint();
  schedule("2 snap rest\n3 key \"n\"", make_temp_dir());
  EXPECT_EQ(continue_game(), 0);
  ASSERT_EQ(snaps().count("rest"), 1u);
  const frame &rest = snaps()["rest"];
  for (int y = 0; y < 200; y++)
    for (int x = 0; x < 320; x++) {
      const bool inbox = x >= 78 && x <= 245 && y >= 93 && y <= 109;
      const bool edge = x == 78 || x == 245 || y == 93 || y == 109;
      const bool text = x >= 80 && x <= 244 && y >= 95 && y <= 106; // 15 cells from (80, 95)
      const int want = !inbox ? before[y * 320 + x] : edge || text ? 15 : 0;
      ASSERT_EQ(pixel(rest, x, y), want) << x << ", " << y;
    }
  EXPECT_TRUE(unchanged());
}
