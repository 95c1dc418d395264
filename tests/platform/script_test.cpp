// The headless runner's script: what each event line means, and the lines it refuses.
#include "platform/script.h"

#include <gtest/gtest.h>

namespace {

// Feeds small scripts to script_parse and compares the events, or the reason for a refusal, with
// what was written. A good text goes through parse, which reports an unexpected refusal and still
// returns the events it has; codes_of builds a key event on top of that and flattens its
// keystrokes to plain numbers for the key table. Bad texts call script_parse directly, because
// there a refusal is the result wanted.
std::vector<script_event> parse(const std::string &text) {
  std::vector<script_event> events;
  std::string why;
  EXPECT_TRUE(script_parse(text, events, why)) << why;
  return events;
}

std::vector<int> codes_of(const std::string &keys) {
  std::vector<int> codes;
  // The events need a name of their own: before C++23, a range-for straight over
  // parse(...).at(0).keys would walk keystrokes already destroyed with the temporary vector.
  std::vector<script_event> events = parse("0 key " + keys);
  for (const script_keystroke &k : events.at(0).keys) {
    codes.push_back(k.code);
    if (k.code == 0) codes.push_back(k.scan);
  }
  return codes;
}

TEST(Script, EventsCommentsAndBlankLines) {
  auto e = parse("# a run\n\n0 moveto 160 100\n  3 move -5 7   # left and down\r\n3 press left\n"
                 "9 release right\n10 shot a.png\n10 state s.txt\n12 quit\n");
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

TEST(Script, KeysByCodeNameAndText) {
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
  for (const auto &c : cases) EXPECT_EQ(codes_of(c.keys), c.codes) << c.keys;
  // This is the scan code alt-k gives in the table, 37 = 0x25, though there the character code is
  // 0.
  EXPECT_EQ(parse("0 key \"k\"").at(0).keys.at(0).scan, 0x25); // port 60h sees the key's own scan code
}

TEST(Script, MalformedLinesAreNamed) {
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
    // rfind with start position 0 can match only at the very beginning, so this asks that the
    // message open with "line N:".
    EXPECT_EQ(why.rfind("line " + std::to_string(c.line) + ":", 0), 0u) << why;
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
  }
}

} // namespace
