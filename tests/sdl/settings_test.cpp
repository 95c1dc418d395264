// The window's settings file as a player meets it: written on the first start, read on every one, bad
// lines told about and skipped, the player's own lines never lost, the command line for one run only.
#include "sdl/settings.h"
#include "tests/support/runner.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Compares field by field, so a setting missing from this list could differ without any test here
// noticing. A field added to settings needs a term here too.
bool same(const settings &a, const settings &b) {
  return a.fullscreen == b.fullscreen && a.scale == b.scale && a.vsync == b.vsync &&
         a.mouse_speed == b.mouse_speed && a.mouse_speed_y == b.mouse_speed_y && a.mouse_raw == b.mouse_raw &&
         a.pause_unfocused == b.pause_unfocused && a.key_speed == b.key_speed &&
         a.pad_dead_zone == b.pad_dead_zone;
}

TEST(settings_file, each_line_counts_or_is_told_about_alone) {
  struct line_case {
    const char *line;
    // An empty string picks the branch that expects silence, so a case with a complaint never has
    // its expect function called.
    const char *complaint; // part of the one message, or "" for a good line
    // A plain function pointer is enough because the lambdas below capture nothing. It is null
    // where there is no value to look at, as for the blank line.
    void (*expect)(const settings &);
  };
  // The number cases sit on both sides of the limits: 1000 passes, while 0 and 1001 are refused.
  // The twenty-digit value does not fit in 64 bits and must be refused like any other number out
  // of range, not wrap round to one that fits. A mouse_speed_y of 0 means "same", which no typed
  // number can collide with, as those start at 1.
  const line_case cases[] = {
      {"fullscreen = yes", "", [](const settings &s) { EXPECT_TRUE(s.fullscreen); }},
      {"  fullscreen=on   # at work", "", [](const settings &s) { EXPECT_TRUE(s.fullscreen); }},
      {"vsync = no\r", "", [](const settings &s) { EXPECT_FALSE(s.vsync); }}, // a file from Windows
      {"scale = integer", "", [](const settings &s) { EXPECT_EQ(s.scale, scale_integer); }},
      {"scale = square", "", [](const settings &s) { EXPECT_EQ(s.scale, scale_square); }},
      {"mouse_speed = 1000", "", [](const settings &s) { EXPECT_EQ(s.mouse_speed, 1000); }},
      {"mouse_speed_y = 40", "", [](const settings &s) { EXPECT_EQ(s.mouse_speed_y, 40); }},
      {"mouse_speed_y = same", "", [](const settings &s) { EXPECT_EQ(s.mouse_speed_y, 0); }},
      {"mouse_raw = false", "", [](const settings &s) { EXPECT_FALSE(s.mouse_raw); }},
      {"pause_unfocused = 0", "", [](const settings &s) { EXPECT_FALSE(s.pause_unfocused); }},
      {"key_speed = 10", "", [](const settings &s) { EXPECT_EQ(s.key_speed, 10); }},
      {"pad_dead_zone = 0", "", [](const settings &s) { EXPECT_EQ(s.pad_dead_zone, 0); }},
      {"# fullscreen = yes", "", [](const settings &s) { EXPECT_FALSE(s.fullscreen); }},
      {"", "", nullptr},
      {"fullscreen = maybe", "fullscreen must be yes or no, not \"maybe\"", nullptr},
      {"scale = blurry", "scale must be sharp, integer or square, not \"blurry\"", nullptr},
      {"mouse_speed = 0", "mouse_speed must be a number from 1 to 1000, not \"0\"", nullptr},
      {"mouse_speed = 1001", "from 1 to 1000", nullptr},
      {"mouse_speed = 99999999999999999999", "from 1 to 1000", nullptr},
      {"mouse_speed = 12abc", "from 1 to 1000", nullptr},
      {"mouse_speed =", "not \"\"", nullptr},
      {"mouse_speed_y = fast", "from 1 to 1000 or same", nullptr},
      {"pad_dead_zone = 95", "from 0 to 90", nullptr},
      {"colour = blue", "no setting is called \"colour\"", nullptr},
      {"Fullscreen = yes", "no setting is called \"Fullscreen\"", nullptr},
      {"fullscreen yes", "not \"name = value\"", nullptr},
      {"= yes", "no setting is called \"\"", nullptr},
      {"vsync = \x01\x02", "not a line of text", nullptr},
  };
  // a pasted value is cut in the complaint, which stays one short line
  std::string pasted = "scale = " + std::string(60000, 'x');
  {
    settings s;
    std::string complaints;
    settings_parse(pasted, "/home/p/tiptoo.ini", s, complaints);
    // 57 characters and three dots make 60 between the quotes, however long the value was. With
    // the path and the rest of the sentence the message comes to about 140 characters, well under
    // the limit checked next.
    EXPECT_NE(complaints.find("not \"" + std::string(57, 'x') + "...\""), std::string::npos) << complaints;
    EXPECT_LT(complaints.size(), 200u);
  }
  for (const line_case &c : cases) {
    // the line between two good ones, which still count whatever it is
    settings s;
    std::string complaints;
    settings_parse(std::string("key_speed = 500\n") + c.line + "\nvsync = no", "/home/p/tiptoo.ini", s,
                   complaints);
    if (*c.complaint) {
      // Found at position 0, not just somewhere: the message has to open with the program, the
      // path and the line number.
      EXPECT_EQ(complaints.find("tiptoo: /home/p/tiptoo.ini:2: "), 0u) << complaints;
      EXPECT_NE(complaints.find(c.complaint), std::string::npos) << c.line << "\n" << complaints;
      // One newline means one message, so neither good neighbour was complained about.
      EXPECT_EQ(std::count(complaints.begin(), complaints.end(), '\n'), 1) << complaints;
      settings untouched;
      // The expected result is the defaults plus what the two neighbours set. Anything beyond that
      // came from the bad line.
      untouched.key_speed = 500, untouched.vsync = false;
      EXPECT_TRUE(same(s, untouched)) << "a bad line changed something: " << c.line;
    } else {
      EXPECT_EQ(complaints, "") << c.line;
      if (c.expect) c.expect(s);
    }
  }
}

TEST(settings_file, a_file_of_nothing_but_bad_lines_is_told_about_briefly) {
  std::string text;
  for (int i = 0; i < 500; i++) text += "garbage " + std::to_string(i) + "\n";
  settings s;
  std::string complaints;
  settings_parse(text, "f.ini", s, complaints);
  // Ten bad lines are reported one by one and a single closing line counts the rest: 500 - 10 =
  // 490, and 10 + 1 = 11 lines in all.
  EXPECT_EQ(std::count(complaints.begin(), complaints.end(), '\n'), 11) << complaints;
  EXPECT_NE(complaints.find("f.ini:10: "), std::string::npos);
  EXPECT_NE(complaints.find("f.ini: 490 more bad lines"), std::string::npos) << complaints;
}

TEST(settings_file, a_byte_order_mark_from_a_windows_editor_is_no_part_of_the_first_line) {
  settings s;
  std::string complaints;
  // The literal is split after the mark because a hex escape takes in every hex digit that
  // follows: the f of "fullscreen" would otherwise become part of \xbf.
  settings_parse("\xef\xbb\xbf"
                 "fullscreen = yes\r\nvsync = no\r\n",
                 "f.ini", s, complaints);
  EXPECT_EQ(complaints, "");
  EXPECT_TRUE(s.fullscreen);
  EXPECT_FALSE(s.vsync);
}

TEST(settings_file, the_first_start_writes_every_setting_at_its_default) {
  // Two folders of this path lie below the temporary one, so loading has to create them before it
  // can write the file.
  std::string dir = make_temp_dir(), path = dir + "/config/tiptoo/tiptoo.ini";
  settings s;
  std::string complaints;
  settings_load(path, s, complaints);
  EXPECT_TRUE(same(s, settings{}));
  EXPECT_EQ(complaints, "");
  std::string text = read_text(path);
  EXPECT_EQ(text, settings_default_text());
  // The newlines on both sides make each match a whole line, so a setting that is commented out or
  // has something after its value does not pass.
  for (const char *name :
       {"fullscreen = no", "scale = sharp", "vsync = yes", "mouse_speed = 100", "mouse_speed_y = same",
        "mouse_raw = yes", "pause_unfocused = yes", "key_speed = 240", "pad_dead_zone = 15"})
    EXPECT_NE(text.find(std::string("\n") + name + "\n"), std::string::npos) << name << "\n" << text;
  // a line of explanation above each
  EXPECT_NE(text.find("# Start in full screen"), std::string::npos);
  // and read back, it is the defaults without a word
  settings again;
  // Moved off its default first, so that the comparison below holds only if the text really sets
  // vsync and not merely because nothing was touched.
  again.vsync = false;
  settings_parse(text, path, again, complaints);
  EXPECT_EQ(complaints, "");
  EXPECT_TRUE(same(again, settings{}));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask drops the file type bits of st_mode and leaves the permissions: the owner may write,
  // everyone else may read.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(settings_file, what_cannot_be_read_leaves_the_defaults_and_is_never_replaced) {
  std::string dir = make_temp_dir();
  // The huge file is 1 MiB of '#', a mere comment, so its size is all there is to object to. The
  // binary one needs its length spelled out, 17 bytes of good first line and 7 more, because a
  // string built from the bare literal would end at the first zero byte. That good first line must
  // not count either: the file is refused whole.
  std::string huge(1 << 20, '#'), binary("fullscreen = yes\n\x7f"
                                         "ELF\0\0\x01",
                                         24);
  const struct {
    const char *name, *complaint;
    std::string content; // empty: a folder, "fifo": a named pipe, "link": a link to nothing
  } cases[] = {
      {"dangling.ini", "a link to a missing file", "link"},
      {"huge.ini", "larger than 64 KiB", huge},
      {"binary.ini", "not a text file", binary},
      {"folder.ini", "not a plain file", ""},
      {"fifo.ini", "not a plain file", "fifo"},
  };
  for (const auto &c : cases) {
    std::string path = dir + "/" + c.name;
    if (c.content.empty())
      mkdir(path.c_str(), 0755);
    else if (c.content == "fifo")
      mkfifo(path.c_str(), 0644);
    else if (c.content == "link")
      symlink((dir + "/nothing").c_str(), path.c_str());
    else
      write_text(path, c.content);
    settings s;
    std::string complaints, why;
    // The pipe has no writer, and an ordinary open for reading would wait for one forever, so
    // loading has to turn it down without blocking.
    settings_load(path, s, complaints);
    EXPECT_TRUE(same(s, settings{})) << c.name;
    EXPECT_NE(complaints.find("tiptoo: " + path + ": " + c.complaint), std::string::npos)
        << c.name << ": " << complaints;
    EXPECT_NE(complaints.find("the defaults"), std::string::npos) << complaints;
    // Saving must refuse the same files that loading does, or the first remembered change would
    // overwrite what the player has there.
    EXPECT_FALSE(settings_save_value(path, "fullscreen", "yes", why)) << c.name;
    // The folder, the pipe and the dangling link hold no text to compare, and reading the pipe
    // would hang.
    if (!c.content.empty() && c.content != "fifo" && c.content != "link") {
      EXPECT_EQ(read_text(path), c.content) << c.name;
    }
  }
  // a file only its owner may read, read by someone else
  if (geteuid() != 0) {
    // Root is left out because permission bits do not stop it from reading. Mode 0 shuts out even
    // the owner, which is how the test plays the "someone else".
    std::string path = dir + "/private.ini";
    write_text(path, "fullscreen = yes\n");
    chmod(path.c_str(), 0);
    settings s;
    std::string complaints;
    settings_load(path, s, complaints);
    // The file says yes, so a false here shows that nothing of it was taken in.
    EXPECT_FALSE(s.fullscreen);
    EXPECT_NE(complaints.find("Permission denied"), std::string::npos) << complaints;
  }
}

TEST(settings_file, a_remembered_change_keeps_every_other_line_as_the_player_wrote_it) {
  std::string dir = make_temp_dir(), path = dir + "/tiptoo.ini";
  // Each line is a trap for a rewrite: a Windows line end, odd spacing, a setting given twice, an
  // unknown name, a blank line, and a refused value with no newline after it.
  const std::string mine = "# my settings\r\n"
                           "  scale=integer   # sharper\n"
                           "fullscreen = no\n"
                           "colour = blue\n"
                           "fullscreen = no  # again: this one counts\n"
                           "\n"
                           "key_speed = 9000";
  write_text(path, mine);
  std::string why;
  ASSERT_TRUE(settings_save_value(path, "fullscreen", "yes", why)) << why;
  std::string expect = mine;
  // Of the two fullscreen lines the later one is rewritten, since it is the one that counts;
  // changing the first would have no effect on the next start. The comment behind the old value
  // goes with it.
  expect.replace(expect.find("fullscreen = no  # again"),
                 std::string("fullscreen = no  # again: this one counts").size(), "fullscreen = yes");
  EXPECT_EQ(read_text(path), expect);
  // a setting the file does not have is added at its end
  ASSERT_TRUE(settings_save_value(path, "vsync", "no", why)) << why;
  // The file did not end in a newline, so one has to come first; without it the last line would
  // read "key_speed = 9000vsync = no".
  EXPECT_EQ(read_text(path), expect + "\nvsync = no\n");
  settings s;
  std::string complaints;
  settings_load(path, s, complaints);
  EXPECT_TRUE(s.fullscreen);
  EXPECT_FALSE(s.vsync);
  EXPECT_EQ(s.scale, scale_integer);
  // the player's bad lines are told about and stay as they are
  EXPECT_NE(complaints.find(":4: no setting is called \"colour\""), std::string::npos) << complaints;
  // The numbers 4 and 7 are those of the original text: one change was made in place and the other
  // added at the end, so no line moved.
  EXPECT_NE(complaints.find(":7: key_speed must be"), std::string::npos) << complaints;
  EXPECT_NE(read_text(path).find("colour = blue\n"), std::string::npos);
}

TEST(settings_file, a_remembered_change_respects_a_read_only_file_and_a_link) {
  std::string dir = make_temp_dir();
  std::string path = dir + "/tiptoo.ini";
  write_text(path, "fullscreen = no\n");
  chmod(path.c_str(), 0444);
  std::string why;
  EXPECT_FALSE(settings_save_value(path, "fullscreen", "yes", why));
  EXPECT_EQ(why, "read-only");
  EXPECT_EQ(read_text(path), "fullscreen = no\n");
  settings s;
  std::string complaints;
  settings_load(path, s, complaints); // still read as usual
  EXPECT_EQ(complaints, "");

  // dotfiles kept in a folder of their own: the link stays, its target changes
  std::string real = dir + "/dotfiles.ini", link_path = dir + "/linked.ini";
  write_text(real, "# mine\nfullscreen = no\n");
  ASSERT_EQ(symlink(real.c_str(), link_path.c_str()), 0);
  ASSERT_TRUE(settings_save_value(link_path, "fullscreen", "yes", why)) << why;
  struct stat st;
  // lstat looks at the link itself where stat would follow it, so this notices a save that put a
  // plain file in the link's place.
  ASSERT_EQ(lstat(link_path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(read_text(real), "# mine\nfullscreen = yes\n");

  // with no file yet, the change is remembered in a file with every setting
  std::string fresh = dir + "/new/tiptoo.ini";
  ASSERT_TRUE(settings_save_value(fresh, "fullscreen", "yes", why)) << why;
  std::string text = read_text(fresh);
  EXPECT_NE(text.find("\nfullscreen = yes\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nscale = sharp\n"), std::string::npos) << text;
}

TEST(settings_file, the_file_lives_in_the_users_config_folder) {
  // An absolute first folder wins. An empty or relative one is passed over for .config under the
  // second, and with neither the path is empty.
  EXPECT_EQ(settings_path("/x/conf", "/home/p"), "/x/conf/tiptoo/tiptoo.ini");
  EXPECT_EQ(settings_path("", "/home/p"), "/home/p/.config/tiptoo/tiptoo.ini");
  EXPECT_EQ(settings_path("relative", "/home/p"), "/home/p/.config/tiptoo/tiptoo.ini");
  EXPECT_EQ(settings_path(nullptr, nullptr), "");
}

TEST(settings_options, the_command_line_names_match_the_file) {
  const struct {
    std::vector<const char *> args;
    // A good option yields a line in the file's own form, newline included.
    const char *overrides, *why; // why: part of the message, or "" when the option is good
    // The index starts at 1, on the option itself, so it stays 1 for a bare switch and becomes 2
    // when a value was taken. It is not checked for refused options, hence their 0.
    int next;                    // the last argument it took
  } cases[] = {
      {{"--fullscreen"}, "fullscreen = yes\n", "", 1},
      {{"--window"}, "fullscreen = no\n", "", 1},
      {{"--no-vsync"}, "vsync = no\n", "", 1},
      {{"--mouse-raw", "--window"}, "mouse_raw = yes\n", "", 1},
      {{"--no-pause-unfocused"}, "pause_unfocused = no\n", "", 1},
      {{"--scale", "integer"}, "scale = integer\n", "", 2},
      {{"--mouse-speed", "150", "--window"}, "mouse_speed = 150\n", "", 2},
      {{"--mouse-speed-y", "same"}, "mouse_speed_y = same\n", "", 2},
      {{"--key-speed", "600"}, "key_speed = 600\n", "", 2},
      {{"--scale"}, "", "--scale needs sharp, integer or square", 0},
      {{"--scale", "big"}, "", "--scale needs sharp, integer or square, not \"big\"", 0},
      {{"--mouse-speed", "0"}, "", "--mouse-speed needs a number from 1 to 1000, not \"0\"", 0},
      {{"--pad-dead-zone", "-1"}, "", "needs a number from 0 to 90", 0},
  };
  for (const auto &c : cases) {
    // No null pointer ends this list, so for "--scale" alone the missing value must be noticed
    // from the count, not by reading on. The const_casts are there to fit argv's type; the
    // literals behind them must not be written to.
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>("tiptoo"));
    for (const char *a : c.args) argv.push_back(const_cast<char *>(a));
    int i = 1;
    std::string overrides, why;
    // True means the option is one of the settings, even when its value is bad; the message in why
    // tells the two apart.
    ASSERT_TRUE(settings_option(static_cast<int>(argv.size()), argv.data(), &i, overrides, why)) << c.args[0];
    if (*c.why) {
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
      continue;
    }
    EXPECT_EQ(why, "") << c.args[0];
    // One call handles one option: the "--window" after "--mouse-raw" leaves no trace here.
    EXPECT_EQ(overrides, c.overrides);
    EXPECT_EQ(i, c.next) << c.args[0];
  }
  // what is not a setting is left to the program's other options
  for (const char *a : {"--headless", "--no-headless", "--no-scale", "--windows", "fullscreen", "--"}) {
    char *argv[] = {const_cast<char *>("tiptoo"), const_cast<char *>(a), nullptr};
    int i = 1;
    std::string overrides, why;
    // Names must match exactly, so "--windows" is not "--window", and the "no-" form is refused
    // for scale, which is no yes-or-no setting.
    EXPECT_FALSE(settings_option(2, argv, &i, overrides, why)) << a;
    EXPECT_EQ(overrides, "");
  }
}

} // namespace
