// Floods of input into the real program, headless: thousands of keys during play, into a pause and
// into the name box; mouse motion of the largest readings there are; every button at once. The
// program must go on as before and end cleanly: a sanitizer build stops at the first overflow or
// wrong wrap, so a clean exit with nothing on stderr is the test.
#include <gtest/gtest.h>

#include <string>

#include "frontend/hsfile.h"
#include "tests/support/runner.h"

namespace {

// The menu is up well before this tick; Enter chooses the game.
constexpr int play = 100;

// Keys that do nothing during play (no Esc, Tab, pause, K, Ctrl+K or Alt+K), nor at the continue
// prompt (no Y or N): letters, digits, punctuation, control codes, the cursor and function keys,
// Alt with other letters, and codes above 127.
const char *const idle_keys =
    "\"abcdefghijlmoqrstuvwxz0123456789-=[];',./`\" 1 2 3 4 5 6 7 8 10 12 13 127 128 200 "
    "255 up down left right home end pgup pgdn ins del f1 f5 f10 alt-a alt-x alt-1 "
    "0 0 0 255 backspace";

std::string line(int tick, const std::string &event) {
  return std::to_string(tick) + " " + event + "\n";
}

// The run ended by itself with status 0 and nothing but the runner's own words on stderr.
void clean(const run_result &r) {
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
}

// The state at the end of a flood: every count within its array.
void sane(const run_result &r, const char *file) {
  EXPECT_GE(state_number(r, file, "numballs"), 0);
  EXPECT_LE(state_number(r, file, "numballs"), 9);
  EXPECT_LE(state_number(r, file, "numshots"), 14);
  EXPECT_LE(state_number(r, file, "numbricks"), 200);
  EXPECT_LE(state_number(r, file, "breakables"), state_number(r, file, "numbricks"));
  EXPECT_GE(state_number(r, file, "padx"), 29);
  EXPECT_LE(state_number(r, file, "padx") + state_number(r, file, "xpadsize"), 189);
}

// The end of a run whatever screen it is on: out of a game, past a continue prompt, out of the menu.
std::string leave(int tick) {
  return line(tick, "key esc") + line(tick + 60, "key \"n\"") + line(tick + 120, "key esc") +
         line(tick + 180, "key esc") + line(tick + 240, "quit");
}

} // namespace

// 3,000 ticks of play with 44 keys typed every tick, the pad thrown from wall to wall by the largest
// readings, and a pause that gets 5,000 keys at once. The ball is launched with every button at once;
// once it is lost the next one waits on the pad, so the game is still on when the flood ends.
TEST(hardening_flood, keys_and_motion_during_play_and_a_pause) {
  std::string s = line(play, "key enter");
  s += line(play + 10, "press left") + line(play + 10, "press right") + line(play + 10, "press middle");
  s += line(play + 12, "release left") + line(play + 12, "release middle") + line(play + 12, "release right");
  std::string many = "key";
  for (int k = 0; k < 5000; k++) many += " 97";
  for (int t = play + 20; t < play + 3020; t++) {
    if (t == play + 1500) s += line(t, "key space");
    if (t == play + 1510) s += line(t, many);
    s += line(t, std::string("key ") + idle_keys);
    s += line(t, t % 2 ? "move 32767 32767" : "move -32768 -32768");
    if (t % 10 == 0) s += line(t, "move -32768 0") + line(t, "move -32768 0") + line(t, "move -32768 0");
  }
  s += line(play + 3030, "state end.txt") + leave(play + 3040);
  run_result r = run_script(
      s, {.args = {"--max-ticks", "10000"}, .hscr = full_score_table(), .cwd_data = TIPTOO_DATA_DIR});
  clean(r);
  sane(r, "end.txt");
  EXPECT_EQ(state_number(r, "end.txt", "quitting"), 0);
  EXPECT_GT(state_number(r, "end.txt", "lives"), 0);
  EXPECT_EQ(state_number(r, "end.txt", "current_level"), 0);
}

// The name box under a flood: printable keys, control codes and high codes, backspaces, then Enter.
// The table the run saved: one entry, and whole (exactly what writing that table gives).
static void expect_one_whole_entry(const run_result &r, hstable &t) {
  std::string text = read_text(r.save + "/hscr.dat");
  parse_high_scores(reinterpret_cast<const unsigned char *>(text.data()), text.size(), t);
  ASSERT_EQ(t.numscores, 1) << text;
  EXPECT_EQ(format_high_scores(t), text);
}

// The name kept is at most 18 printable characters and the table is whole.
TEST(hardening_flood, the_name_box_takes_thousands_of_keys) {
  std::string s = line(play, "key enter") + line(play + 2, "key esc"); // a game of score 0: a place
  for (int t = play + 40; t < play + 1040; t++) {
    s += line(t, "key \"The quick brown fox jumps\" 1 2 7 27 0 0 200 255 8 \"~!\" left f1");
    if (t % 7 == 0) s += line(t, "key backspace backspace backspace");
    if (t % 50 == 0) s += line(t, "move 32767 -32768") + line(t, "press left") + line(t, "press right");
    if (t % 50 == 1) s += line(t, "release left") + line(t, "release right");
  }
  // The flood holds an Esc (27) on every tick, which leaves the box with no name at the first tick.
  s += line(play + 1050, "state end.txt") + leave(play + 1060);
  run_result r = run_script(s, {.args = {"--max-ticks", "10000"}, .cwd_data = TIPTOO_DATA_DIR});
  clean(r);
  hstable t;
  expect_one_whole_entry(r, t);
}

// The same without Esc in the flood, so that the box fills: the name stops at 18 characters, all of
// them printable.
TEST(hardening_flood, the_name_box_stops_at_its_length) {
  std::string s = line(play, "key enter") + line(play + 2, "key esc");
  for (int t = play + 40; t < play + 540; t++)
    s += line(t, "key \"The quick brown fox jumps over\" 1 2 7 0 0 200 255 \"~!\" left f1 8 128");
  s += line(play + 545, "key enter") + line(play + 600, "key space") + line(play + 660, "key esc") +
       line(play + 720, "quit");
  run_result r = run_script(s, {.args = {"--max-ticks", "10000"}, .cwd_data = TIPTOO_DATA_DIR});
  clean(r);
  hstable t;
  expect_one_whole_entry(r, t);
  // 15 keystrokes a tick reach the box (the BIOS buffer drops the rest), the last of them a
  // backspace: the box is full after a few ticks and stays so.
  EXPECT_EQ(std::string(t.pname[0]).size(), 18u) << t.pname[0];
}

// The menu and the how-to-play and score screens under the largest motion and every button at once.
TEST(hardening_flood, the_largest_motion_and_every_button_on_the_menu) {
  std::string s;
  for (int t = play; t < play + 200; t++) {
    s += line(t, t % 3 == 0 ? "move 32767 32767" : t % 3 == 1 ? "move -32768 -32768" : "move 32767 -32768");
    // Readings beyond the counters' range pile up within one tick: they must stop at it, not wrap.
    if (t % 10 == 0)
      s += line(t, "move 32767 32767") + line(t, "move 32767 32767") + line(t, "move 32767 32767");
    s += line(t, "moveto 160 100");
  }
  s += line(play + 200, "press left") + line(play + 200, "press right") + line(play + 200, "press middle");
  s += line(play + 260, "release left") + line(play + 260, "release right") +
       line(play + 260, "release middle");
  s += line(play + 300, "key esc") + line(play + 360, "key esc") + line(play + 420, "quit");
  run_result r = run_script(
      s, {.args = {"--max-ticks", "10000"}, .hscr = full_score_table(), .cwd_data = TIPTOO_DATA_DIR});
  clean(r);
}
