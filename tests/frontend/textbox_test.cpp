// The name box: its limits, its keys and where it stands.
#include "frontend/textbox.h"
#include "frontend_fixture.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "gfx/text.h"
#include "pc/backend.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct textbox : ::testing::Test {
  fe_folder folder;
  void SetUp() override {
    folder.all_data();
    ASSERT_EQ(load_font("11X12.BLF"), 1);
    cls();
  }
  void TearDown() override { unload_font(); }
  // The answer to the name prompt when the keys of `script` are typed into the open box.
  std::string answer(const std::string &script, int16_t length = 20, bool *escaped = nullptr) {
    schedule(script, folder.path);
    const char *text = taketext("What is Your Name?", length);
    if (escaped) *escaped = text == nullptr;
    return text ? text : "(none)";
  }
};

TEST_F(textbox, keys_and_limits) {
  struct typing {
    const char *what;
    const char *script;
    int16_t length;
    const char *text;
  };
  const typing cases[] = {
      {"ENTER at once gives an empty name", "0 key enter", 20, ""},
      {"ESC gives no text, whatever was typed", "0 key \"Ann\"\n1 key esc", 20, "(none)"},
      {"plain typing", "0 key \"Ann Lee\"\n1 key enter", 20, "Ann Lee"},
      {"the 19th character is ignored", "0 key \"ABCDEFGHI\"\n1 key \"JKLMNOPQR\"\n2 key \"ST\"\n3 key enter",
       20, "ABCDEFGHIJKLMNOPQR"},
      {"after a backspace one more is accepted",
       "0 key \"ABCDEFGHI\"\n1 key \"JKLMNOPQR\"\n2 key \"S\" backspace \"T\" \"U\"\n3 key enter", 20,
       "ABCDEFGHIJKLMNOPQT"},
      {"backspace on an empty entry does nothing", "0 key backspace backspace \"x\"\n1 key enter", 20, "x"},
      {"a two-code key types its scan code: up H, left K, F1 ;", "0 key up left f1\n1 key enter", 20, "HK;"},
      {"codes outside 32 to 126 are ignored", "0 key tab 1 200 127 \"a\"\n1 key enter", 20, "a"},
      {"length 2 accepts nothing", "0 key \"abc\"\n1 key enter", 2, ""},
      {"length 0 accepts nothing either", "0 key \"abc\"\n1 key enter", 0, ""},
      {"length 3 accepts one", "0 key \"abc\"\n1 key enter", 3, "a"},
  };
  for (const typing &c : cases) {
    cls();
    EXPECT_EQ(answer(c.script, c.length), c.text) << c.what;
  }
}

TEST_F(textbox, keys_pressed_before_the_box_never_reach_it) {
  pc_send({event_keystroke, 'Z', 0x2c});
  pc_send({event_keystroke, 13, 0x1c});
  EXPECT_EQ(answer("0 key \"ok\"\n1 key enter"), "ok");
}

TEST_F(textbox, the_box_spans_57_to_259_and_76_to_132_for_11_by_12_cells) {
  for (unsigned char &b : vga_memory) b = 9;
  answer("0 key enter");
  frame f = screen_now();
  // The outline in colour 15, the inside black, the screen outside untouched.
  for (int x = 57; x <= 259; x++) {
    EXPECT_EQ(pixel(f, x, 76), 15) << x;
    EXPECT_EQ(pixel(f, x, 132), 15) << x;
  }
  for (int y = 76; y <= 132; y++) {
    EXPECT_EQ(pixel(f, 57, y), 15) << y;
    EXPECT_EQ(pixel(f, 259, y), 15) << y;
    EXPECT_EQ(pixel(f, 56, y), 9) << y;
    EXPECT_EQ(pixel(f, 260, y), 9) << y;
  }
  EXPECT_EQ(pixel(f, 58, 77), 0);
  EXPECT_EQ(pixel(f, 100, 75), 9);
  EXPECT_EQ(pixel(f, 100, 133), 9);
}

TEST_F(textbox, eighteen_characters_fill_the_prompts_width_and_backspace_blanks_the_cell) {
  answer("0 key \"WWWWWWWWW\"\n1 key \"WWWWWWWWW\"\n2 key enter");
  frame typed = screen_now();
  // The prompt at x 61 to 258; the typed line under it at y 97 starts at x 61 and ends at x 258.
  cls();
  drawtext(61, 97, "WWWWWWWWWWWWWWWWWW", 15, mode_copy);
  for (int y = 97; y < 109; y++)
    for (int x = 58; x < 259; x++) ASSERT_EQ(pixel(typed, x, y), vga_memory[y * 320 + x]) << x << "," << y;

  // "ab", backspace: the screen is as after typing "a" alone.
  cls();
  answer("0 key \"a\"\n1 key enter");
  frame one = screen_now();
  cls();
  answer("0 key \"ab\" backspace\n1 key enter");
  EXPECT_TRUE(screen_now() == one);
  // Backspace with nothing typed changes nothing on the screen.
  cls();
  answer("0 key backspace backspace\n1 key enter");
  frame blank = screen_now();
  cls();
  answer("0 key enter");
  EXPECT_TRUE(screen_now() == blank);
}

} // namespace
