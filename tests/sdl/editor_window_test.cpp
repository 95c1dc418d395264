// The level editor in a real window under a private Xvfb, driven as a player drives it: the mouse
// places a brick, the window's title marks the unsaved change and loses the mark on saving, and Esc
// or the window's close with a change unsaved asks in the game's own look before anything goes.
#include "sets/levelsource.h"
#include "tests/support/runner.h"
#include "tests/support/window.h"
#include "tests/support/xclient.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

std::string title_of(const windowed &g) {
  std::string t = x_shell(g.x.display, "xdotool getwindowname " + std::to_string(g.window));
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  return t;
}

// The title names the file, then the mark when a change is unsaved (a held mouse adds its word after).
bool marked(const std::string &title) {
  return title.find("set.txt *") != std::string::npos;
}

size_t bricks_in(const std::string &text) {
  std::vector<levelrec> levels;
  diagclass d;
  EXPECT_TRUE(parse_levels("set.txt", text, levels, d)) << text;
  return levels.empty() ? 0 : levels[0].bricks.size();
}

// Pixels that differ between two pictures inside the playfield.
int changed_in_playfield(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b) {
  int n = 0;
  for (int y = 19; y < 179; y++)
    for (int x = 29; x < 189; x++) n += a[y * 320 + x] != b[y * 320 + x];
  return n;
}

// Moves the mouse as a hand does (the motion a held mouse gets, not a warp of the desktop's pointer) and
// waits until the editor has drawn it where it went: the mouse reports its motion at its own rate, and
// a press sent sooner would land where the pointer was.
void move_pointer(const windowed &g, int dx, int dy) {
  std::vector<uint32_t> was = game_picture(take_shot(g));
  x_shell(g.x.display, "xdotool mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy));
  EXPECT_TRUE(wait_until(10, [&] { return changed_in_playfield(game_picture(take_shot(g)), was) > 0; }))
      << "the pointer did not move";
}

// Holds the left button until the title marks a change (a click shorter than the mouse's report would
// not reach the editor), then lets go; whether it did.
bool hold_button(const windowed &g, std::string &title) {
  x_shell(g.x.display, "xdotool mousedown 1");
  bool seen = wait_until(5, [&] { return marked(title = title_of(g)); });
  x_shell(g.x.display, "xdotool mouseup 1");
  return seen;
}

const char set[] = "# A set of one.\nlevel Start\nchance 4\n 4 |..3333..............|\n";

// The editor on `text` as set.txt in a folder of its own, up once the window's title names the file;
// that title.
testing::AssertionResult open_editor(windowed &g, const std::string &text, std::string &title) {
  g.dir = make_temp_dir();
  write_text(g.dir + "/set.txt", text);
  const std::string why = start_windowed(g, {"--edit", "set.txt"});
  if (!why.empty()) return testing::AssertionFailure() << why;
  if (!wait_until(20, [&] { return (title = title_of(g)).rfind("Tiptoo! editor - set.txt", 0) == 0; }))
    return testing::AssertionFailure() << "the title says " << title;
  return testing::AssertionSuccess();
}

TEST(editor_window, the_mouse_places_the_title_marks_and_leaving_asks) {
  if (!have_window_tools()) GTEST_SKIP() << no_window_tools;
  windowed g;
  std::string title;
  ASSERT_TRUE(open_editor(g, set, title));
  EXPECT_FALSE(marked(title)) << title;
  // the editor's screen is up once its panel is: the panel's grey right of the frame
  std::vector<uint32_t> before;
  ASSERT_TRUE(wait_until(20, [&] {
    before = game_picture(take_shot(g));
    return !before.empty() && before[190 * 320 + 312] != 0 &&
           before[190 * 320 + 312] == before[150 * 320 + 312];
  }));

  // the mouse is the window's once a click has taken it (that click goes to no program), as the title says
  if (title.find("releases the mouse") == std::string::npos) x_shell(g.x.display, "xdotool click 1");
  ASSERT_TRUE(wait_until(10, [&] {
    return (title = title_of(g)).find("releases the mouse") != std::string::npos;
  })) << title;
  EXPECT_FALSE(marked(title)) << "the click that took the mouse placed a brick";
  // the button held on the playfield places a brick
  move_pointer(g, 24, 16);
  ASSERT_TRUE(hold_button(g, title)) << "no unsaved mark after a click: " << title;

  std::vector<uint32_t> after;
  EXPECT_TRUE(wait_until(10, [&] {
    return changed_in_playfield(before, after = game_picture(take_shot(g))) > 40;
  })) << "no brick shown";

  // Ctrl+S saves: the mark goes, the file holds the brick
  x_shell(g.x.display, "xdotool key ctrl+s");
  EXPECT_TRUE(wait_until(10, [&] { return !marked(title = title_of(g)); })) << title;
  EXPECT_EQ(bricks_in(read_text(g.dir + "/set.txt")), 3u);

  // another brick a little lower, then Esc: the question, in the middle of the screen on its grey panel
  move_pointer(g, 0, 30);
  ASSERT_TRUE(hold_button(g, title)) << title;
  x_shell(g.x.display, "xdotool key Escape");
  std::vector<uint32_t> asked;
  EXPECT_TRUE(wait_until(10, [&] {
    asked = game_picture(take_shot(g));
    return !asked.empty() && asked[100 * 320 + 160] == asked[190 * 320 + 312];
  })) << "no question over the playfield";
  EXPECT_EQ(g.program > 0 && !ended(g), true) << "it left without asking";

  // "d" discards: the program ends, the file keeps what was saved and nothing more
  x_shell(g.x.display, "xdotool key d");
  ASSERT_EQ(wait_for_end(g, 20), "");
  EXPECT_EQ(g.status, 0) << program_stderr(g);
  EXPECT_EQ(bricks_in(read_text(g.dir + "/set.txt")), 3u);
  EXPECT_EQ(read_text(g.dir + "/set.txt").rfind("# A set of one.\nlevel Start\nchance 4\n", 0), 0u);
}

// The question over the playfield, on the panel's grey.
bool asking(const windowed &g) {
  std::vector<uint32_t> p = game_picture(take_shot(g));
  return !p.empty() && p[190 * 320 + 312] != 0 && p[100 * 320 + 160] == p[190 * 320 + 312];
}

TEST(editor_window, closing_the_window_asks_when_a_change_is_unsaved_and_else_ends_at_once) {
  if (!have_window_tools()) GTEST_SKIP() << no_window_tools;
  windowed g;
  std::string title;
  ASSERT_TRUE(open_editor(g, set, title));
  // nothing changed: the close ends the editor at once, the file as it was
  ASSERT_TRUE(x_close_window(g.fd, g.window));
  ASSERT_EQ(wait_for_end(g, 10), "") << "after the window was closed";
  EXPECT_EQ(g.status, 0) << program_stderr(g);
  EXPECT_EQ(read_text(g.dir + "/set.txt"), set);

  ASSERT_TRUE(open_editor(g, set, title));
  // a brick where the cursor starts, by the keyboard
  x_shell(g.x.display, "xdotool key space");
  ASSERT_TRUE(wait_until(10, [&] { return marked(title = title_of(g)); })) << title;
  ASSERT_TRUE(x_close_window(g.fd, g.window));
  EXPECT_TRUE(wait_until(10, [&] { return asking(g); })) << "no question after the close";
  EXPECT_FALSE(ended(g)) << "it closed without asking";
  EXPECT_EQ(read_text(g.dir + "/set.txt"), set) << "written before an answer";
  // a second close answers nothing; "s" then saves and ends
  ASSERT_TRUE(x_close_window(g.fd, g.window));
  EXPECT_TRUE(asking(g)) << "the question went on the second close";
  x_shell(g.x.display, "xdotool key s");
  ASSERT_EQ(wait_for_end(g, 20), "");
  EXPECT_EQ(g.status, 0) << program_stderr(g);
  EXPECT_EQ(bricks_in(read_text(g.dir + "/set.txt")), 3u);
  EXPECT_EQ(read_text(g.dir + "/set.txt").rfind("# A set of one.\nlevel Start\nchance 4\n", 0), 0u);
}

// Pixels of the panel's messages in the light cyan of "Proving that no ball can loop for ever...".
int cyan_in_messages(const std::vector<uint32_t> &p) {
  int n = 0;
  for (int y = 122; y < 192 && !p.empty(); y++)
    for (int x = 212; x < 312; x++) {
      const uint32_t c = p[y * 320 + x];
      n += (c >> 16 & 0xff) < 0x80 && (c >> 8 & 0xff) > 0xe0 && (c & 0xff) > 0xe0;
    }
  return n;
}

// Whether the proof works: the panel says so a tick before it starts, so still saying so a good while
// later, it works.
testing::AssertionResult proving(const windowed &g) {
  if (!wait_until(10, [&] { return cyan_in_messages(game_picture(take_shot(g))) > 20; }))
    return testing::AssertionFailure() << "the proof never said it works";
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  if (cyan_in_messages(game_picture(take_shot(g))) <= 20)
    return testing::AssertionFailure() << "the proof ended too soon to be waited on";
  return testing::AssertionSuccess();
}

TEST(editor_window, a_key_while_a_long_proof_works_is_answered_at_once) {
  if (!have_window_tools()) GTEST_SKIP() << no_window_tools;
  windowed g;
  std::string title;
  // the Grand finale: its many walls take the proof seconds
  ASSERT_TRUE(open_editor(g, read_text(std::string(TIPTOO_SOURCE_DIR) + "/assets/levels/36-grand-finale.txt"),
                          title));
  ASSERT_TRUE(proving(g));
  // a brick by the keyboard: placed and marked in the title long before the proof could have ended
  x_shell(g.x.display, "xdotool key space");
  EXPECT_TRUE(wait_until(3, [&] { return marked(title = title_of(g)); })) << title;
  // and the proof starts again on the level as it now is, once the keys rest
  ASSERT_TRUE(proving(g)) << "after the change";
  // closing the window while it works asks at once about the unsaved brick
  ASSERT_TRUE(x_close_window(g.fd, g.window));
  EXPECT_TRUE(wait_until(3, [&] { return asking(g); })) << "no question after the close";
  x_shell(g.x.display, "xdotool key d");
  ASSERT_EQ(wait_for_end(g, 20), "");
  EXPECT_EQ(g.status, 0) << program_stderr(g);
}

} // namespace
