// The level file: loading a level from tiny hand-made files, the whole-file check and its messages,
// the background names.
#include "game/level.h"

#include <cstdio>

#include "game_fixture.h"

namespace {

// A level record: brick count, capsule chance, then (column, row, type) per brick.
bytes level(int chance, std::initializer_list<std::array<int, 3>> bricks) {
  // The count byte comes from the list itself, so a record built here always agrees with its own
  // bricks; a wrong count has to be written out as raw bytes.
  bytes b = {static_cast<unsigned char>(bricks.size()), static_cast<unsigned char>(chance)};
  for (const auto &k : bricks)
    for (int v : k) b.push_back(static_cast<unsigned char>(v));
  return b;
}
// Records follow the count byte back to back with no offset table, so where a level starts depends
// on the brick counts of all levels before it.
bytes levelfile(std::initializer_list<bytes> levels) {
  bytes f = {static_cast<unsigned char>(levels.size())};
  for (const auto &l : levels) f.insert(f.end(), l.begin(), l.end());
  return f;
}

// Each test gets a new folder and a new LEVELS.DAT, so a test may overwrite or delete the file
// without affecting the next.
struct levels : ::testing::Test {
  scratch_folder dir;
  void SetUp() override {
    // Set by hand to agree with the file's first byte; a test that writes a file with another
    // number of levels sets it again.
    numlevels = 3;
    dir.write("LEVELS.DAT", levelfile({level(10, {{0, 0, 0}}), level(20, {{1, 1, 6}, {2, 2, 8}}),
                                       level(30, {{0, 0, 6}, {18, 10, 8}, {4, 5, 9}})}));
  }
};

TEST_F(levels, load_level_reads_the_wanted_level) {
  ASSERT_TRUE(load_level(0));
  EXPECT_EQ(numbricks, 1);
  EXPECT_EQ(pill_probabillity, 10);
  EXPECT_EQ(brick[0].x, 29); // (0, 0) is the playfield's top-left corner
  EXPECT_EQ(brick[0].y, 19);
  EXPECT_EQ(breakables, 1);

  ASSERT_TRUE(load_level(2));
  EXPECT_EQ(numbricks, 3);
  EXPECT_EQ(pill_probabillity, 30);
  // A column is 8 pixels and a row 3: 29 + 18 x 8 = 173 and 19 + 10 x 3 = 49.
  EXPECT_EQ(brick[1].x, 173); // (18, 10)
  EXPECT_EQ(brick[1].y, 49);
  EXPECT_EQ(brick[2].type, 9);
  EXPECT_EQ(breakables, 2); // types 6, 8, 9: the 6 does not count
}

TEST_F(levels, a_level_past_the_last_leaves_the_last_loaded) {
  ASSERT_TRUE(load_level(5));
  EXPECT_EQ(pill_probabillity, 30);
  EXPECT_EQ(numbricks, 3);
}

TEST_F(levels, empty_and_unbreakable_levels_have_no_breakables) {
  dir.write("LEVELS.DAT", levelfile({level(5, {}), level(5, {{0, 0, 6}, {2, 0, 6}})}));
  numlevels = 2;
  ASSERT_TRUE(load_level(0));
  EXPECT_EQ(numbricks, 0);
  EXPECT_EQ(breakables, 0);
  ASSERT_TRUE(load_level(1));
  EXPECT_EQ(numbricks, 2);
  EXPECT_EQ(breakables, 0);
}

TEST_F(levels, a_damaged_level_is_refused_and_the_state_kept) {
  // Gives the state known values, 1 brick and chance 10, which every refused load below must leave
  // in place.
  ASSERT_TRUE(load_level(0));
  // Bytes 1 to 5 of the non-empty files are a sound level 0, so the damage lies in level 1, the
  // one asked for.
  const bytes damaged[] = {
      {},                                  // empty file
      {3, 1, 10, 0, 0, 0, 2, 20, 1, 1},    // ends inside level 1
      {3, 1, 10, 0, 0, 0, 201, 1},         // 201 bricks
      {3, 1, 10, 0, 0, 0, 1, 0, 0, 0, 0},  // capsule chance 0
      {3, 1, 10, 0, 0, 0, 1, 5, 0, 0, 10}, // type 10
  };
  for (const auto &f : damaged) {
    dir.write("LEVELS.DAT", f);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(load_level(1));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("LEVELS.DAT"), std::string::npos);
    EXPECT_EQ(numbricks, 1);
    EXPECT_EQ(pill_probabillity, 10);
  }
  std::remove((dir.path + "/LEVELS.DAT").c_str());
  // The missing file's message is captured only to keep it out of the test output; its text is not
  // checked.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(load_level(0));
  testing::internal::GetCapturedStderr();
}

// The byte named is the offending value's offset, or the file's length when it ends early. In the
// type 10 case brick 0 takes bytes 3 to 5 and brick 1 bytes 6 to 8, so its type is at byte 8.
TEST(check_levels, names_the_level_and_the_byte) {
  const struct {
    bytes file;
    const char *fault;
  } cases[] = {
      {{}, "the file is empty (it must start with the level count)"},
      {{128}, "level count 128 at byte 0 is more than 127"},
      {{1}, "level 0 at byte 1: the file ends before the level's brick count"},
      {{2, 0, 1, 1}, "level 1 at byte 4: the file ends before the level's capsule chance"},
      {{1, 201, 1}, "level 0 at byte 1: brick count 201 is more than 200"},
      {{2, 0, 1, 1, 0}, "level 1 at byte 4: capsule chance 0 (must be 1 to 255)"},
      {{1, 2, 9, 0, 0, 9, 3, 4, 10}, "level 0 at byte 8: brick 1 has type 10 (must be 0 to 9)"},
      {{1, 2, 9, 0, 0, 9, 3}, "level 0 at byte 7: the file ends inside brick 1 of 2"},
  };
  for (const auto &c : cases) {
    std::FILE *f = std::tmpfile();
    // An empty vector's data() may be null, so nothing is written for the empty file.
    if (!c.file.empty()) std::fwrite(c.file.data(), 1, c.file.size(), f);
    // Writing left the position at the end, and a stream must be repositioned before it turns from
    // writing to reading.
    std::rewind(f);
    std::string why;
    int8_t count = -5;
    EXPECT_FALSE(check_levels(f, why, count));
    EXPECT_EQ(why, c.fault);
    std::fclose(f);
  }
}

TEST(check_levels, accepts_whole_files_from_none_to_the_limits) {
  // Every field at its upper limit: 127 levels, 200 bricks in the first, chance 255, type 9.
  // Columns run 0 to 18 in row 0 and then repeat, so bricks sharing a place are accepted too.
  bytes big = {127};
  for (int n = 0; n < 127; n++) {
    big.push_back(n == 0 ? 200 : 0);
    big.push_back(255);
    if (n == 0)
      for (int m = 0; m < 200; m++) big.insert(big.end(), {static_cast<unsigned char>(m % 19), 0, 9});
  }
  const bytes files[] = {{0}, {1, 0, 1}, big, {1, 0, 1, 99, 99}}; // bytes after the last level are ignored
  for (const auto &file : files) {
    std::FILE *f = std::tmpfile();
    std::fwrite(file.data(), 1, file.size(), f);
    std::rewind(f);
    std::string why;
    // No file here has this count, so a match below shows that check_levels stored it.
    int8_t count = -5;
    EXPECT_TRUE(check_levels(f, why, count)) << why;
    EXPECT_EQ(count, file[0]);
    std::fclose(f);
  }
}

// Levels count from 0 and pictures from 1: level 29 gives 29 % 15 + 1 = 15.
TEST(background_name, cycles_through_fifteen) {
  const struct {
    int level;
    const char *name;
  } cases[] = {
      {0, "BACKG1.PIC"}, {13, "BACKG14.PIC"}, {14, "BACKG15.PIC"}, {15, "BACKG1.PIC"}, {29, "BACKG15.PIC"}};
  for (const auto &c : cases) {
    // Just fits the longest name: 11 characters, as in BACKG15.PIC, and the terminating zero.
    char name[12];
    background_name(c.level, name);
    EXPECT_STREQ(name, c.name);
  }
}

} // namespace
