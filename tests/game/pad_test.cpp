// The pad: following the mouse within the playfield, its shape of overlapping copies.
#include "game/pad.h"

#include "game_fixture.h"
#include "input/mouse.h"
#include "pc/backend.h"

namespace {

struct pads : game_fixture {
  void SetUp() override {
    game_fixture::SetUp();
    setpic(pad[0], makepic(20, 4, 7));
    setpic(backg, makepic(1, 1, 3));
    xpadsize = 20;
    readmousediff(); // drop motion left over from other tests
  }
  static void move(int dx, int dy = 0) { pc_send({event_motion, dx, dy}); }
};

TEST_F(pads, limits_of_the_playfield) {
  const struct {
    int widepad, xpadsize, start, dx, padx;
  } cases[] = {
      {0, 20, 100, -500, 29}, {0, 20, 100, 500, 169}, {0, 20, 100, 5, 105}, {0, 20, 30, -1, 29},
      {0, 20, 30, -2, 29},    {0, 20, 168, 1, 169},   {0, 20, 169, 1, 169}, {2, 54, 100, 500, 135},
      {6, 122, 100, 50, 67},  {6, 170, 100, 50, 29}, // wider than the playfield: the right limit gives 19,
                                                     // then the left one 29
  };
  for (const auto &c : cases) {
    widepad = static_cast<int8_t>(c.widepad);
    xpadsize = static_cast<int16_t>(c.xpadsize);
    padx = static_cast<int16_t>(c.start);
    padmoved = 0;
    move(c.dx);
    handle_pad();
    EXPECT_EQ(padx, c.padx) << c.xpadsize << " " << c.start << " " << c.dx;
    EXPECT_EQ(padmoved, 1);
  }
}

TEST_F(pads, vertical_motion_alone_changes_nothing) {
  padx = 100;
  draw_pad();
  unsigned char before[sizeof vga_memory];
  std::memcpy(before, vga_memory, sizeof before);
  padmoved = 0;
  move(0, 30);
  handle_pad();
  EXPECT_EQ(padmoved, 0);
  EXPECT_EQ(padx, 100);
  EXPECT_EQ(std::memcmp(before, vga_memory, sizeof before), 0);
}

TEST_F(pads, a_move_erases_the_old_pad_and_draws_the_new) {
  padx = 100;
  draw_pad();
  move(-10);
  handle_pad();
  EXPECT_EQ(at(90, pady), 7);
  EXPECT_EQ(at(109, pady + 3), 7);
  EXPECT_EQ(at(110, pady), 3); // background again
  EXPECT_EQ(at(119, pady + 3), 3);
}

TEST_F(pads, a_wide_pad_is_overlapping_copies) {
  // Copies of a picture whose last three columns differ show where each copy starts.
  bytes pic = makepic(20, 4, 7);
  for (int y = 0; y < 4; y++) pic[2 + y * 20] = 9;
  setpic(pad[0], pic);
  widepad = 2;
  xpadsize = 54;
  padx = 60;
  draw_pad();
  EXPECT_EQ(at(60, pady), 9);
  EXPECT_EQ(at(77, pady), 9);
  EXPECT_EQ(at(94, pady), 9);
  EXPECT_EQ(at(113, pady), 7);
  EXPECT_EQ(at(114, pady), 0);
  erase_pad();
  for (int x = 60; x < 114; x++) EXPECT_EQ(at(x, pady + 3), 3) << x;
}

TEST_F(pads, several_calls_add_up_the_motion) {
  padx = 100;
  move(3);
  handle_pad();
  move(4);
  handle_pad();
  handle_pad(); // no motion since the last call
  EXPECT_EQ(padx, 107);
}

} // namespace
