// Recordings and replays on the real program: every recording of the corpus replays to its own frame
// hashes; a recorded headless run replays to the same frames and score table; a replay that meets a
// different frame, or a recording that is cut short or edited, stops at once naming the line and tick.
#include "tests/support/runner.h"

#include <algorithm>
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

std::vector<std::string> corpus_files() {
  std::vector<std::string> names;
  std::string dir = std::string(TIPTOO_SOURCE_DIR) + "/tests/replays";
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d)) {
      std::string n = e->d_name;
      if (n.size() > 4 && n.compare(n.size() - 4, 4, ".rec") == 0) names.push_back(n.substr(0, n.size() - 4));
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string recording(const std::string &name) {
  return read_text(std::string(TIPTOO_SOURCE_DIR) + "/tests/replays/" + name + ".rec");
}

bool exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

struct corpus : ::testing::TestWithParam<std::string> {};

// The build's frames are the recorded ones, hash for hash; the player's own table is never touched.
TEST_P(corpus, replays_to_its_own_frames) {
  std::string text = recording(GetParam());
  ASSERT_FALSE(text.empty());
  run_result r = run_script(text);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(exists(r.save + "/hscr.dat")) << "a replay wrote the save folder";
}

INSTANTIATE_TEST_SUITE_P(recordings, corpus, ::testing::ValuesIn(corpus_files()),
                         [](const ::testing::TestParamInfo<std::string> &p) {
                           std::string n = p.param;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

TEST(replay, the_corpus_covers_its_ground) {
  EXPECT_GE(corpus_files().size(), 6u);
}

// A headless game recorded with --record replays to the same frames and writes the same table.
TEST(replay, a_recorded_run_replays_to_the_same_table) {
  std::string script = "80 key enter\n100 press left\n101 release left\n";
  for (int t = 110; t < 2400; t += 3)
    script += std::to_string(t) + (t % 60 < 30 ? " move 9 0\n" : " move -9 0\n");
  script += "2400 key esc\n2450 key \"Rec\" enter\n2500 key space\n2520 key esc\n";
  run_options o;
  o.args = {"--record", "run.rec"};
  run_result made = run_script(script, o);
  ASSERT_EQ(made.status, 0) << made.err;
  std::string rec = read_text(made.dir + "/run.rec");
  std::string table = read_text(made.save + "/hscr.dat");
  ASSERT_NE(table.find("Rec\r\n"), std::string::npos) << table;
  // the table the run wrote is the one the recording vouches for, and the replay writes it again
  ASSERT_NE(rec.find(" wrote hscr.dat "), std::string::npos);
  run_result replayed = run_script(rec);
  EXPECT_EQ(replayed.status, 0) << replayed.err;
  EXPECT_NE(rec.find(" hash "), std::string::npos);
}

// The position of the `n`th `find` in `text`, and its line number.
size_t nth(const std::string &text, const std::string &find, int n) {
  size_t at = text.find(find);
  for (int i = 1; i < n && at != std::string::npos; i++) at = text.find(find, at + 1);
  return at;
}

int line_at(const std::string &text, size_t at) {
  return static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n')) + 1;
}

TEST(replay, a_bad_recording_stops_at_its_line) {
  std::string good = recording("esc-game");
  ASSERT_FALSE(good.empty());
  // the 5th frame hash with its first digit changed
  std::string hash = good;
  size_t h = nth(hash, " hash ", 5) + 6;
  ASSERT_LT(h, hash.size());
  hash[h] = hash[h] == '0' ? '1' : '0';
  // a motion of the pad twenty pixels further
  std::string motion = good;
  size_t m = nth(motion, "m-", 2);
  ASSERT_NE(m, std::string::npos);
  motion.insert(m + 2, "2");
  size_t half = good.find('\n', good.size() / 2) + 1;
  // a help page turned the other way: a right arrow and a left one change places (no clock is read
  // there, so only the hash before each key sees it)
  std::string pages = recording("keys-help-credits");
  size_t right = pages.find("k0,77"), left = pages.find("k0,75");
  ASSERT_NE(right, std::string::npos);
  ASSERT_NE(left, std::string::npos);
  pages.replace(right, 5, "k0,75");
  pages.replace(left, 5, "k0,77");
  // the hashes taken out: nothing would be checked
  std::string unhashed;
  for (size_t at = 0; at < good.size();) {
    size_t end = good.find('\n', at) + 1;
    if (good.find(" hash ", at) != good.find(' ', at)) unhashed += good.substr(at, end - at);
    at = end;
  }
  // a game's table written where the recording has no write
  std::string unwritten = recording("mouse-menu-game");
  size_t w = unwritten.find(" wrote hscr.dat ");
  ASSERT_NE(w, std::string::npos);
  size_t w0 = unwritten.rfind('\n', w) + 1;
  unwritten.erase(w0, unwritten.find('\n', w) + 1 - w0);
  const struct {
    const char *what;
    std::string text;
    int status;
    std::string says;
  } cases[] = {
      {"a frame hash changed", hash, 4, "line " + std::to_string(line_at(hash, h)) + ", tick "},
      {"a motion changed", motion, 4, "the frame differs from the recording's"},
      {"cut short", good.substr(0, half), 2, "it was cut short"},
      {"a write it lacks", unwritten, 4, "the replay writes hscr.dat; the recording does not here"},
      {"a help page turned the other way", pages, 4, "the frame differs from the recording's"},
      {"garbage", "0 recording 1\n0 pc 5T x\n", 2, "line 2: \"x\" is no answer"},
      {"a count that does not follow", "0 recording 1\n0 pc 5T\n7 pc 5T\n", 2, "line 3: the count here is 1"},
      {"no recording first", "0 pc 5T\n", 2, "line 1: pc belongs to a recording"},
      {"input in a recording", "0 recording 1\n0 move 1 1\n", 2, "line 2: a recording brings its own input"},
      {"a hash that is no hash", "0 recording 1\n0 pc 5T\n1 hash 12\n", 2, "line 3: hash needs 16"},
      {"a file that is no hex", "0 recording 1\n0 file hscr.dat 4g\n", 2, "line 2: file needs its bytes"},
      {"a huge line", "0 recording 1\n0 pc" + std::string(70000, ' ') + "5T\n", 2, "line 2: longer than"},
  };
  run_result r = run_script(unhashed);
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("line 2: the recording holds no frame hash"), std::string::npos) << r.err;
  for (const auto &c : cases) {
    run_result r = run_script(c.text);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find("line "), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(r.err.find("line 0,"), std::string::npos) << c.what << ": " << r.err;
    EXPECT_FALSE(exists(r.save + "/hscr.dat")) << c.what;
  }
}

} // namespace
