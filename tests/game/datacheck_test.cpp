// The start-up check: each kind of bad file gets a message naming the file, the folder and the fault.
#include "game/datacheck.h"

#include <filesystem>

#include "game/state.h"
#include "game_fixture.h"

namespace {

// A scratch folder holding a sound copy of every file the program reads: tiny pictures and fonts.
struct data_check : ::testing::Test {
  scratch_folder dir;
  std::vector<std::string> pictures = {"pointer.pic", "letter1.pic", "letter2.pic",  "letter3.pic",
                                       "letter4.pic", "letter5.pic", "letter6.pic",  "left.pic",
                                       "right.pic",   "done.pic",    "underhlp.pic", "BACKG1.PIC",
                                       "BACKG2.PIC",  "shot.pic"};
  void SetUp() override {
    for (auto n : pillfile) pictures.push_back(n);
    for (auto n : ballfile) pictures.push_back(n);
    for (auto n : brickfile) pictures.push_back(n);
    for (auto n : padfile) pictures.push_back(n);
    reset();
  }
  // Every file sound again.
  void reset() {
    for (const auto &n : pictures) dir.write(n, makepic(3, 2, 1));
    dir.write("LEVELS.DAT", {2, 0, 1, 1, 1, 4, 5, 6});
    for (const char *f : {"11X12.BLF", "6X6.BLF", "SCRIB.BLF"}) font(f, 2, 4);
  }
  void font(const char *name, int w, int h) {
    bytes b = {static_cast<unsigned char>(w), static_cast<unsigned char>(h)};
    b.resize(2 + 32 * w * h + 1, 0x55);
    dir.write(name, b);
  }
  std::string fault() { return check_data_files(); }
  std::string in(const char *name, const std::string &what) {
    return std::string(name) + " in " + dir.path + ": " + what;
  }
};

TEST_F(data_check, sound_files_pass) {
  EXPECT_EQ(fault(), "");
}

TEST_F(data_check, a_missing_file_is_named_with_the_folder) {
  for (const char *name :
       {"LEVELS.DAT", "ball4.pic", "letter6.pic", "underhlp.pic", "BACKG2.PIC", "SCRIB.BLF"}) {
    reset();
    std::filesystem::remove(dir.path + "/" + name);
    EXPECT_EQ(fault(), in(name, "missing or unreadable"));
  }
}

// The sprite slots name their files apart from the table that the check reads: each must be in it, as
// must every file the screens load.
TEST_F(data_check, every_file_the_game_and_its_screens_load_is_checked) {
  std::vector<std::string> names = pictures;
  names.insert(names.end(), {"11X12.BLF", "6X6.BLF", "SCRIB.BLF"});
  for (const std::string &name : names) {
    reset();
    std::filesystem::remove(dir.path + "/" + name);
    EXPECT_EQ(fault(), in(name.c_str(), "missing or unreadable"));
  }
}

TEST_F(data_check, a_picture_must_fit_its_slot_and_be_whole) {
  const struct {
    const char *name;
    bytes file;
    const char *fault; // nullptr: sound
  } cases[] = {
      {"shot.pic", makepic(5, 8, 1), nullptr}, // fills its slot exactly
      {"shot.pic", makepic(5, 9, 1), "a 5 x 9 picture takes 47 bytes, its slot holds 42"},
      {"ball1.pic", makepic(9, 9, 1), nullptr},
      {"pad1.pic", makepic(40, 5, 1), "a 40 x 5 picture takes 202 bytes, its slot holds 162"},
      {"brick2.pic", makepic(16, 7, 1), "a 16 x 7 picture takes 114 bytes, its slot holds 98"},
      {"underhlp.pic", makepic(19, 11, 1), "a 19 x 11 picture takes 211 bytes, its slot holds 200"},
      {"letter3.pic", makepic(30, 21, 1), "a 30 x 21 picture takes 632 bytes, its slot holds 630"},
      {"BACKG1.PIC", makepic(128, 2, 1), "a 128 x 2 picture; pictures are at most 127 x 127"},
      {"pill4.pic", makepic(0, 3, 1), "an empty picture (0 x 3)"},
      {"pointer.pic", {4}, "shorter than the 2-byte header of a picture"},
      {"done.pic", {3, 2, 1, 1, 1}, "5 bytes long, a 3 x 2 picture takes 8"},
      {"left.pic", {3, 2, 1, 1, 1, 1, 1, 1, 1}, "9 bytes long, a 3 x 2 picture takes 8"},
  };
  for (const auto &c : cases) {
    reset();
    dir.write(c.name, c.file);
    EXPECT_EQ(fault(), c.fault ? in(c.name, c.fault) : "") << c.name;
  }
}

TEST_F(data_check, the_level_file_is_checked_whole_and_its_backgrounds_too) {
  dir.write("LEVELS.DAT", {2, 0, 1, 1, 0});
  EXPECT_EQ(fault(), in("LEVELS.DAT", "level 1 at byte 4: capsule chance 0 (must be 1 to 255)"));
  dir.write("LEVELS.DAT", {3, 0, 1, 0, 1, 0, 1});
  EXPECT_EQ(fault(), in("BACKG3.PIC", "missing or unreadable"));
}

TEST_F(data_check, a_font_shorter_than_its_glyphs_is_refused) {
  font("6X6.BLF", 6, 6);
  EXPECT_EQ(fault(), "");
  font("6X6.BLF", 48, 48); // a big font is read whole, however long it is
  EXPECT_EQ(fault(), "");
  font("6X6.BLF", 6, 6);
  bytes b = {6, 6};
  b.resize(2 + 32 * 36 - 1);
  dir.write("6X6.BLF", b);
  EXPECT_EQ(fault(), in("6X6.BLF", "1153 bytes long, a 6 x 6 font takes 1154"));
  dir.write("11X12.BLF", {11});
  EXPECT_EQ(fault(), in("11X12.BLF", "shorter than the 2-byte header of a font"));
}

} // namespace
