// The sprite set: which file goes into which slot, the three blocks of the one brick picture that
// takes one, two and three hits, and a picture that cannot be read.
#include "game/state.h"

#include <cstdio>
#include <string>

#include "game_fixture.h"

namespace {

// Every picture file of the sprite set, each a 2 x 2 picture of a colour of its own.
struct sprite_set : ::testing::Test {
  scratch_folder dir;
  const char *files[24] = {"pill1.pic",  "pill2.pic",  "pill3.pic",  "pill4.pic",  "pill5.pic",  "pill6.pic",
                           "pill7.pic",  "pill8.pic",  "ball1.pic",  "ball2.pic",  "ball3.pic",  "ball4.pic",
                           "ball5.pic",  "ball6.pic",  "brick1.pic", "brick2.pic", "brick3.pic", "brick4.pic",
                           "brick5.pic", "brick6.pic", "brick7.pic", "brick8.pic", "pad1.pic",   "pad2.pic"};
  void SetUp() override {
    for (int i = 0; i < 24; i++) dir.write(files[i], makepic(2, 2, colour(files[i])));
    dir.write("shot.pic", makepic(2, 2, colour("shot.pic")));
    nocando = 0;
    alloc_picture_blocks();
  }
  void TearDown() override { free_picture_blocks(); }
  unsigned char colour(const std::string &name) const {
    for (int i = 0; i < 24; i++)
      if (name == files[i]) return static_cast<unsigned char>(100 + i);
    return 99; // shot.pic
  }
};

TEST_F(sprite_set, every_slot_gets_its_own_file) {
  ASSERT_EQ(nocando, 0);
  ASSERT_TRUE(load_pictures());
  const struct {
    const unsigned char *slot;
    const char *file;
  } slots[] = {
      {pill[0], "pill7.pic"},      {pill[1], "pill3.pic"},      {pill[2], "pill5.pic"},
      {pill[3], "pill6.pic"},      {pill[4], "pill1.pic"},      {pill[5], "pill8.pic"},
      {pill[6], "pill2.pic"},      {pill[7], "pill4.pic"},      {ballpic[0], "ball1.pic"},
      {ballpic[5], "ball6.pic"},   {brickpic[0], "brick1.pic"}, {brickpic[1], "brick3.pic"},
      {brickpic[2], "brick4.pic"}, {brickpic[3], "brick5.pic"}, {brickpic[4], "brick6.pic"},
      {brickpic[5], "brick7.pic"}, {brickpic[6], "brick8.pic"}, {brickpic[7], "brick2.pic"},
      {brickpic[8], "brick2.pic"}, {brickpic[9], "brick2.pic"}, {pad[0], "pad1.pic"},
      {pad[1], "pad2.pic"},        {shotpic, "shot.pic"},
  };
  for (const auto &s : slots) {
    EXPECT_EQ(s.slot[0], 2) << s.file;
    EXPECT_EQ(s.slot[2], colour(s.file)) << s.file;
  }
  // One picture, three blocks: wearing one brick down never touches another's picture.
  EXPECT_NE(brickpic[7], brickpic[8]);
  EXPECT_NE(brickpic[8], brickpic[9]);
}

TEST_F(sprite_set, a_picture_that_cannot_be_read_is_reported_and_the_rest_still_load) {
  std::remove((dir.path + "/pill3.pic").c_str());
  EXPECT_FALSE(load_pictures());
  EXPECT_EQ(brickpic[0][2], colour("brick1.pic"));
  EXPECT_EQ(shotpic[2], colour("shot.pic"));
}

} // namespace
