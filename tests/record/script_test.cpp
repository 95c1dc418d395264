// The headless runner's script: what each event line means, and the lines it refuses.
#include "record/script.h"
#include "tests/support/runner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Checks script_parse in both its forms, and script_read. Texts of plain events fill a vector of
// script_event, as parse and codes_of use it; a recording fills a script, whose answers hold the
// PC's input by poll count and whose events keep what is only for looking, such as a shot. In a
// recording the number that opens a line has to agree with the ticks its pc lines have counted so
// far. script_read is tried here only on paths it must refuse.
std::vector<script_event> parse(const std::string &text) {
  std::vector<script_event> events;
  std::string why;
  EXPECT_TRUE(script_parse(text, events, why)) << why;
  return events;
}

std::vector<int> codes_of(const std::string &keys) {
  std::vector<int> codes;
  std::vector<script_event> events = parse("0 key " + keys);
  for (const script_keystroke &k : events.at(0).keys) {
    codes.push_back(k.code);
    // A key with code 0 is told apart by its scan code alone, so up becomes 0, 72; for other keys
    // the scan code is left out.
    if (k.code == 0) codes.push_back(k.scan);
  }
  return codes;
}

TEST(script, events_comments_and_blank_lines) {
  auto e = parse("# a run\n\n0 moveto 160 100\n  3 move -5 7   # left and down\r\n3 press left\n"
                 "9 release right\n10 shot a.png\n10 state s.txt\n12 quit\n");
  // This has to be an ASSERT: the checks below index up to e[6] and would read past the end of a
  // shorter vector.
  ASSERT_EQ(e.size(), 7u);
  EXPECT_EQ(e[0].kind, script_moveto);
  EXPECT_EQ(e[0].a, 160);
  EXPECT_EQ(e[0].b, 100);
  EXPECT_EQ(e[1].kind, script_move);
  EXPECT_EQ(e[1].tick, 3u);
  EXPECT_EQ(e[1].a, -5);
  EXPECT_EQ(e[1].b, 7);
  EXPECT_EQ(e[1].line, 4);
  EXPECT_EQ(e[2].kind, script_press);
  EXPECT_EQ(e[2].a, 0);
  EXPECT_EQ(e[3].kind, script_release);
  EXPECT_EQ(e[3].a, 1);
  EXPECT_EQ(e[4].kind, script_shot);
  EXPECT_EQ(e[4].file, "a.png");
  EXPECT_EQ(e[5].kind, script_state);
  EXPECT_EQ(e[6].kind, script_quit);
  EXPECT_EQ(e[6].tick, 12u);
}

TEST(script, keys_by_code_name_and_text) {
  const struct {
    const char *keys;
    std::vector<int> codes;
  } cases[] = {
      {"27 13", {27, 13}},
      {"0 72", {0, 72}},
      {"esc enter tab space backspace", {27, 13, 9, 32, 8}},
      {"up down left right", {0, 72, 0, 80, 0, 75, 0, 77}},
      {"f1 f10", {0, 59, 0, 68}},
      {"alt-k ctrl-k ctrl-a ctrl-z", {0, 37, 11, 1, 26}},
      {"\"Hi there\"", {'H', 'i', ' ', 't', 'h', 'e', 'r', 'e'}},
      {"\"a#b\" 65", {'a', '#', 'b', 65}}, // a # inside quotes is text, not a comment
  };
  // Ctrl with a letter gives the letter's place in the alphabet: k is the 11th, so ctrl-k is 11,
  // and ctrl-z is 26. Quoted text gives one keystroke a character.
  for (const auto &c : cases) EXPECT_EQ(codes_of(c.keys), c.codes) << c.keys;
  EXPECT_EQ(parse("0 key \"k\"").at(0).keys.at(0).scan, 0x25); // port 60h sees the key's own scan code
}

TEST(script, malformed_lines_are_named) {
  const struct {
    const char *text;
    int line;
    const char *says;
  } cases[] = {
      {"0 quit\nx key a\n", 2, "tick"},
      {"-1 quit\n", 1, "tick"},
      {"5\n", 1, "missing"},
      {"5 jump\n", 1, "unknown event"},
      {"5 key\n", 1, "at least one"},
      {"5 key shift\n", 1, "unknown key"},
      {"5 key 256\n", 1, "unknown key"},
      {"5 key 0\n", 1, "scan code"},
      {"5 key \"open\n", 1, "closing quote"},
      {"5 move 1\n", 1, "two whole numbers"},
      {"5 moveto 1 2 3\n", 1, "two whole numbers"},
      {"5 move 1 x\n", 1, "two whole numbers"},
      {"5 press thumb\n", 1, "unknown button"},
      {"5 shot\n", 1, "file name"},
      {"5 quit now\n", 1, "nothing after"},
      {"# ok\n9 quit\n3 quit\n", 3, "comes before"},
  };
  for (const auto &c : cases) {
    std::vector<script_event> events;
    std::string why;
    EXPECT_FALSE(script_parse(c.text, events, why)) << c.text;
    EXPECT_EQ(why.rfind("line " + std::to_string(c.line) + ":", 0), 0u) << why;
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
  }
}

} // namespace

namespace {

TEST(recording, answers_come_at_their_polls) {
  script s;
  std::string why;
  ASSERT_TRUE(script_parse("# made in a window\n0 recording 1\n0 file hscr.dat 410d0a\n"
                           "0 pc c834840000 3T 2m-3,1 b1 T2 5d30 k97,30 u30 l32 7\n3 hash 00000000000000ff\n"
                           "3 wrote hscr.dat 0123456789abcdef\n3 shot a.png\n3 pc 4q\n3 end\n",
                           s, why))
      << why;
  EXPECT_TRUE(s.recording);
  EXPECT_EQ(s.set_name, ""); // the shipped levels
  const struct {
    uint64_t poll;
    answer_kind kind;
    int64_t a;
    int32_t b;
    uint32_t tick;
    int line;
  } want[] = {
      {0, answer_file, 1, 0, 0, 3},      {0, answer_time, 834840000, 0, 0, 4},
      {3, answer_tick, 1, 0, 1, 4},      {5, answer_motion, -3, 1, 1, 4},
      {5, answer_buttons, 1, 0, 1, 4},   {5, answer_tick, 2, 0, 3, 4},
      {10, answer_keydown, 30, 0, 3, 4}, {10, answer_keystroke, 97, 30, 3, 4},
      {10, answer_keyup, 30, 0, 3, 4},   {10, answer_locks, 32, 0, 3, 4},
      {17, answer_hash, 255, 0, 3, 5},   {17, answer_wrote, 0x0123456789abcdef, 0, 3, 6},
      {21, answer_quit, 0, 0, 3, 8},     {21, answer_end, 0, 0, 3, 9},
  };
  ASSERT_EQ(s.answers.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); i++) {
    const script_answer &a = s.answers[i];
    EXPECT_EQ(a.poll, want[i].poll) << i;
    EXPECT_EQ(a.kind, want[i].kind) << i;
    EXPECT_EQ(a.a, want[i].a) << i;
    EXPECT_EQ(a.b, want[i].b) << i;
    EXPECT_EQ(a.line, want[i].line) << i;
  }
  // Two hexadecimal digits make a byte: 41 0d 0a is the letter A, a carriage return and a line
  // feed, kept as they are.
  EXPECT_EQ(s.files.at(0), "A\r\n");
  ASSERT_EQ(s.events.size(), 1u); // a shot to look at the replay
  EXPECT_EQ(s.events[0].kind, script_shot);
}

TEST(recording, malformed_lines_are_named) {
  const struct {
    const char *text;
    // Counted from 1 over all lines of the text; 0 marks a text that must be accepted.
    int line;
    const char *says;
  } cases[] = {
      {"0 quit\n0 recording 1\n", 2, "first line only"},
      {"0 recording 2\n", 1, "0 recording 1"},
      {"0 pc 3T\n", 1, "belongs to a recording"},
      {"0 recording 1\n0 pc 3T\n0 pc 3T\n", 3, "the count here is 1"},
      {"0 recording 1\n0 pc 3x\n", 2, "no answer"},
      {"0 recording 1\n0 pc m1\n", 2, "the numbers do not fit"},
      {"0 recording 1\n0 pc 1m1,2,3\n", 2, "too many numbers"},
      {"0 recording 1\n0 pc 1m2000000,0\n", 2, "do not fit"},
      {"0 recording 1\n0 pc 1b8\n", 2, "do not fit"},
      {"0 recording 1\n0 pc 1k256,1\n", 2, "do not fit"},
      {"0 recording 1\n0 pc 1T0\n", 2, "do not fit"},
      {"0 recording 1\n0 pc 1T2147483647 1T\n", 2, "runs past"},
      {"0 recording 1\n0 pc 99999999999999999999T\n", 2, "too many polls"},
      {"0 recording 1\n0 pc T\n", 2, "come with a poll"},
      {"0 recording 1\n0 pc 1mx,1\n", 2, "not a whole number"},
      {"0 recording 1\n0 hash 123\n", 2, "16 hexadecimal"},
      {"0 recording 1\n0 hash 0123456789abcdeg\n", 2, "16 hexadecimal"},
      {"0 recording 1\n0 wrote other.dat 0123456789abcdef\n", 2, "hscr.dat"},
      {"0 recording 1\n0 file hscr.dat 4\n", 2, "two digits a byte"},
      {"0 recording 1\n0 file levels.dat 41\n", 2, "file needs hscr.dat"},
      {"0 recording 1\n0 end now\n", 2, "nothing after"},
      {"0 recording 1\n0 end\n0 pc 1T\n", 3, "has ended"},
      {"0 recording 1\n0 key enter\n", 2, "brings its own input"},
      {"0 levels castle 0123456789abcdef\n", 1, "belongs to a recording"},
      {"0 recording 1\n0 levels castle 123\n", 2, "the set's name and 16 hexadecimal"},
      {"0 recording 1\n0 levels 0123456789abcdef\n", 2, "the set's name and 16 hexadecimal"},
      {"0 recording 1\n0 levels \"my castle\" 0123456789abcdef\n", 2, "the set's name"},
      {"0 recording 1\n0 pc 1T\n1 levels castle 0123456789abcdef\n", 3, "right after"},
      {"0 recording 1\n0 levels a 0123456789abcdef\n0 levels b 0123456789abcdef\n", 3, "once"},
      {"0 recording 1\n0 pc 5T\n1 hash 0123456789abcdef\n", 0, ""}, // sound: for contrast
  };
  // Three of these traced: 1T2147483647 and then 1T would bring the tick to 2,147,483,648, one
  // past a signed 32-bit number. The second "0 pc 3T" is refused because the first has already
  // taken the tick to 1. A bare T is refused at the head of a pc line, while T2 in the recording
  // above is accepted, since it shares poll 5 with the motion before it.
  for (const auto &c : cases) {
    script s;
    std::string why;
    bool ok = script_parse(c.text, s, why);
    EXPECT_EQ(ok, c.line == 0) << c.text << why;
    if (c.line == 0) continue;
    EXPECT_EQ(why.rfind("line " + std::to_string(c.line) + ":", 0), 0u) << why;
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
  }
  // a recording without a frame hash would vouch for nothing; a script of events is still a script
  script s;
  std::string why;
  EXPECT_FALSE(script_parse("0 recording 1\n0 pc 5T\n", s, why));
  EXPECT_NE(why.find("line 1: the recording holds no frame hash"), std::string::npos) << why;
  EXPECT_TRUE(script_parse("5 quit\n", s, why)) << why;
}

} // namespace

// A script that is no plain file (a folder, a pipe no one writes to) or is missing is refused at once:
// nothing waits on it.
TEST(script, only_a_plain_file_is_read) {
  std::string dir = make_temp_dir();
  // Opening a pipe for reading normally blocks until some process opens it for writing, so a
  // script_read that simply opened the path would hang this test and not fail it.
  ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0644), 0);
  // The empty name leaves dir itself, which is the folder case.
  for (const char *name : {"", "/pipe", "/missing"}) {
    script s;
    std::string why;
    EXPECT_FALSE(script_read(dir + name, s, why)) << name;
    EXPECT_EQ(why, "cannot read the script " + dir + name);
  }
}
